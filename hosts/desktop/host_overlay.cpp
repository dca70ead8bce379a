/*
 * Keeps a small node tree of its own for the video panel, the offline bar and the notice, built
 * once in the constructor. Each rendered frame first reads the services' state into that tree,
 * then either hands the game's queue straight to the target renderer or draws the tree onto the
 * end of a copy of it. The services and the target are held by reference, so both must outlive the
 * overlay.
 */
#include "hosts/desktop/host_overlay.h"

#include <cmath>
#include <filesystem>

#include "engine/core/scene.h"

namespace desktop {

using namespace engine;

// Tries the system fonts in order; the error_code overload of exists keeps a failed lookup from
// throwing, so it just moves on to the next.
std::string hostFont() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}) {
        std::error_code ec;
        if (std::filesystem::exists(f, ec)) return f;
    }
    return "fonts/Roboto-Bold.ttf";  // the game's own, found in the asset folder
}

namespace {
// The parent's tree keeps the label alive; the returned pointer is for later updates only.
Label* text(Node* parent, const std::string& s, float size, Color4B color) {
    Label* l = Label::createWithTTF(s, hostFont(), size);
    l->setTextColor(color);
    l->enableOutline({0, 0, 0, 255}, 2);
    parent->addChild(l);
    return l;
}
}  // namespace

HostOverlay::HostOverlay(Renderer& target, DesktopServices& services)
    : target_(target), services_(services) {
    root_ = Node::create();
    video_ = Node::create();
    offline_ = Node::create();
    notice_ = Node::create();
    root_->addChild(video_.get());
    root_->addChild(offline_.get());
    root_->addChild(notice_.get());

    videoBackdrop_ = LayerColor::create({18, 22, 34, 255});
    video_->addChild(videoBackdrop_);
    // layout() finds these labels by index, so the push order matters: 0 title, 1 subtitle, 2
    // hint, 3 Close.
    videoLabels_.push_back(text(video_.get(), "REWARDED VIDEO", 120, {255, 214, 90, 255}));
    videoLabels_.push_back(
        text(video_.get(), "stand-in: no advertising on the desktop", 56, {220, 220, 230, 255}));
    countdown_ = text(video_.get(), "", 90, {255, 255, 255, 255});
    videoLabels_.push_back(text(
        video_.get(), "Watch to the end for the reward. Esc or Close ends it early: no reward.", 40,
        {180, 180, 190, 255}));
    // This size must match closeButton(), since layout() moves the box but never resizes it.
    closeBox_ = LayerColor::create({150, 40, 40, 255}, 280, 110);
    video_->addChild(closeBox_);
    videoLabels_.push_back(text(closeBox_, "Close", 56, {255, 255, 255, 255}));

    // A thin bar at the top edge, above the screens' top row of buttons.
    offlineBox_ = LayerColor::create({120, 20, 20, 220}, 440, 60);
    offline_->addChild(offlineBox_);
    offlineText_ = text(offlineBox_, "OFFLINE  (F2)", 36, {255, 255, 255, 255});

    noticeBox_ = LayerColor::create({0, 0, 0, 190}, 100, 90);
    notice_->addChild(noticeBox_);
    noticeText_ = text(notice_.get(), "", 40, {255, 255, 255, 255});
}

HostOverlay::~HostOverlay() = default;

// Shared by the drawing and the host's click test, so both agree. A 1920 wide design gives x from
// 1590 to 1870, 50 units short of the edge.
Rect HostOverlay::closeButton(Size d) const {
    return {d.width - 330, d.height - 160, 280, 110};
}

void HostOverlay::layout(Size d) {
    hosts::RewardedVideo& video = services_.video();
    video_->setVisible(video.showing());
    if (video.showing()) {
        videoBackdrop_->setContentSize(d);
        videoLabels_[0]->setPosition(d.width / 2, d.height * 0.68f);
        videoLabels_[1]->setPosition(d.width / 2, d.height * 0.58f);
        videoLabels_[2]->setPosition(d.width / 2, d.height * 0.25f);
        // Rounded up: 4.2 seconds left reads 5, and 0 appears only once no time remains.
        int left = static_cast<int>(std::ceil(video.secondsLeft()));
        countdown_->setString("Reward in " + std::to_string(left) + " s");
        countdown_->setPosition(d.width / 2, d.height * 0.42f);
        Rect close = closeButton(d);
        closeBox_->setPosition(close.origin);
        videoLabels_[3]->setPosition(close.size.width / 2, close.size.height / 2);
    }
    offline_->setVisible(!services_.online() && !video.showing());
    offlineBox_->setPosition(d.width / 2 - 220, d.height - 62);
    offlineText_->setPosition(220, 30);

    const std::string& note = services_.notices().current();
    notice_->setVisible(!note.empty());
    if (!note.empty()) {
        noticeText_->setString(note);
        // Measured after setString, as the box follows the new text: 400 wide gives a 460 box, 30
        // spare on each side.
        Size s = noticeText_->getContentSize();
        noticeText_->setPosition(d.width / 2, 90);
        noticeBox_->setContentSize({s.width + 60, 90});
        noticeBox_->setPosition(d.width / 2 - (s.width + 60) / 2, 45);
    }
}

void HostOverlay::render(const RenderQueue& queue, Size designSize) {
    // Must run before the visibility checks, which read what it sets.
    layout(designSize);
    bool anything = video_->isVisible() || offline_->isVisible() || notice_->isVisible();
    if (!anything) {
        target_.render(queue, designSize);
        return;
    }
    combined_.vertices.assign(queue.vertices.begin(), queue.vertices.end());
    combined_.commands.assign(queue.commands.begin(), queue.commands.end());
    root_->visit(combined_, Affine::identity());
    target_.render(combined_, designSize);
}

}  // namespace desktop
