#include "engine/text/text_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/text/font_face.h"

namespace engine {
namespace {

constexpr float kMaxPixelScale = 16;
constexpr long long kMaxPixels = 1LL << 26;  // 256 MB of RGBA; far beyond any label

// One layer's coverage over the whole picture, and the rectangle [x0, x1) × [y0, y1) that
// anything was drawn into, so painting skips the empty rest.
struct Mask {
    int w = 0, h = 0;
    std::vector<std::uint8_t> a;
    int x0, y0, x1 = 0, y1 = 0;

    Mask(int w_, int h_) : w(w_), h(h_), a(static_cast<std::size_t>(w_) * h_, 0), x0(w_), y0(h_) {}

    void touch(int xa, int ya, int xb, int yb) {
        if (xa >= xb || ya >= yb) return;
        x0 = std::min(x0, xa);
        y0 = std::min(y0, ya);
        x1 = std::max(x1, xb);
        y1 = std::max(y1, yb);
    }

    void blit(const GlyphImage& img, int left, int top) {
        int xa = std::max(0, -left), xb = std::min(img.width, w - left);
        int ya = std::max(0, -top), yb = std::min(img.height, h - top);
        for (int y = ya; y < yb; ++y) {
            const std::uint8_t* src = &img.coverage[static_cast<std::size_t>(y) * img.width];
            std::uint8_t* row = &a[static_cast<std::size_t>(y + top) * w];
            for (int x = xa; x < xb; ++x) row[x + left] = std::max(row[x + left], src[x]);
        }
        touch(xa + left, ya + top, xb + left, yb + top);
    }

    // Rows [top, bottom) fully, columns [x0, x1) with partial coverage at the ends.
    void rect(float left, float right, int top, int bottom) {
        int ya = std::max(top, 0), yb = std::min(bottom, h);
        int xa = std::max(static_cast<int>(std::floor(left)), 0);
        int xb = std::min(static_cast<int>(std::ceil(right)), w);
        for (int x = xa; x < xb; ++x) {
            float cover = std::min(right, x + 1.0f) - std::max(left, static_cast<float>(x));
            auto c = static_cast<std::uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255));
            for (int y = ya; y < yb; ++y) {
                auto& d = a[static_cast<std::size_t>(y) * w + x];
                d = std::max(d, c);
            }
        }
        touch(xa, ya, xb, yb);
    }
};

// Maps design units (y up, content box origin) to picture pixels (y down).
struct Frame {
    float scale;
    float originX, originY;  // pixel position of the content box origin
    float x(float dx) const { return originX + dx * scale; }
    float y(float dy) const { return originY - dy * scale; }
};

// Glyph ink (filled, or with a stroke of `stroke` pixels) moved by (dx, dy) pixels, y up.
void drawGlyphs(Mask& m, FontFace& face, FontFace* alt, const TextLayout& layout, const Frame& f,
                float stroke, float dx, float dy) {
    if (!face.drawable() || layout.fontSize <= 0) return;
    const float pixelSize = layout.fontSize * f.scale;
    const float embolden = layout.boldStrength * f.scale;
    for (const PlacedGlyph& g : layout.glyphs) {
        if (g.codepoint == U' ') continue;
        // Pens sit on quarter pixels horizontally and on whole pixels vertically, which keeps
        // baselines and horizontal stems sharp.
        float penX = f.x(g.origin.x) + dx;
        int ix = static_cast<int>(std::floor(penX));
        int phase = static_cast<int>(std::lround((penX - ix) * 4));
        if (phase == 4) {
            ++ix;
            phase = 0;
        }
        int iy = static_cast<int>(std::lround(f.y(g.origin.y) - dy));
        FontFace& src = g.fromFallback && alt ? *alt : face;
        const GlyphImage& img = src.image(g.glyph, pixelSize, embolden, stroke, phase);
        if (!img.coverage.empty()) m.blit(img, ix + img.left, iy - img.top);
    }
}

// Underlines of every line, grown by `grow` pixels on each side (for the outline).
void drawUnderlines(Mask& m, const TextLayout& layout, const Frame& f, float grow, float dx,
                    float dy) {
    for (const TextLine& line : layout.lines) {
        if (line.width <= 0) continue;
        float thick = std::max(1.0f, std::round(layout.underlineThickness * f.scale));
        float centre = f.y(line.origin.y + layout.underlinePosition) - dy;
        int top = static_cast<int>(std::lround(centre - thick / 2 - grow));
        int bottom = top + static_cast<int>(std::lround(thick + 2 * grow));
        m.rect(f.x(line.origin.x) + dx - grow, f.x(line.origin.x + line.width) + dx + grow, top,
               bottom);
    }
}

