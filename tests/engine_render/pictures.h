#pragma once
// Small pictures made in memory for renderer tests: solid colours, shaded ones and an alpha disc.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/texture.h"

namespace engine::testing {

inline Ptr<Texture> adopt(Texture* t) {
    Ptr<Texture> p(t);
    t->release();
    return p;
}

inline Ptr<Texture> solid(const std::string& name, int w, int h, Color4B c) {
    std::vector<std::uint8_t> px;
    px.reserve(static_cast<std::size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return adopt(new Texture(name, w, h, std::move(px)));
}

// Opaque, every pixel of its own colour (a picture copied or moved wrongly shows it).
inline Ptr<Texture> shaded(const std::string& name, int w, int h, int seed) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(x * 4 + seed), static_cast<std::uint8_t>(y * 4),
                                 static_cast<std::uint8_t>(seed * 3), 255});
    return adopt(new Texture(name, w, h, std::move(px)));
}

// Opaque inside a centred disc of the given radius, transparent outside.
inline Ptr<Texture> disc(const std::string& name, int size, float radius, Color4B c) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            if (std::sqrt(dx * dx + dy * dy) > radius) continue;
            std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return adopt(new Texture(name, size, size, std::move(px)));
}

}  // namespace engine::testing
