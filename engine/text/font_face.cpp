/*
 * Loads one scalable font through FreeType and answers two kinds of question about it: metrics in
 * unscaled font units for layout, and trimmed coverage images at an exact size for drawing. Both
 * are worked out on first request and kept in the object, and rendering also goes through the
 * face's single glyph slot and one stroker, so calls on a face must not overlap. A
 * default-constructed face has no font file, and each query checks for that and gives a fixed
 * answer.
 */
#include "engine/text/font_face.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

namespace engine {
namespace {

// Coverage kept per face before the cache starts over: a few screens of large, outlined text.
constexpr std::size_t kMaxCachedBytes = 16u << 20;

// FreeType's 26.6 fixed point counts 1/64 pixels, rounded to the nearest: 1.5 becomes 96.
std::int32_t to26_6(float v) {
    return static_cast<std::int32_t>(std::lround(v * 64.0f));
}

std::string describe(FT_Error err) {
    switch (err) {
        case FT_Err_Unknown_File_Format:
            return "not a font file";
        case FT_Err_Cannot_Open_Resource:
            return "cannot open the file";
        case FT_Err_Invalid_File_Format:
            return "damaged font file";
        case FT_Err_Out_Of_Memory:
            return "out of memory";
        default:
            return "font library error " + std::to_string(err);
    }
}

// Copies a rendered bitmap glyph into our coverage format, trimmed to the pixels with ink so
// the rasteriser can tell exactly where a glyph's ink ends.
GlyphImage toImage(FT_Glyph glyph) {
    GlyphImage img;
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bm = bg->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return img;
    auto row = [&](int y) { return bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch; };
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // The box starts inside out and shrinks onto the ink; x1 still at -1 after the scan means that
    // there was none.
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* r = row(y);
        for (int x = 0; x < w; ++x) {
            if (!r[x]) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y;
        }
    }
    if (x1 < 0) return img;
    // `left` counts rightwards and `top` upwards from the pen position, so trimming adds to one
    // and subtracts from the other. A bitmap at left 2, top 10 with one blank column and three
    // blank rows before the ink ends at left 3, top 7.
    img.left = bg->left + x0;
    img.top = bg->top - y0;
    img.width = x1 - x0 + 1;
    img.height = y1 - y0 + 1;
    img.coverage.resize(static_cast<std::size_t>(img.width) * img.height);
    // Source rows are `pitch` bytes apart and may be padded; the copy is packed at exactly `width`
    // bytes a row.
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(&img.coverage[static_cast<std::size_t>(y) * img.width], row(y + y0) + x0,
                    img.width);
    }
    return img;
}

// Renders an outline glyph to coverage, consuming it.
GlyphImage renderOutline(FT_Glyph glyph) {
    GlyphImage img;
    // On success the call destroys the outline and points `glyph` at the new bitmap; on failure it
    // leaves the outline in place. Either way one FT_Done_Glyph() frees what is left.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) img = toImage(glyph);
    FT_Done_Glyph(glyph);
    return img;
}

// The union (per-pixel maximum) of two images that share a pen position.
GlyphImage unite(const GlyphImage& a, const GlyphImage& b) {
    // An empty image has no meaningful position, and counting it would stretch the box towards the
    // pen.
    if (a.coverage.empty()) return b;
    if (b.coverage.empty()) return a;
    GlyphImage u;
    u.left = std::min(a.left, b.left);
    u.top = std::max(a.top, b.top);
    int right = std::max(a.left + a.width, b.left + b.width);
    // Heights run upwards, so the bottom is the smaller value. Top 10, height 8 with top 7, height
    // 9 gives bottoms 2 and -2, a union 12 rows high, and the second image starting at row 3.
    int bottom = std::min(a.top - a.height, b.top - b.height);
    u.width = right - u.left;
    u.height = u.top - bottom;
    u.coverage.assign(static_cast<std::size_t>(u.width) * u.height, 0);
    for (const GlyphImage* src : {&a, &b}) {
        int dx = src->left - u.left, dy = u.top - src->top;
        for (int y = 0; y < src->height; ++y) {
            for (int x = 0; x < src->width; ++x) {
                auto& d = u.coverage[static_cast<std::size_t>(y + dy) * u.width + x + dx];
                d = std::max(d, src->coverage[static_cast<std::size_t>(y) * src->width + x]);
            }
        }
    }
    return u;
}

}  // namespace

