#include "engine/text/text_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/text/font_face.h"

namespace engine {
namespace {

constexpr float kMaxPixelScale = 16;
constexpr long long kMaxPixels = 1LL << 26;  // 256 MB of RGBA; far beyond any label

// Pixels [x0, x1) × [y0, y1), y down.
struct PixelRect {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    void add(int xa, int ya, int xb, int yb) {
        if (xa >= xb || ya >= yb) return;
        x0 = std::min(x0, xa);
        y0 = std::min(y0, ya);
        x1 = std::max(x1, xb);
        y1 = std::max(y1, yb);
    }
};

// Rounds so that moving a value by whole pixels moves the result by the same amount.
int snap(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

// Maps design units (y up, content box origin) to picture pixels (y down).
struct Frame {
    float scale;
    float originX, originY;  // pixel position of the content box origin; whole pixels
    float x(float dx) const { return originX + dx * scale; }
    float y(float dy) const { return originY - dy * scale; }
};

// What one layer draws: the glyphs (with a stroke of `stroke` pixels for the outline) and,
// with underlines, the underlines grown by the stroke; moved by (dx, dy) pixels, y up.
struct Pass {
    float stroke = 0;
    bool underline = false;
    float dx = 0, dy = 0;
};

// Calls glyph(image, left, top) for every glyph with ink and bar(left, right, top, bottom) for
// every underline, at their places in the picture. Measuring and drawing both go through
// here, so the picture is always exactly as large as what is drawn into it.
template <typename GlyphFn, typename BarFn>
void place(FontFace& face, FontFace* alt, const TextLayout& layout, const Frame& f,
           const Pass& pass, GlyphFn glyph, BarFn bar) {
    if (face.drawable() && layout.fontSize > 0) {
        const float pixelSize = layout.fontSize * f.scale;
        const float embolden = layout.boldStrength * f.scale;
        for (const PlacedGlyph& g : layout.glyphs) {
            if (g.codepoint == U' ') continue;
            // Pens sit on quarter pixels across and on whole pixels vertically, which keeps
            // baselines and horizontal stems sharp.
            float penX = f.x(g.origin.x) + pass.dx;
            int ix = static_cast<int>(std::floor(penX));
            int phase = static_cast<int>(std::lround((penX - ix) * 4));
            if (phase == 4) {
                ++ix;
                phase = 0;
            }
            int iy = snap(f.y(g.origin.y) - pass.dy);
            FontFace& src = g.fromFallback && alt ? *alt : face;
            const GlyphImage& img = src.image(g.glyph, pixelSize, embolden, pass.stroke, phase);
            if (!img.coverage.empty()) glyph(img, ix + img.left, iy - img.top);
        }
    }
    if (!pass.underline) return;
    const float grow = pass.stroke;
    const float thick = std::max(1.0f, std::round(layout.underlineThickness * f.scale));
    for (const TextLine& line : layout.lines) {
        if (line.width <= 0) continue;
        float centre = f.y(line.origin.y + layout.underlinePosition) - pass.dy;
        int top = snap(centre - thick / 2 - grow);
        int bottom = top + snap(thick + 2 * grow);
        bar(f.x(line.origin.x) + pass.dx - grow, f.x(line.origin.x + line.width) + pass.dx + grow,
            top, bottom);
    }
}

// Where a pass puts ink.
PixelRect inkBounds(FontFace& face, FontFace* alt, const TextLayout& layout, const Frame& f,
                    const Pass& pass) {
    PixelRect r;
    place(
        face, alt, layout, f, pass,
        [&](const GlyphImage& img, int left, int top) {
            r.add(left, top, left + img.width, top + img.height);
        },
        [&](float left, float right, int top, int bottom) {
            r.add(static_cast<int>(std::floor(left)), top, static_cast<int>(std::ceil(right)),
                  bottom);
        });
    return r;
}

// One layer's coverage over the whole picture, and the part of it anything was drawn into,
// so painting skips the empty rest.
struct Mask {
    int w = 0, h = 0;
    std::vector<std::uint8_t> a;
    PixelRect dirty;

    Mask(int w_, int h_) : w(w_), h(h_), a(static_cast<std::size_t>(w_) * h_, 0) {}

    void blit(const GlyphImage& img, int left, int top) {
        int xa = std::max(0, -left), xb = std::min(img.width, w - left);
        int ya = std::max(0, -top), yb = std::min(img.height, h - top);
        for (int y = ya; y < yb; ++y) {
            const std::uint8_t* src = &img.coverage[static_cast<std::size_t>(y) * img.width];
            std::uint8_t* row = &a[static_cast<std::size_t>(y + top) * w];
            for (int x = xa; x < xb; ++x) row[x + left] = std::max(row[x + left], src[x]);
        }
        dirty.add(xa + left, ya + top, xb + left, yb + top);
    }

    // Rows [top, bottom) fully, columns [left, right) with partial coverage at the ends.
    void bar(float left, float right, int top, int bottom) {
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
        dirty.add(xa, ya, xb, yb);
    }
};

// x / 255 rounded, for x in [0, 255 * 255].
inline unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Paints a colour through a mask over the picture ("over", premultiplied).
void paint(std::vector<std::uint8_t>& rgba, const Mask& m, Color4B c) {
    if (c.a == 0 || m.dirty.empty()) return;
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
    for (int y = m.dirty.y0; y < m.dirty.y1; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * m.w;
        const std::uint8_t* cover = &m.a[rowStart];
        std::uint8_t* d = &rgba[rowStart * 4];
        for (int x = m.dirty.x0; x < m.dirty.x1; ++x) {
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

bool fixedAxis(float boxSide) {
    return std::isfinite(boxSide) && boxSide > 0;
}

}  // namespace

TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style, float pixelScale) {
    return rasterizeText(layout, style, pixelScale, FontCache::shared());
}

TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style, float pixelScale,
                         FontCache& cache) {
    const float s =
        std::isfinite(pixelScale) && pixelScale > 0 ? std::min(pixelScale, kMaxPixelScale) : 1.0f;
    const int cw = std::max(static_cast<int>(std::ceil(layout.contentSize.width * s)), 0);
    const int ch = std::max(static_cast<int>(std::ceil(layout.contentSize.height * s)), 0);

    auto guard = FontCacheAccess::lock(cache);
    FontFace& face = FontCacheAccess::face(cache, style.fontFile);
    FontFace* alt = FontCacheAccess::fallback(cache);

    const float stroke = layout.outlineWidth * s;
    const Pass body{stroke, style.underline, 0, 0};
    Pass shadow = body;
    const bool hasShadow =
        style.shadow && std::isfinite(style.shadowOffset.x) && std::isfinite(style.shadowOffset.y);
    if (hasShadow) {
        shadow.dx = std::clamp(style.shadowOffset.x, -1024.0f, 1024.0f) * s;
        shadow.dy = std::clamp(style.shadowOffset.y, -1024.0f, 1024.0f) * s;
    }

    // Margins: how far ink reaches outside the content box, in whole pixels. A fixed box clips
    // the text on its axes; only the shadow may pass it there, by no more than its offset.
    int left = 0, right = 0, top = 0, bottom = 0;
    if (cw > 0 && ch > 0) {
        const Frame content{s, 0, static_cast<float>(ch)};
        PixelRect ink = inkBounds(face, alt, layout, content, body);
        if (hasShadow) {
            PixelRect cast = inkBounds(face, alt, layout, content, shadow);
            ink.add(cast.x0, cast.y0, cast.x1, cast.y1);
        }
        if (!ink.empty()) {
            auto beyond = [](int reach, bool fixed, float offset) {
                int m = std::max(reach, 0);
                return fixed ? std::min(m, static_cast<int>(std::ceil(std::max(offset, 0.0f)))) : m;
            };
            const bool fw = fixedAxis(style.box.width), fh = fixedAxis(style.box.height);
            const float sx = hasShadow ? shadow.dx : 0, sy = hasShadow ? shadow.dy : 0;
            left = beyond(-ink.x0, fw, -sx);
            right = beyond(ink.x1 - cw, fw, sx);
            top = beyond(-ink.y0, fh, sy);
            bottom = beyond(ink.y1 - ch, fh, -sy);
        }
    }

    TextBitmap out;
    out.pixelScale = s;
    out.width = cw + left + right;
    out.height = ch + top + bottom;
    if (static_cast<long long>(out.width) * out.height > kMaxPixels) {
        FontCacheAccess::report(cache, "text: a " + std::to_string(out.width) + " x " +
                                           std::to_string(out.height) +
                                           " pixel label is too large to draw; drawing nothing");
        out.width = out.height = 0;
        left = right = top = bottom = 0;
    }
    out.drawRect = {-left / s, -bottom / s, out.width / s, out.height / s};
    if (out.width <= 0 || out.height <= 0 || cw <= 0 || ch <= 0) return out;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);

    const Frame f{s, static_cast<float>(left), static_cast<float>(out.height - bottom)};
    auto drawLayer = [&](const Pass& pass, Color4B colour) {
        Mask m(out.width, out.height);
        place(
            face, alt, layout, f, pass,
            [&](const GlyphImage& img, int x, int y) { m.blit(img, x, y); },
            [&](float l, float r, int t, int b) { m.bar(l, r, t, b); });
        paint(out.rgba, m, colour);
    };
    if (hasShadow) drawLayer(shadow, style.shadowColor);
    if (stroke > 0) drawLayer(body, style.outlineColor);
    drawLayer(Pass{}, style.color);
    if (style.underline) drawLayer(Pass{0, true, 0, 0}, style.color);
    return out;
}

}  // namespace engine
