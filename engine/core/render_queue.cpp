#include "engine/core/render_queue.h"

namespace engine {

void RenderQueue::addQuad(const Texture* texture, BlendMode blend, const Vertex (&quad)[4]) {
    auto first = static_cast<std::uint32_t>(vertices.size() / 4);
    vertices.insert(vertices.end(), quad, quad + 4);
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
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
