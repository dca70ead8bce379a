#pragma once
// What a renderer does with a frame. The null renderer counts; the GL renderer draws.

#include <cstddef>

#include "engine/core/math.h"
#include "engine/core/render_queue.h"

namespace engine {

class Node;
class Texture;

struct FrameStats {
    std::size_t quads = 0;
    std::size_t drawCalls = 0;  // batches as the renderer submitted them
    std::size_t clips = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Draws one frame of design-unit geometry stretched over the whole frame.
    virtual void render(const RenderQueue& queue, Size designSize) = 0;
    virtual FrameStats lastFrame() const = 0;
    // A screen has closed: what only it showed may be given back before the next frame is
    // drawn, instead of waiting to see whether it shows again.
    virtual void screenClosed() {}
    // The next screen, about to fade in: a renderer may get its pictures ready meanwhile.
    virtual void prepare(const Node& screen) { (void)screen; }
    // A renderer that readies pictures ahead of the frames that show them is also given, at
    // each frame of a fade's first half (the screen before still shows), the next screen's
    // frame as it will first show, and may be asked for a picture a screen about to be built
    // will show first (one slow to decode), to keep it ready a while.
    virtual bool preparesAhead() const { return false; }
    virtual void prepareFrame(const RenderQueue& next, Size designSize) {
        (void)next;
        (void)designSize;
    }
    virtual void preparePicture(const Texture& picture) { (void)picture; }
};

}  // namespace engine
