/*
 * Walks a frame's command queue once and counts what a batching renderer would submit, drawing
 * nothing. Quad commands extend or restart the current batch, while each clip command closes it.
 * The totals gather in locals and reach the members after the loop, so the getters describe the
 * last finished frame.
 */
#include "engine/render/null_renderer.h"

#include <algorithm>

#include "engine/render/quad_cull.h"

namespace engine {

void NullRenderer::render(const RenderQueue& queue, Size designSize) {
    FrameStats s;
    std::size_t depth = 0, maxDepth = 0;
    // The batch a GPU renderer would still be filling: its picture and blend mode.
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    bool open = false;
    for (const DrawCommand& cmd : queue.commands) {
        switch (cmd.kind) {
            case DrawCommand::Kind::Quads: {
                // Quads that cover nothing are left out, as the GPU renderer does.
                std::size_t shown = 0;
                // Clamped to the vertices present: first quad 2, count 3 asks for vertices 8 to
                // 19, but with 14 in the buffer just 8 to 11 are read.
                std::size_t end = std::min<std::size_t>(
                    (static_cast<std::size_t>(cmd.firstQuad) + cmd.quadCount) * 4,
                    queue.vertices.size());
                for (std::size_t v = static_cast<std::size_t>(cmd.firstQuad) * 4; v + 4 <= end;
                     v += 4)
                    shown += !coversNothing(&queue.vertices[v], designSize);
                // Leaving before the batch test keeps a hidden run from splitting the visible runs
                // around it.
                if (shown == 0) break;
                s.quads += shown;
                if (!open || cmd.texture != texture || cmd.blend != blend) {
                    ++s.drawCalls;
                    texture = cmd.texture;
                    blend = cmd.blend;
                    open = true;
                }
                break;
            }
            case DrawCommand::Kind::ClipBegin:
                ++s.clips;
                maxDepth = std::max(maxDepth, ++depth);
                open = false;  // the stencil pass needs its own state
                break;
            case DrawCommand::Kind::ClipContent:
                open = false;
                break;
            case DrawCommand::Kind::ClipEnd:
                // An unmatched end must not wrap the unsigned depth.
                if (depth > 0) --depth;
                open = false;
                break;
        }
    }
    stats_ = s;
    maxDepth_ = maxDepth;
    design_ = designSize;
    ++frames_;
}

}  // namespace engine
