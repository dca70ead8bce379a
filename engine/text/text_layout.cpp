#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/font_face.h"
#include "engine/io/utf8.h"

namespace engine {
namespace {

// Beyond this a style asks for nothing a screen can show; it also keeps bitmaps bounded.
constexpr float kMaxFontSize = 2048;

float sane(float v, float hi) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, hi) : 0.0f;
}

struct Shaped {
    char32_t cp;
    std::uint32_t glyph;
    float advance;
    float kernBefore;  // kerning against the previous glyph of the paragraph
    bool fromFallback;
};

// The key a layout is kept under: the text and every style field layout reads (colours and
// shadow only change the drawing). Numbers go in as their bytes, so equal keys mean equal
// inputs exactly.
std::string layoutKey(std::string_view utf8, const TextStyle& style) {
    std::string key;
    key.reserve(utf8.size() + style.fontFile.size() + 40);
    key.append(style.fontFile).push_back('\0');
    auto add = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    add(style.fontSize);
    add(style.bold);
    add(style.outlineWidth);
    add(style.box.width);
    add(style.box.height);
    add(style.hAlign);
    add(style.vAlign);
    add(style.blankLine);
    key.append(utf8);
    return key;
}

// Width of glyphs [a, b) set on one line.
float runWidth(const std::vector<Shaped>& g, std::size_t a, std::size_t b) {
    float w = 0;
    for (std::size_t i = a; i < b; ++i) w += g[i].advance + (i > a ? g[i].kernBefore : 0);
    return w;
}

// Splits a paragraph into lines [start, end) no wider than maxWidth when wrapping. A line
// breaks after its last space that still fits, or inside a word wider than the whole line; the
// spaces at a break belong to neither line.
std::vector<std::pair<std::size_t, std::size_t>> wrap(const std::vector<Shaped>& g, bool wrapping,
                                                      float maxWidth) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    const std::size_t n = g.size();
    std::size_t start = 0;
    while (true) {
        std::size_t end = n;
        if (wrapping) {
            float pen = 0;
            std::size_t lastSpace = 0;  // 0: none after the line's start
            for (std::size_t i = start; i < n; ++i) {
                pen += g[i].advance + (i > start ? g[i].kernBefore : 0);
                if (pen > maxWidth && i > start && g[i].cp != U' ') {
                    end = lastSpace ? lastSpace : i;
                    break;
                }
                if (g[i].cp == U' ' && i > start) lastSpace = i;
            }
        }
        if (end == n) {
            lines.emplace_back(start, n);
            break;
        }
        std::size_t trimmed = end;
        while (trimmed > start && g[trimmed - 1].cp == U' ') --trimmed;
        lines.emplace_back(start, trimmed);
        start = end;
        while (start < n && g[start].cp == U' ') ++start;
        if (start == n) break;
    }
    return lines;
}

}  // namespace

TextLayout layoutText(std::string_view utf8, const TextStyle& style) {
    return layoutText(utf8, style, FontCache::shared());
}

Size measureText(std::string_view utf8, const TextStyle& style) {
    return layoutText(utf8, style).contentSize;
}

