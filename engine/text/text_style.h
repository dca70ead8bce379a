#pragma once
// How a piece of text looks: font, size, colours, decorations and the box it sits in.

#include <string>

#include "engine/core/math.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
    // A font file path, or a name the font cache's resolver turns into one.
    std::string fontFile;
    // The em size in design units (one design unit is one pixel at pixel scale 1).
    float fontSize = 24;
    Color4B color{255, 255, 255, 255};

    // Synthetic emboldening; a face that is already bold is drawn as it is.
    bool bold = false;
    bool underline = false;

    // A stroke of this width around every glyph, in design units; 0 draws none.
    float outlineWidth = 0;
    Color4B outlineColor{0, 0, 0, 255};

    // A hard copy of the text behind it, moved by the offset (design units, y up).
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 255};
    Vec2 shadowOffset{2, -2};

    // A fixed box: a width wraps words at spaces, a height fixes the height and the text is
    // aligned inside it (lines that do not fit are clipped). 0 on an axis means "as the text".
    Size box{0, 0};
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;

    // The height of a blank line (nothing but spaces between two "\n"), in lines. Texts that
    // part their lines with "\n\n" get a half-line gap, not a whole line of air: with the
    // generous line height of most fonts, whole blank lines double the height of such a text.
    float blankLine = 0.5f;

    // A label lays its text out again only when its style really changed.
    bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
