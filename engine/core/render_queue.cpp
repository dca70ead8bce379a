/*
 * Builds a frame as two lists, vertices and the commands that refer to them, both in call order.
 * Pictures, given by corners or by a rectangle and a transform, all end in addQuad, which extends
 * the last command when it can. Clip markers share the command list, so the calls must run
 * beginClip, stencil quads, clipContent, content quads, endClip.
 */
#include "engine/core/render_queue.h"

namespace engine {

void RenderQueue::addQuad(const Texture* texture, BlendMode blend, const Vertex (&quad)[4]) {
    // Counted in quads and taken before the insert: with 8 vertices stored, the new quad is number
    // 2.
    auto first = static_cast<std::uint32_t>(vertices.size() / 4);
    vertices.insert(vertices.end(), quad, quad + 4);
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        // Only the last command may grow, which preserves draw order; a clip marker in between
        // starts a new batch even for the same texture and blend.
        if (last.kind == DrawCommand::Kind::Quads && last.texture == texture &&
            last.blend == blend && last.firstQuad + last.quadCount == first) {
            ++last.quadCount;
            return;
        }
    }
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Quads;
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.firstQuad = first;
    cmd.quadCount = 1;
    commands.push_back(cmd);
}

void RenderQueue::addPicture(const Texture* texture, BlendMode blend, Vec2 bl, Vec2 br, Vec2 tl,
                             Vec2 tr, Color4B color) {
    const Vertex quad[4] = {{bl.x, bl.y, 0, 1, color},
                            {br.x, br.y, 1, 1, color},
                            {tl.x, tl.y, 0, 0, color},
                            {tr.x, tr.y, 1, 0, color}};
    addQuad(texture, blend, quad);
}

void RenderQueue::addPicture(const Texture* texture, BlendMode blend, const Affine& world,
                             const Rect& r, Color4B color) {
    addPicture(texture, blend, world.apply({r.minX(), r.minY()}), world.apply({r.maxX(), r.minY()}),
               world.apply({r.minX(), r.maxY()}), world.apply({r.maxX(), r.maxY()}), color);
}

void RenderQueue::beginClip(float alphaThreshold, bool inverted) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::ClipBegin;
    cmd.alphaThreshold = alphaThreshold;
    cmd.inverted = inverted;
    commands.push_back(cmd);
}

void RenderQueue::clipContent() {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::ClipContent;
    commands.push_back(cmd);
}

void RenderQueue::endClip() {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::ClipEnd;
    commands.push_back(cmd);
}

}  // namespace engine