FontFace::FontFace() = default;

std::unique_ptr<FontFace> FontFace::load(FT_Library library, const std::string& path,
                                         std::string& error) {
    std::error_code ec;
    if (path.empty()) {
        error = "no font file named";
        return nullptr;
    }
    // The error_code overload keeps a file system error from throwing; it too ends up as "file not
    // found".
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "file not found";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_Error err = FT_New_Face(library, path.c_str(), 0, &face)) {
        error = describe(err);
        return nullptr;
    }
    // render() needs outlines and divides by the em size. Until `f` takes the face over below, a
    // failing path has to release it by hand.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        error = "not a scalable font";
        return nullptr;
    }
    if (!face->charmap) FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    auto f = std::unique_ptr<FontFace>(new FontFace());
    f->face_ = face;
    f->path_ = path;
    f->bold_ = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f->hasKerning_ = FT_HAS_KERNING(face);
    f->unitsPerEm_ = face->units_per_EM;
    f->ascender_ = face->ascender;
    f->descender_ = face->descender;
    // With an em of 1000 this gives 800 and -200.
    if (face->ascender <= face->descender) {  // no usable line metrics: typical proportions
        f->ascender_ = face->units_per_EM * 4 / 5;
        f->descender_ = -face->units_per_EM / 5;
    }
    // Never less than ascender to descender, so lines do not overlap when the font states a small
    // or zero height.
    f->lineHeight_ = std::max<int>(face->height, f->ascender_ - f->descender_);
    if (face->underline_thickness > 0) {
        f->underlinePosition_ = face->underline_position;
        f->underlineThickness_ = face->underline_thickness;
    } else {
        f->underlinePosition_ = -face->units_per_EM / 10;
        f->underlineThickness_ = face->units_per_EM / 20;
    }
    // -1 marks an advance not asked for yet; advance() fills it in.
    f->advance_.assign(static_cast<std::size_t>(std::max<FT_Long>(face->num_glyphs, 0)), -1);
    FT_Stroker_New(library, &f->stroker_);
    return f;
}

FontFace::~FontFace() {
    if (stroker_) FT_Stroker_Done(stroker_);
    if (face_) FT_Done_Face(face_);
}

std::uint32_t FontFace::glyphIndex(char32_t cp) {
    // Without a font the character code serves as its own glyph number. With one, a character the
    // font lacks gets 0, which is kept like any other answer.
    if (!face_) return cp;
    auto it = glyphIndex_.find(cp);
    if (it != glyphIndex_.end()) return it->second;
    std::uint32_t gi = FT_Get_Char_Index(face_, cp);
    glyphIndex_.emplace(cp, gi);
    return gi;
}

// In font units. Clamping to zero also keeps a stored advance from looking like the -1 that means
// unknown.
int FontFace::advance(std::uint32_t glyph) {
    if (!face_) return unitsPerEm_ / 2;
    if (glyph >= advance_.size()) return 0;
    int& a = advance_[glyph];
    if (a < 0) {
        FT_Fixed adv = 0;
        FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv);
        a = static_cast<int>(std::max<FT_Fixed>(adv, 0));
    }
    return a;
}

int FontFace::kerning(std::uint32_t left, std::uint32_t right) {
    // Glyph 0 stands for a missing character, so it has no pairs to adjust.
    if (!face_ || !hasKerning_ || left == 0 || right == 0) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &k) != 0) return 0;
    return static_cast<int>(k.x);
}

