#pragma once
// Real drawing for the headless driver (--render): the GL renderer on an offscreen context, so
// `shot FILE.png` writes what a window would show. Built only where the GL renderer is.

#include <memory>
#include <string>

namespace engine {
class Renderer;
}

namespace headless {

class OffscreenRender {
  public:
    // Opens an offscreen GL context of the frame's size; nullptr and *error when it cannot.
    static std::unique_ptr<OffscreenRender> open(int width, int height, std::string* error);
    virtual ~OffscreenRender() = default;
    virtual engine::Renderer* renderer() = 0;
    // Draws the current frame and writes it as a PNG; false and *error on failure.
    virtual bool shot(const std::string& file, std::string* error) = 0;
};

// False when this build has no GL renderer.
bool OffscreenRenderAvailable();

}  // namespace headless