// x / 255 rounded, for x in [0, 255 * 255].
inline unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Paints a colour through a mask over the picture ("over", premultiplied).
void paint(std::vector<std::uint8_t>& rgba, const Mask& m, Color4B c) {
    if (c.a == 0) return;
    // The premultiplied colour and the remaining share of what lies under it, per coverage.
    std::uint8_t src[256][4];
    std::uint8_t keep[256];
    for (unsigned cover = 0; cover < 256; ++cover) {
        unsigned a = div255(cover * c.a);
        src[cover][0] = static_cast<std::uint8_t>(div255(c.r * a));
        src[cover][1] = static_cast<std::uint8_t>(div255(c.g * a));
        src[cover][2] = static_cast<std::uint8_t>(div255(c.b * a));
        src[cover][3] = static_cast<std::uint8_t>(a);
        keep[cover] = static_cast<std::uint8_t>(255 - a);
    }
    const bool opaque = c.a == 255;
    for (int y = m.y0; y < m.y1; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * m.w;
        const std::uint8_t* cover = &m.a[rowStart];
        std::uint8_t* d = &rgba[rowStart * 4];
        for (int x = m.x0; x < m.x1; ++x) {
            const unsigned cv = cover[x];
            if (!cv) continue;
            std::uint8_t* p = d + static_cast<std::size_t>(x) * 4;
            if (opaque && cv == 255) {  // most of a glyph: the colour replaces what was there
                std::memcpy(p, src[255], 4);
                continue;
            }
            const unsigned k = keep[cv];
            for (int ch = 0; ch < 4; ++ch) {
                p[ch] = static_cast<std::uint8_t>(src[cv][ch] + div255(p[ch] * k));
            }
        }
    }
}

}  // namespace

TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style, float pixelScale) {
    return rasterizeText(layout, style, pixelScale, FontCache::shared());
}

TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style, float pixelScale,
                         FontCache& cache) {
    const float s =
        std::isfinite(pixelScale) && pixelScale > 0 ? std::min(pixelScale, kMaxPixelScale) : 1.0f;
    const int cw = static_cast<int>(std::ceil(layout.contentSize.width * s));
    const int ch = static_cast<int>(std::ceil(layout.contentSize.height * s));

    // Whole-pixel margins on the sides the shadow moves to (none around an empty picture).
    int left = 0, right = 0, top = 0, bottom = 0;
    float sx = 0, sy = 0;
    if (style.shadow && cw > 0 && ch > 0 && std::isfinite(style.shadowOffset.x) &&
        std::isfinite(style.shadowOffset.y)) {
        sx = std::clamp(style.shadowOffset.x, -1024.0f, 1024.0f) * s;
        sy = std::clamp(style.shadowOffset.y, -1024.0f, 1024.0f) * s;
        (sx < 0 ? left : right) = static_cast<int>(std::ceil(std::fabs(sx)));
        (sy < 0 ? bottom : top) = static_cast<int>(std::ceil(std::fabs(sy)));
    }

    auto guard = FontCacheAccess::lock(cache);
    TextBitmap out;
    out.pixelScale = s;
    out.width = std::max(cw, 0) + left + right;
    out.height = std::max(ch, 0) + top + bottom;
    if (static_cast<long long>(out.width) * out.height > kMaxPixels) {
        FontCacheAccess::report(cache, "text: a " + std::to_string(out.width) + " x " +
                                           std::to_string(out.height) +
                                           " pixel label is too large to draw; drawing nothing");
        out.width = out.height = 0;
    }
    out.drawRect = {-left / s, -bottom / s, out.width / s, out.height / s};
    if (out.width <= 0 || out.height <= 0 || cw <= 0 || ch <= 0) return out;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);

    FontFace& face = FontCacheAccess::face(cache, style.fontFile);
    FontFace* alt = FontCacheAccess::fallback(cache);
    const Frame f{s, static_cast<float>(left), static_cast<float>(out.height - bottom)};
    const float stroke = layout.outlineWidth * s;

    auto body = [&](Mask& m, float grow, float dx, float dy) {
        drawGlyphs(m, face, alt, layout, f, grow, dx, dy);
        if (style.underline) drawUnderlines(m, layout, f, grow, dx, dy);
    };
    if (style.shadow) {
        Mask m(out.width, out.height);
        body(m, stroke, sx, sy);
        paint(out.rgba, m, style.shadowColor);
    }
    if (stroke > 0) {
        Mask m(out.width, out.height);
        body(m, stroke, 0, 0);
        paint(out.rgba, m, style.outlineColor);
    }
    {
        Mask m(out.width, out.height);
        drawGlyphs(m, face, alt, layout, f, 0, 0, 0);
        paint(out.rgba, m, style.color);
    }
    if (style.underline) {
        Mask m(out.width, out.height);
        drawUnderlines(m, layout, f, 0, 0, 0);
        paint(out.rgba, m, style.color);
    }
    return out;
}

}  // namespace engine