std::size_t FontFace::KeyHash::operator()(const Key& k) const {
    std::size_t h = k.glyph;
    // Multiplying between fields makes the order count, so the same numbers in different fields
    // generally hash apart.
    for (std::int32_t v : {k.size64, k.embolden64, k.stroke64, k.phase}) {
        h = h * 1000003u ^ static_cast<std::uint32_t>(v);
    }
    return h;
}

const GlyphImage& FontFace::image(std::uint32_t glyph, float pixelSize, float embolden,
                                  float stroke, int phase) {
    static const GlyphImage kEmpty;
    if (!face_) return kEmpty;
    // Sizes that round to the same 1/64 pixel share an image: 16.0 and 16.005 both become 1024.
    Key key{glyph, to26_6(pixelSize), to26_6(embolden), to26_6(stroke), phase};
    auto it = images_.find(key);
    if (it != images_.end()) return it->second;
    GlyphImage img = render(key);
    // The whole cache goes at once, which ends references returned earlier; a caller must be done
    // with an image before asking for the next. An image larger than the limit is still stored,
    // alone.
    if (imageBytes_ + img.coverage.size() > kMaxCachedBytes) {
        images_.clear();
        imageBytes_ = 0;
    }
    imageBytes_ += img.coverage.size() + sizeof(GlyphImage);
    return images_.emplace(key, std::move(img)).first->second;
}

GlyphImage FontFace::render(const Key& key) {
    // Unscaled, unhinted outlines scaled here by exactly pixelSize / em, so the ink lands
    // where the layout's font-unit arithmetic says it does at any size and pixel scale.
    if (FT_Load_Glyph(face_, key.glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
        return {};
    if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    FT_Glyph glyph = nullptr;
    // This takes a copy out of the face's glyph slot, which must be freed from here on;
    // renderOutline() does that.
    if (FT_Get_Glyph(face_->glyph, &glyph)) return {};
    FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;

    // Scaling comes before emboldening and stroking because their strengths are in 1/64 pixels,
    // not font units. At 16 pixels and an em of 2048, 1024 / 2048 is 0.5, or 32768 in 16.16, and a
    // full em becomes 1024, which is 16 pixels.
    double scale = key.size64 / static_cast<double>(unitsPerEm_);  // font units -> 26.6
    FT_Fixed s = static_cast<FT_Fixed>(std::llround(scale * 65536.0));
    FT_Matrix m{s, 0, 0, s};
    FT_Outline_Transform(&outline, &m);
    // Emboldening grows the outline rightwards and upwards by the strength; the advance grows
    // by the same amount in the layout.
    if (key.embolden64 > 0) FT_Outline_Embolden(&outline, key.embolden64);
    // A phase is a quarter pixel: 3 moves the outline by 48/64, or 0.75 pixels, to the right.
    if (key.phase) FT_Outline_Translate(&outline, key.phase * 16, 0);

    FT_Glyph strokeGlyph = nullptr;
    // Copied after emboldening and shifting so that stroke and fill line up. `stroke64` is the
    // radius, so the stroke reaches that far to each side of the contour.
    if (key.stroke64 > 0 && stroker_ && FT_Glyph_Copy(glyph, &strokeGlyph) == 0) {
        FT_Stroker_Set(stroker_, key.stroke64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                       0);
        // Success replaces the copy with its stroke; failure leaves it to be freed here, and the
        // glyph is drawn without an outline.
        if (FT_Glyph_Stroke(&strokeGlyph, stroker_, 1) != 0) {
            FT_Done_Glyph(strokeGlyph);
            strokeGlyph = nullptr;
        }
    }
    GlyphImage fill = renderOutline(glyph);
    if (!strokeGlyph) return fill;
    // The stroke is a ring around each contour; with the glyph itself it is the solid shape
    // the outline colour paints.
    return unite(renderOutline(strokeGlyph), fill);
}

}  // namespace engine
