#pragma once
// A frame drawn by the GL renderer without a display: SDL's offscreen video driver with EGL
// and a hidden window of the frame's size. Tools install renderer() on the director and save
// what was drawn last as a PNG. Host-side, beside the window it stands on.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/io/image.h"
#include "engine/render/gl/gl_renderer.h"
#include "hosts/gl_window/sdl_gl_window.h"

namespace hostgl {

class OffscreenFrame {
  public:
    // nullptr and a one-line *error when no GL context can be made.
    static std::unique_ptr<OffscreenFrame> open(int width, int height, std::string* error);

    engine::GlRenderer& renderer() { return *renderer_; }
    // Ends a frame as a window's swap does: waits until the driver has drawn what it was sent,
    // which also lets it free what it kept for drawing. Without this the driver collects frame
    // after frame until its own limits make it draw.
    void present() { renderer_->finish(); }
    // The last frame the renderer drew.
    engine::Image image() const { return renderer_->screenshot(); }
    bool savePng(const std::string& path, std::string* error = nullptr) const {
        return engine::encodePng(image(), path, error);
    }

  private:
    std::unique_ptr<SdlGlWindow> window_;
    std::unique_ptr<engine::GlRenderer> renderer_;
};

}  // namespace hostgl
