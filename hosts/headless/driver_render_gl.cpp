/*
 * Opens a hidden SDL window on an offscreen surface, builds a GL renderer in it and writes the
 * frames drawn there as PNG files. The window has to come first, since the renderer looks up its
 * GL functions through it. A shot makes that window's context current, has the shared director
 * draw, then reads the picture back and encodes it.
 */
#include <cstdlib>

#include "engine/core/director.h"
#include "engine/io/image.h"
#include "engine/render/gl/gl_renderer.h"
#include "hosts/gl_window/sdl_gl_window.h"
#include "hosts/headless/driver_render.h"

namespace headless {

namespace {

class GlOffscreen : public OffscreenRender {
  public:
    // Declared before gl so that it is destroyed after it: the renderer goes while its window
    // still exists.
    std::unique_ptr<hostgl::SdlGlWindow> window;
    std::unique_ptr<engine::GlRenderer> gl;

    engine::Renderer* renderer() override { return gl.get(); }
    bool shot(const std::string& file, std::string* error) override {
        window->makeCurrent();
        engine::Director::shared().drawFrame();
        engine::Image image = gl->screenshot();
        return engine::encodePng(image, file, error);
    }
};

}  // namespace

bool OffscreenRenderAvailable() {
    return true;
}

std::unique_ptr<OffscreenRender> OffscreenRender::open(int width, int height, std::string* error) {
    // No display needed: SDL draws into an offscreen EGL surface.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto out = std::make_unique<GlOffscreen>();
    hostgl::GlWindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    out->window = hostgl::SdlGlWindow::open(options, error);
    if (!out->window) return nullptr;
    out->gl = engine::GlRenderer::create(&hostgl::SdlGlWindow::lookup, error);
    if (!out->gl) return nullptr;
    // The viewport follows the window's drawable size in pixels, which can differ from the size
    // asked for.
    int w = 0, h = 0;
    out->window->drawableSize(w, h);
    out->gl->setViewport(w, h);
    return out;
}

}  // namespace headless