TextLayout layoutText(std::string_view utf8, const TextStyle& style, FontCache& cache) {
    auto guard = FontCacheAccess::lock(cache);
    std::string key = layoutKey(utf8, style);
    if (const TextLayout* kept = FontCacheAccess::keptLayout(cache, key)) return *kept;
    FontFace& face = FontCacheAccess::face(cache, style.fontFile);

    TextLayout out;
    const float size = sane(style.fontSize, kMaxFontSize);
    const float k = size / static_cast<float>(face.unitsPerEm());
    out.fontSize = size;
    out.fontLoaded = face.drawable();
    out.ascender = face.ascender() * k;
    out.descender = face.descender() * k;
    out.lineHeight = face.lineHeight() * k;
    out.underlinePosition = face.underlinePosition() * k;
    out.underlineThickness = face.underlineThickness() * k;
    out.outlineWidth = sane(style.outlineWidth, size);
    out.boldStrength = style.bold && !face.isBold() ? size / 24.0f : 0.0f;
    const float o = out.outlineWidth;
    const Size box{sane(style.box.width, 1e6f), sane(style.box.height, 1e6f)};

    // Paragraphs at "\n", each a run of shaped glyphs, then lines within the box width.
    struct Line {
        std::vector<Shaped>* para;
        std::size_t a, b;
        float height;  // from the top of this line to the top of the next
    };
    std::vector<std::vector<Shaped>> paragraphs(1);
    FontFace* alt = face.drawable() ? FontCacheAccess::fallback(cache) : nullptr;
    if (alt == &face || (alt && !alt->drawable())) alt = nullptr;
    std::uint32_t prev = 0;
    bool prevFromFallback = false;
    for (char32_t cp : decodeUtf8(utf8)) {
        if (cp == U'\n') {
            paragraphs.emplace_back();
            prev = 0;
            continue;
        }
        if (cp < 0x20 || cp == 0x7F) continue;
        std::uint32_t gi = face.glyphIndex(cp);
        bool fromFallback = false;
        if (gi == 0 && alt) {
            if (std::uint32_t altGlyph = alt->glyphIndex(cp)) {
                gi = altGlyph;
                fromFallback = true;
            }
        }
        FontFace& src = fromFallback ? *alt : face;
        const float scale = size / static_cast<float>(src.unitsPerEm());
        float adv = src.advance(gi) * scale + out.boldStrength;
        // Pairs kern only within one face.
        float kern = prev && prevFromFallback == fromFallback ? src.kerning(prev, gi) * scale : 0;
        paragraphs.back().push_back({cp, gi, adv, kern, fromFallback});
        prev = gi;
        prevFromFallback = fromFallback;
    }
    const float maxWidth = std::max(box.width - 2 * o, 0.0f);
    std::vector<Line> lines;
    for (auto& p : paragraphs) {
        const bool blank =
            paragraphs.size() > 1 &&
            std::all_of(p.begin(), p.end(), [](const Shaped& g) { return g.cp == U' '; });
        if (blank) {
            // A blank line between paragraphs is a gap, not a whole line of air.
            lines.push_back({&p, 0, 0, out.lineHeight * sane(style.blankLine, 1.0f)});
            continue;
        }
        for (auto [a, b] : wrap(p, box.width > 0, maxWidth)) {
            // A centred or right-aligned line is placed by its words: the spaces written
            // around a line break would push it off its middle.
            if (style.hAlign != TextHAlign::Left) {
                while (a < b && p[a].cp == U' ') ++a;
                while (b > a && p[b - 1].cp == U' ') --b;
            }
            lines.push_back({&p, a, b, out.lineHeight});
        }
    }

    std::vector<float> widths;
    float widest = 0, blockHeight = 0;
    for (const Line& l : lines) {
        widths.push_back(runWidth(*l.para, l.a, l.b));
        widest = std::max(widest, widths.back());
        blockHeight += l.height;
    }
    out.contentSize.width = box.width > 0 ? box.width : widest + 2 * o;
    out.contentSize.height = box.height > 0 ? box.height : blockHeight + 2 * o;
    const float innerWidth = out.contentSize.width - 2 * o;
    const float innerHeight = out.contentSize.height - 2 * o;

    float blockTop = out.contentSize.height - o;  // y of the first line's top
    if (style.vAlign == TextVAlign::Center) blockTop -= (innerHeight - blockHeight) / 2;
    if (style.vAlign == TextVAlign::Bottom) blockTop -= innerHeight - blockHeight;

    float lineTop = blockTop;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        float x = o;
        if (style.hAlign == TextHAlign::Center) x += (innerWidth - widths[i]) / 2;
        if (style.hAlign == TextHAlign::Right) x += innerWidth - widths[i];
        float baseline = lineTop - out.ascender;
        lineTop -= l.height;

        TextLine line;
        line.origin = {x, baseline};
        line.width = widths[i];
        line.firstGlyph = out.glyphs.size();
        float pen = x;
        for (std::size_t j = l.a; j < l.b; ++j) {
            const Shaped& s = (*l.para)[j];
            if (j > l.a) pen += s.kernBefore;
            out.glyphs.push_back({s.cp, s.glyph, {pen, baseline}, s.advance, s.fromFallback});
            pen += s.advance;
        }
        line.glyphCount = out.glyphs.size() - line.firstGlyph;
        out.lines.push_back(line);
    }
    FontCacheAccess::keepLayout(cache, std::move(key), out);
    return out;
}

}  // namespace engine
