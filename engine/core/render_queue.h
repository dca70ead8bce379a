#pragma once
// What a frame draws, as a flat list: textured quads grouped into commands, and stencil clips.
// Nodes fill it in draw order; renderers (null, GL) consume it.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

enum class BlendMode : std::uint8_t { Alpha, Additive };

struct Vertex {
    float x, y;  // design units
    float u, v;  // 0..1, v down from the picture's top row
    Color4B color;
};

struct DrawCommand {
    enum class Kind : std::uint8_t { Quads, ClipBegin, ClipContent, ClipEnd };
    Kind kind = Kind::Quads;
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
    // ClipBegin: the stencil's quads follow until ClipContent; only where their alpha is above
    // the threshold is the content drawn (or only outside, when inverted).
    float alphaThreshold = 0;
    bool inverted = false;
};

class RenderQueue {
  public:
    void clear() {
        vertices.clear();
        commands.clear();
    }
    // Four vertices: bottom-left, bottom-right, top-left, top-right.
    void addQuad(const Texture* texture, BlendMode blend, const Vertex (&quad)[4]);
    // The whole picture spread over a quad given by its corners on screen (bottom-left,
    // bottom-right, top-left, top-right), every vertex in one colour. Every node that draws a
    // picture comes through here.
    void addPicture(const Texture* texture, BlendMode blend, Vec2 bl, Vec2 br, Vec2 tl, Vec2 tr,
                    Color4B color);
    // The same over `rect` of a node's own space, placed on screen by `world`.
    void addPicture(const Texture* texture, BlendMode blend, const Affine& world, const Rect& rect,
                    Color4B color);
    void beginClip(float alphaThreshold, bool inverted);
    void clipContent();
    void endClip();
    std::size_t quadCount() const { return vertices.size() / 4; }

    std::vector<Vertex> vertices;
    std::vector<DrawCommand> commands;
};

}  // namespace engine
