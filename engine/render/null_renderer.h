#pragma once
// A renderer that draws nothing and counts what a batching GPU renderer would submit: quads
// (those that cover something on screen), draw calls (runs of the same picture and blend
// mode, broken by clips) and clips. Headless
// tools and tests install it to check a frame's cost without a window.

#include "engine/core/renderer.h"

namespace engine {

class NullRenderer : public Renderer {
  public:
    void render(const RenderQueue& queue, Size designSize) override;
    FrameStats lastFrame() const override { return stats_; }
    // Frames rendered since construction.
    std::size_t frames() const { return frames_; }
    Size lastDesignSize() const { return design_; }
    // Deepest nesting of clips in the last frame.
    std::size_t maxClipDepth() const { return maxDepth_; }

  private:
    FrameStats stats_;
    std::size_t frames_ = 0;
    std::size_t maxDepth_ = 0;
    Size design_;
};

}  // namespace engine
