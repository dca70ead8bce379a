#pragma once
// Draws a laid-out text into an RGBA picture for the renderer to upload.
//
// The picture covers the content box at `pixelScale` pixels per design unit: without a shadow
// it is exactly ceil(contentSize.width × pixelScale) by ceil(contentSize.height × pixelScale)
// pixels, its bottom left corner on the content box's origin. A shadow may reach outside the
// content box; the picture then grows by whole pixels on the shadow's sides and `drawRect`
// says where it goes. Ink outside the picture (a glyph overhanging the box, lines outside a
// fixed box) is clipped.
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
    // corner: equal to the content box (rounded up to whole pixels) unless a shadow sticks out.
    Rect drawRect;
};

// `layout` must come from layoutText with the same style and font cache. pixelScale is at most
// 16; zero, negative or not a number means 1.
TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style, float pixelScale = 1);
TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style, float pixelScale,
                         FontCache& cache);

}  // namespace engine
