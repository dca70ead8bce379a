#include "game/platform/image_picker.h"

#include <climits>

#include "engine/context/context.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/ui/menu.h"
#include "game/app/game_delegate.h"
#include "game/app/globals.h"
#include "game/platform/image_picker_host.h"

using namespace engine;

// One chooser per engine context: each game has its own, freed with its context at the latest.
struct ImagePicker::Instance : engine::ContextLocal {
    ImagePicker* picker = nullptr;
    ~Instance() override { delete picker; }
};

ImagePicker::Instance& ImagePicker::instance() {
    return engine::Context::current().local<Instance>();
}

ImagePicker* ImagePicker::getInstance() {
    Instance& i = instance();
    if (!i.picker) i.picker = new ImagePicker();
    return i.picker;
}

void ImagePicker::destoryInstance() {
    Instance& i = instance();
    delete i.picker;
    i.picker = nullptr;
}

ImagePicker::ImagePicker() {
    eventListener_ = Director::shared().events().addCustomListener(
        kEventName, [this](const std::optional<std::string>& payload) {
            onSavedImage(payload ? &*payload : nullptr);
        });
    // The host's report arrives on the main thread and is dispatched before its call returns.
    ImagePickerHost::RegisterImageSavedCallback([](const std::string& path) {
        Director::shared().events().dispatchCustom(kEventName, path);
    });
}

ImagePicker::~ImagePicker() {
    Director::shared().events().removeListener(eventListener_);
    ImagePickerHost::RegisterImageSavedCallback({});
    if (isPending()) {
        if (Scene* s = Director::shared().getRunningScene()) s->unschedule(kScheduleKey);
    }
    drop();
}

void ImagePicker::openPhoto() {
    ImagePickerHost::openPhoto();
}
void ImagePicker::openCamera() {
    ImagePickerHost::openCamera();
}

void ImagePicker::callImagePickerWithPhotoAndCamera(Listener listener) {
    init();
    setListener(std::move(listener));
}

void ImagePicker::setListener(Listener listener) {
    listener_ = std::move(listener);
}
void ImagePicker::removeListener() {
    listener_ = nullptr;
}

void ImagePicker::init() {
    Scene* scene = Director::shared().getRunningScene();
    // One chooser on its way is enough, while its screen is still there to take it.
    if (isPending() && scene && scene->isScheduled(kScheduleKey)) return;
    if (shown_) {
        close();
    } else {
        drop();  // on its way to a screen that has gone
    }

    overlay_ = LayerColor::create({0, 0, 0, 125});
    const LayerScale scale = DeviceLayerScale();
    overlay_->setScale(scale.x, scale.y);
    Size visible = Director::shared().getVisibleSize();
    panel_ = Sprite::create("Profile_Panel.png");
    panel_->setAnchorPoint({0.5f, 0.5f});
    panel_->setPosition(visible.width / 2, visible.height / 2);
    overlay_->addChild(panel_.get());

    auto item = [](const char* file, Vec2 at, std::function<void()> tap) {
        auto* i = MenuItemImage::create(file, file, [tap](MenuItem*) { tap(); });
        i->setPosition(at);
        return i;
    };
    menu_ =
        Menu::create({item("Profile_GalBtn.png", {500, 770}, [] { ImagePicker::openPhoto(); }),
                      item("Profile_CamBtn.png", {1024, 770}, [] { ImagePicker::openCamera(); }),
                      item("Profile_AvtBtn.png", {1524, 770}, [this] {
                          close();
                          GameDelegate::SETAVTAR();
                      })});
    menu_->setPosition(0, 0);
    overlay_->addChild(menu_.get());

    // Taps on the panel are taken and do nothing; taps outside it close the chooser.
    auto* touch = Director::shared().events().addTouchListener(panel_.get());
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch& t) {
        Vec2 p = panel_->getParent()->convertToNodeSpace(t.getLocation());
        if (!panel_->getBoundingBox().contains(p)) close();
        return true;
    };

    if (!scene) return;
    scene->scheduleOnce(
        [this](float) {
            Scene* running = Director::shared().getRunningScene();
            if (!overlay_ || shown_ || !running) return;
            running->addChild(overlay_.get(), INT_MAX);
            shown_ = true;
            float h = panel_->getContentSize().height;
            for (Node* n : {static_cast<Node*>(panel_.get()), static_cast<Node*>(menu_.get())}) {
                n->setPositionY(n->getPositionY() - h);
                n->runAction(MoveBy::create(0.3f, {0, h}));
            }
            overlay_->setOpacity(0);
            overlay_->runAction(FadeTo::create(0.2f, 125));
        },
        0.1f, kScheduleKey);
}

void ImagePicker::close() {
    if (!overlay_) return;
    if (!shown_ || !overlay_->isRunning()) {
        // Still on its way (it never reaches the screen), or its screen has gone or is
        // covered: no slide, it simply goes (from a screen that is freed, from nothing).
        if (!shown_) {
            if (Scene* s = Director::shared().getRunningScene()) s->unschedule(kScheduleKey);
        }
        overlay_->removeFromParent();
        drop();
        return;
    }
    Ptr<LayerColor> overlay = overlay_;
    float h = panel_->getContentSize().height;
    for (Node* n : {static_cast<Node*>(panel_.get()), static_cast<Node*>(menu_.get())}) {
        n->stopAllActions();
        n->runAction(MoveBy::create(0.2f, {0, -h}));
    }
    // Closed at once for input: the overlay takes no more touches while it slides away.
    menu_->setEnabled(false);
    drop();
    overlay->runAction(Sequence::create({FadeOut::create(0.2f), RemoveSelf::create()}));
}

void ImagePicker::drop() {
    if (panel_) Director::shared().events().removeListenersFor(panel_.get());
    overlay_.reset();
    panel_.reset();
    menu_.reset();
    shown_ = false;
}

void ImagePicker::onSavedImage(const std::string* path) {
    if (!path) return;
    if (!listener_) return;  // the overlay stays when nobody listens
    listener_(std::string(*path));
    if (shown_ && overlay_) {
        overlay_->removeFromParent();  // nothing happens when its screen has gone
        drop();
    }
}
