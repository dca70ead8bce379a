#pragma once
// Fonts and picture helpers shared by the text tests.

#include <string>

#include "engine/core/math.h"
#include "engine/text/text_raster.h"

namespace engine::test {

inline const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline TextStyle sans(float size = 32) {
    TextStyle s;
    s.fontFile = kSans;
    s.fontSize = size;
    return s;
}

struct Ink {
    bool any = false;
    Rect bounds;  // design units, y up, relative to the content box origin
    long pixels = 0;
};

// Where a picture has ink (alpha above the threshold), optionally only of one colour.
template <typename Pred>
Ink inkWhere(const TextBitmap& b, Pred keep) {
    int x0 = b.width, y0 = b.height, x1 = -1, y1 = -1;
    Ink ink;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const std::uint8_t* p = &b.rgba[(static_cast<std::size_t>(y) * b.width + x) * 4];
            if (!keep(p)) continue;
            ++ink.pixels;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return ink;
    ink.any = true;
    const float s = b.pixelScale;
    ink.bounds = Rect(b.drawRect.minX() + x0 / s, b.drawRect.maxY() - (y1 + 1) / s,
                      (x1 - x0 + 1) / s, (y1 - y0 + 1) / s);
    return ink;
}

inline Ink ink(const TextBitmap& b, int threshold = 128) {
    return inkWhere(b, [&](const std::uint8_t* p) { return p[3] >= threshold; });
}

}  // namespace engine::test
