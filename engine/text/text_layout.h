#pragma once
// Lays text out into lines of placed glyphs and measures it, without drawing anything, so a
// label knows its content size on every host, window or not. rasterizeText draws exactly this.
//
// Coordinates are design units with y up, origin at the bottom left of the content box.
// Lines break at "\n"; with a box width, words that do not fit also move to the next line
// (breaking at spaces, or inside a word longer than the whole width). Control characters other
// than "\n" are dropped. A character the font lacks comes from the fallback font when that has
// it (see FontCache::setFallbackFont), else it is the font's missing-glyph box. Advances are the
// font's unhinted ones, with the pair kerning of its kerning table when it has one; sizes scale
// exactly with the font size.
//
// Centred and right-aligned lines leave out the spaces at their ends. Lines are one line height
// apart; a blank line (nothing but spaces between two "\n") is only
// TextStyle::blankLine of a line high.
//
// Content size: without a box, the widest line by the lines' heights, plus the outline width
// on each side. Empty text is one empty line: 2 × outline wide, one line (+ 2 × outline) high.
// A box dimension replaces the natural one; the outline stays inside the box.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/font_cache.h"
#include "engine/text/text_style.h"

namespace engine {

struct PlacedGlyph {
    char32_t codepoint = 0;
    std::uint32_t glyph = 0;  // index in the face
    Vec2 origin;              // pen position on the baseline
    float advance = 0;
    bool fromFallback = false;  // the font lacks it; the fallback font's glyph stands in
};

struct TextLine {
    Vec2 origin;      // pen position of the first glyph, on the baseline
    float width = 0;  // advances plus kerning
    std::size_t firstGlyph = 0, glyphCount = 0;
};

struct TextLayout {
    Size contentSize;
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;  // at least one, top line first

    // The font's metrics at this size, in design units; descender is negative.
    float fontSize = 0;
    float ascender = 0, descender = 0, lineHeight = 0;
    // Centre of the underline relative to the baseline (negative: below), and its thickness.
    float underlinePosition = 0, underlineThickness = 0;
    float outlineWidth = 0;
    float boldStrength = 0;  // extra width of every glyph from synthetic emboldening
    // False when neither the font nor the fallback could be used: fixed advances, no glyphs.
    bool fontLoaded = false;
};

TextLayout layoutText(std::string_view utf8, const TextStyle& style);
TextLayout layoutText(std::string_view utf8, const TextStyle& style, FontCache& cache);

// Just the content size: layoutText(utf8, style).contentSize.
Size measureText(std::string_view utf8, const TextStyle& style);

}  // namespace engine
