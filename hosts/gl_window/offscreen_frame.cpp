#include "hosts/gl_window/offscreen_frame.h"

#include <cstdlib>

namespace hostgl {

std::unique_ptr<OffscreenFrame> OffscreenFrame::open(int width, int height, std::string* error) {
    // Only the offscreen driver: a tool must not pop up a window on the user's desktop.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GlWindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.resizable = false;
    o.vsync = false;
    std::unique_ptr<OffscreenFrame> f(new OffscreenFrame);
    f->window_ = SdlGlWindow::open(o, error);
    if (!f->window_) return nullptr;
    f->renderer_ = engine::GlRenderer::create(&SdlGlWindow::lookup, error);
    if (!f->renderer_) return nullptr;
    int w = 0, h = 0;
    f->window_->drawableSize(w, h);
    f->renderer_->setViewport(w, h);
    return f;
}

}  // namespace hostgl
