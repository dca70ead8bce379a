/*
 * Implements the cairo-backed canvas and its PNG and JPEG writers, along with the colour
 * arithmetic, seeded random numbers and font cache that drawing relies on. Shape helpers only
 * extend the current path, flipping y on the way; a fill or stroke then consumes it, unless the
 * keep variant is used. Text takes its face from one shared table, whose paths must be registered
 * before a face is first needed. Both writers flush the surface and unpack cairo's premultiplied
 * 32-bit pixels, and the PNG writer picks its format from what it finds in them.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <vector>

namespace art {

// Splits 0xRRGGBB into fractions: 0x3a7bd5 gives 58/255, 123/255 and 213/255. Bits above the
// lowest 24 are ignored; opacity comes only from a.
Rgb hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}
// Interpolates alpha along with the colour. t is not clamped: 0 yields x, 1 yields y, and values
// outside that range overshoot.
Rgb mix(Rgb x, Rgb y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}
// The white target carries c's own alpha, so transparency is unchanged whatever t is; darker does
// the same with black.
Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}

// The additions and multiplications rely on unsigned 64-bit wraparound. Altering a constant
// changes every picture that draws random numbers.
uint64_t Rng::next() {
    // splitmix64: tiny, fast and identical on every platform.
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
    // result is 1 - 2^-53, so 1 itself is never returned.
    return (next() >> 11) * (1.0 / 9007199254740992.0);
}
double Rng::range(double a, double b) {
    return a + (b - a) * uniform();
}
// n must be positive, because a remainder by zero is undefined. The result depends on the low bits
// of next().
int Rng::pick(int n) {
    return static_cast<int>(next() % static_cast<uint64_t>(n));
}

// ---- fonts -------------------------------------------------------------------------------

namespace {
// files and faces are both indexed by the Face value. A null face means not loaded yet. The mutex
// guards the lazy loading in fontFace, not the paths, so those should be set before drawing
// starts.
struct FontSet {
    std::array<std::string, 4> files;
    std::array<cairo_font_face_t*, 4> faces{};
    FT_Library lib = nullptr;
    std::mutex mu;
};
FontSet& fonts() {
    static FontSet set;  // reachable for the whole run; cairo keeps its own caches
    return set;
}
}  // namespace

// Has no effect on a face that has already been used, since fontFace keeps the first one it loads.
void setFontFile(Face face, const std::string& path) {
    fonts().files[static_cast<int>(face)] = path;
}
const std::string& fontFile(Face face) {
    return fonts().files[static_cast<int>(face)];
}

// Loads a face on first request and returns the cached one afterwards. The pointer stays owned by
// the table, so callers must not destroy it.
static cairo_font_face_t* fontFace(Face face) {
    FontSet& f = fonts();
    std::lock_guard<std::mutex> lock(f.mu);
    int i = static_cast<int>(face);
    if (!f.faces[i]) {
        if (!f.lib) FT_Init_FreeType(&f.lib);
        FT_Face ft = nullptr;
        // An empty path is treated like a failed load. The substitute goes into the same cache
        // slot, so the message appears once per face and not for every piece of text.
        if (f.files[i].empty() || FT_New_Face(f.lib, f.files[i].c_str(), 0, &ft) != 0) {
            std::fprintf(stderr, "assetgen: cannot load font '%s'\n", f.files[i].c_str());
            f.faces[i] = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                    CAIRO_FONT_WEIGHT_BOLD);
        } else {
            // Cairo does not take ownership of ft, which must outlive the cairo face; it is
            // therefore deliberately left open here.
            f.faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
        }
    }
    return f.faces[i];
}

// ---- canvas ------------------------------------------------------------------------------

Canvas::Canvas(int w, int h)
    : w_(w),
      h_(h),
      surf_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surf_)) {
    // cr_ could be created from surf_ because members are initialised in declaration order and the
    // class lists surf_ first. Swapping them there would break this.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surf_);
}

void Canvas::setColor(Rgb c) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
}

// The radius is capped at half the shorter side, so a 20 x 10 rectangle asked for r = 8 gets 5.
// Cairo joins the four corner arcs with straight edges. Starting a new sub-path avoids a stray
// line from the previous point and lets shapes be combined.
void Canvas::roundRect(double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    double top = Y(y + h), bottom = Y(y);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, bottom - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double r) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, Y(cy), r, 0, 2 * M_PI);
    cairo_close_path(cr_);
}

// Scales a unit circle. Cairo stores path points already transformed, so the shape survives the
// restore while a later stroke keeps an even width. Neither radius may be 0, as cairo rejects a
// matrix it cannot invert.
void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, Y(cy));
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void Canvas::fill(Rgb c) {
    setColor(c);
    cairo_fill(cr_);
}
void Canvas::fillKeep(Rgb c) {
    setColor(c);
    cairo_fill_preserve(cr_);
}
void Canvas::stroke(Rgb c, double width) {
    setColor(c);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}
void Canvas::strokeKeep(Rgb c, double width) {
    setColor(c);
    cairo_set_line_width(cr_, width);
    cairo_stroke_preserve(cr_);
}

// The gradient is placed by y0 and y1, not by the shape; beyond them the end colours continue. The
// context holds its own reference to the pattern, so it can be released right after the fill.
void Canvas::fillVertical(Rgb bottom, Rgb top, double y0, double y1, bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, Y(y0), 0, Y(y1));
    cairo_pattern_add_color_stop_rgba(p, 0, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_pattern_add_color_stop_rgba(p, 1, top.r, top.g, top.b, top.a);
    cairo_set_source(cr_, p);
    keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::fillRadial(Rgb inner, Rgb outer, double cx, double cy, double r, bool keep) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, Y(cy), 0, cx, Y(cy), r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr_, p);
    keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

// Paints six copies of the path, widest first, each with a sixth of alpha. A spread of 12 grows
// them by 12, 10, 8, 6, 4 and 2, so the overlap thickens inwards. Layers blend rather than add:
// well inside the edge, alpha 0.6 builds up to 1 - 0.9^6, about 0.47.
void Canvas::shadowOfPath(double dx, double dy, double spread, double alpha) {
    cairo_path_t* path = cairo_copy_path(cr_);
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        double k = spread * i / steps;
        cairo_save(cr_);
        cairo_new_path(cr_);
        // dy is y-up, hence the sign. The shift must come before the path is appended, because it
        // does not move points already in the path.
        cairo_translate(cr_, dx, -dy);
        cairo_append_path(cr_, path);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr_, 0, 0, 0, alpha / steps);
        cairo_set_line_width(cr_, 2 * k);
        cairo_stroke_preserve(cr_);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
    // Cairo's save and restore do not cover the path, so it is put back here for the caller to
    // fill next.
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

void Canvas::glossyPlate(double x, double y, double w, double h, double r, Rgb base, double rim,
                         Rgb rimColor) {
    // Alpha 0 is the default and means "derive the rim from base", so a fully transparent rim
    // cannot be requested.
    if (rimColor.a == 0) rimColor = darker(base, 0.45);
    roundRect(x, y, w, h, r);
    fillVertical(darker(rimColor, 0.1), lighter(rimColor, 0.1), y, y + h);
    roundRect(x + rim, y + rim, w - 2 * rim, h - 2 * rim, std::max(2.0, r - rim));
    fillVertical(darker(base, 0.25), lighter(base, 0.2), y + rim, y + h - rim);
    // Highlight: a lighter cap over the upper half.
    double hx = x + rim + 4, hw = w - 2 * rim - 8;
    double hy = y + h * 0.52, hh = h * 0.48 - rim - 3;
    // With h = 100 and rim = 6 the cap starts at 52 and is 39 high, ending 3 below the body's top
    // edge at 94. On small plates the height drops to 2 or less, and the cap is left out.
    if (hh > 2 && hw > 2) {
        roundRect(hx, hy, hw, hh, std::max(2.0, r - rim - 4));
        fillVertical({1, 1, 1, 0.08}, {1, 1, 1, 0.45}, hy, hy + hh);
    }
}

// Returns the widest line's advance, which includes side spacing, whereas text centres on ink. An
// empty string gives 0.
double Canvas::textWidth(const std::string& s, Face face, double size) {
    cairo_save(cr_);
    cairo_set_font_face(cr_, fontFace(face));
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    double best = 0;
    std::stringstream in(s);
    std::string line;
    while (std::getline(in, line)) {
        cairo_text_extents(cr_, line.c_str(), &e);
        best = std::max(best, e.x_advance);
    }
    cairo_restore(cr_);
    return best;
}

void Canvas::text(const std::string& s, double cx, double cy, const TextStyle& st) {
    double size = st.size;
    if (st.maxWidth > 0) {
        double w = textWidth(s, st.face, size);
        // Only ever shrinks: size 60 measuring 300 against a limit of 240 becomes 48. The outline
        // width is neither measured nor scaled.
        if (w > st.maxWidth) size *= st.maxWidth / w;
    }
    std::vector<std::string> lines;
    {
        std::stringstream in(s);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    cairo_save(cr_);
    cairo_translate(cr_, cx, Y(cy));
    // Negated because positive cairo angles turn clockwise on screen. The translation comes first,
    // so the text turns about (cx, cy).
    cairo_rotate(cr_, -st.rotate * M_PI / 180.0);
    cairo_set_font_face(cr_, fontFace(st.face));
    cairo_set_font_size(cr_, size);
    cairo_new_path(cr_);
    // Lines are centred one by one on their ink; the block is centred on the middle line.
    const double lineStep = size * 1.05;
    // Three lines at size 60 step by 63, so first is 63 and the lines sit at -63, 0 and 63 around
    // the centre.
    const double first = (lines.size() - 1) * lineStep / 2;
    // Cap height of the face gives a steady vertical centre whatever the letters.
    cairo_text_extents_t cap;
    cairo_text_extents(cr_, "H", &cap);
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, lines[i].c_str(), &e);
        double bx = -(e.x_bearing + e.width / 2);
        double by = -(cap.y_bearing + cap.height / 2) - first + i * lineStep;
        cairo_move_to(cr_, bx, by);
        cairo_text_path(cr_, lines[i].c_str());
    }
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    if (st.shadow.a > 0) {
        cairo_save(cr_);
        cairo_translate(cr_, st.shadowOffset, st.shadowOffset);
        setColor(st.shadow);
        cairo_set_line_width(cr_, 2 * st.outlineWidth);
        if (st.outlineWidth > 0) cairo_stroke_preserve(cr_);
        cairo_fill_preserve(cr_);
        cairo_restore(cr_);
    }
    // Half of a stroke falls inside the glyph and is covered by the fill painted next, so the line
    // is doubled to leave outlineWidth visible outside.
    if (st.outlineWidth > 0) {
        setColor(st.outline);
        cairo_set_line_width(cr_, 2 * st.outlineWidth);
        cairo_stroke_preserve(cr_);
    }
    if (st.fillTop.a > 0) {
        double top = -size * 0.75 - first, bottom = size * 0.05 + first;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, bottom, 0, top);
        cairo_pattern_add_color_stop_rgba(p, 0, st.fill.r, st.fill.g, st.fill.b, st.fill.a);
        cairo_pattern_add_color_stop_rgba(p, 1, st.fillTop.r, st.fillTop.g, st.fillTop.b,
                                          st.fillTop.a);
        cairo_set_source(cr_, p);
        cairo_fill(cr_);
        cairo_pattern_destroy(p);
    } else {
        setColor(st.fill);
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

// Edits pixels directly, so the surface is flushed first and marked dirty afterwards to keep cairo
// in step. Transparent pixels consume no random number, which makes the pattern depend on the
// picture's coverage as well as on the seed.
void Canvas::grain(uint64_t seed, double amount, bool mono) {
    cairo_surface_flush(surf_);
    unsigned char* data = cairo_image_surface_get_data(surf_);
    int stride = cairo_image_surface_get_stride(surf_);
    Rng rng(seed);
    for (int y = 0; y < h_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w_; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a == 0) continue;
            uint64_t r = rng.next();
            // Maps 16 random bits to -1..1 and scales by amount and alpha, since the channels are
            // premultiplied. With amount 0.05 an opaque pixel shifts by at most 12.
            int d0 = static_cast<int>((static_cast<double>(r & 0xffff) / 65535.0 - 0.5) * 2 *
                                      amount * a);
            int d[3] = {d0, d0, d0};
            if (!mono) {
                // Green and blue use other bits of the same number, so both modes advance the
                // generator equally.
                d[1] = static_cast<int>(((r >> 16 & 0xffff) / 65535.0 - 0.5) * 2 * amount * a);
                d[2] = static_cast<int>(((r >> 32 & 0xffff) / 65535.0 - 0.5) * 2 * amount * a);
            }
            uint32_t out = a << 24;
            for (int c = 0; c < 3; ++c) {
                int v = static_cast<int>((p >> (16 - 8 * c)) & 255) + d[c];
                v = std::clamp(v, 0, static_cast<int>(a));  // premultiplied: stay below alpha
                out |= static_cast<uint32_t>(v) << (16 - 8 * c);
            }
            row[x] = out;
        }
    }
    cairo_surface_mark_dirty(surf_);
}

// The picture in the smallest form that holds it exactly, so the game knows from the header
// what it need not do: one colour as a one-entry palette (drawn as a colour, never decoded),
// no transparency as RGB (uploaded without premultiplying, a quarter less to inflate),
// anything else as RGBA. Pixels are un-premultiplied with rounding, as before.
namespace {

// An 8-bit RGB or RGBA PNG (marked sRGB, as libpng's simple writer marks it) whose rows are
// filtered only by None, Sub or Up: the same pixels, a file within a few percent of the size,
// and noticeably quicker to decode than with Average and Paeth, whose rows undo byte by byte.
// The game decodes its first screen's pictures while the player waits.
bool writeFastPng(const std::string& path, int w, int h, int channels, const std::uint8_t* rows) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // libpng signals an error by jumping back here with a non-zero value, which leads to the else
    // branch. Both outcomes then share the clean-up below.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        const std::size_t stride = static_cast<std::size_t>(w) * static_cast<std::size_t>(channels);
        for (int y = 0; y < h; ++y)
            png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
        png_write_end(png, info);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands first so that the file is closed even when ok is false. Its result matters,
    // because buffered data may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool Canvas::savePng(const std::string& path) const {
    cairo_surface_flush(surf_);
    const unsigned char* data = cairo_image_surface_get_data(surf_);
    const int stride = cairo_image_surface_get_stride(surf_);
    const std::size_t n = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_);
    std::vector<std::uint8_t> rgba(n * 4);
    bool opaque = true, flat = true;
    for (int y = 0; y < h_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* out = &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) * 4];
        for (int x = 0; x < w_; ++x, out += 4) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Avoids dividing by zero and gives all fully transparent pixels the same bytes, so an
            // empty picture counts as flat.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
            } else {
                // Adding a / 2 rounds to nearest: a stored 50 at alpha 128 gives 12814 / 128 =
                // 100, where plain division would give 99.
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<std::uint8_t>((((p >> (16 - 8 * c)) & 255) * 255 + a / 2) / a);
                out[3] = static_cast<std::uint8_t>(a);
            }
            opaque = opaque && a == 255;
            flat = flat && std::equal(out, out + 4, rgba.data());
        }
    }
    // Tested before opaque, since a single-colour picture may be both. The first pixel in rgba
    // doubles as the one palette entry, and every index is 0.
    if (flat) {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(w_);
        png.height = static_cast<png_uint_32>(h_);
        png.format = PNG_FORMAT_RGBA_COLORMAP;
        png.colormap_entries = 1;
        std::vector<std::uint8_t> indices(n, 0);
        const int ok = png_image_write_to_file(&png, path.c_str(), 0, indices.data(), 0, rgba.data());
        png_image_free(&png);
        return ok != 0;
    }
    if (opaque) {  // rows of RGB in place
        // Going forwards is what makes this work in place: pixel 2 moves from bytes 8-10 to 6-8,
        // behind anything still unread.
        for (std::size_t i = 0; i < n; ++i) std::copy_n(&rgba[i * 4], 3, &rgba[i * 3]);
    }
    return writeFastPng(path, w_, h_, opaque ? 3 : 4, rgba.data());
}

bool Canvas::saveJpeg(const std::string& path, int quality) const {
    cairo_surface_flush(surf_);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler must be in place before the compressor is created, as creation can already
    // report through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(w_);
    c.image_height = static_cast<JDIMENSION>(h_);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above, and they reset the quantisation tables,
    // so the quality has to be applied afterwards.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    const unsigned char* data = cairo_image_surface_get_data(surf_);
    int stride = cairo_image_surface_get_stride(surf_);
    std::vector<unsigned char> row(static_cast<size_t>(w_) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop; the one row buffer
    // is reused for each line.
    while (c.next_scanline < c.image_height) {
        auto* src = reinterpret_cast<const uint32_t*>(data + c.next_scanline * stride);
        for (int x = 0; x < w_; ++x) {
            // Backgrounds are opaque, so premultiplied and straight colour agree.
            row[x * 3 + 0] = (src[x] >> 16) & 255;
            row[x * 3 + 1] = (src[x] >> 8) & 255;
            row[x * 3 + 2] = src[x] & 255;
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    // Writes out the remaining data and the end marker, so it has to run before the file is
    // closed.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

}  // namespace art
