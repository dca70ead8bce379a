#pragma once
// Draws a laid-out text into an RGBA picture for the renderer to upload.
//
// The picture covers the content box at `pixelScale` pixels per design unit: exactly
// ceil(contentSize.width × pixelScale) by ceil(contentSize.height × pixelScale) pixels, its
// bottom left corner on the content box's origin, as long as all ink stays inside the box.
// Ink that reaches outside it (a shadow, accents above the font's ascender, a j hooking left
// of its pen, a descender below the font's descender) is not cut off: the picture grows by
// whole pixels on those sides, just enough to hold it, and `drawRect` says where it goes.
// A fixed box clips instead, on its own axes: text that overflows it is cut at the box, and
// only the shadow may pass it, by at most its offset.
//
// Layers, bottom to top: shadow (the text with its outline and underline, in one flat colour),
// outline, fill, underline. Glyph pens sit on quarter pixels across and baselines on whole
// pixels, so ink may lie up to half a pixel from the layout's exact positions.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/font_cache.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_style.h"

namespace engine {

struct TextBitmap {
    int width = 0, height = 0;  // pixels
    float pixelScale = 1;
    // width × height pixels, 4 bytes each (R, G, B, A), PREMULTIPLIED alpha, rows top to
    // bottom; draw with blend factors (ONE, ONE_MINUS_SRC_ALPHA).
    std::vector<std::uint8_t> rgba;
    // Where the picture goes, in design units relative to the content box's bottom left
    // corner: the content box rounded up to whole pixels, grown by the margins ink needs.
    // Draw it as a quad over this rectangle in the label's own space.
    Rect drawRect;
};

// `layout` must come from layoutText with the same style and font cache. pixelScale is at most
// 16; zero, negative or not a number means 1.
TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style, float pixelScale = 1);
TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style, float pixelScale,
                         FontCache& cache);

}  // namespace engine
