#pragma once
// What the desktop draws over the game: the stand-in video with its countdown, the note that
// the pretend connection is off, and short notices. It sits between the director and the GL
// renderer, adding its quads after the game's so they are always on top.

#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/renderer.h"
#include "engine/ui/label.h"
#include "hosts/desktop/services/desktop_services.h"

namespace engine {
class LayerColor;
}

namespace desktop {

class HostOverlay : public engine::Renderer {
  public:
    HostOverlay(engine::Renderer& target, DesktopServices& services);
    ~HostOverlay() override;

    void render(const engine::RenderQueue& queue, engine::Size designSize) override;
    engine::FrameStats lastFrame() const override { return target_.lastFrame(); }
    // What the director tells a renderer of the screens goes on to the one drawing the frames.
    void screenClosed() override { target_.screenClosed(); }
    void prepare(const engine::Node& screen) override { target_.prepare(screen); }
    bool preparesAhead() const override { return target_.preparesAhead(); }
    void prepareFrame(const engine::RenderQueue& next, engine::Size designSize) override {
        target_.prepareFrame(next, designSize);
    }
    void preparePicture(const engine::Texture& picture) override {
        target_.preparePicture(picture);
    }
    // The stand-in video's close button, in design units.
    engine::Rect closeButton(engine::Size designSize) const;

  private:
    void layout(engine::Size designSize);

    engine::Renderer& target_;
    DesktopServices& services_;
    engine::RenderQueue combined_;
    engine::Ptr<engine::Node> root_;
    engine::Ptr<engine::Node> video_, offline_, notice_;
    engine::LayerColor* videoBackdrop_ = nullptr;
    engine::LayerColor* closeBox_ = nullptr;
    engine::LayerColor* noticeBox_ = nullptr;
    engine::Label* countdown_ = nullptr;
    engine::Label* noticeText_ = nullptr;
    std::vector<engine::Label*> videoLabels_;
    engine::Label* offlineText_ = nullptr;
    engine::LayerColor* offlineBox_ = nullptr;
};

// The font the host's own texts use.
std::string hostFont();

}  // namespace desktop
