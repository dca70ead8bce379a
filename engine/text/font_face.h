#pragma once
// One loaded font file: metrics and advances in font units for layout, and a cache of rendered
// glyph coverage per size for the rasteriser. Used inside the text module only; the font cache
// owns every face and guards it with its lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace engine {

class FontCache;
class FontFace;
struct TextLayout;

// The text module's way into a font cache. face() and report() need the lock held; a face
// lives until the cache is cleared or destroyed.
struct FontCacheAccess {
    static std::unique_lock<std::mutex> lock(FontCache& cache);
    // The face for a font name (resolved, loaded on first use, or the fallback / stand-in).
    static FontFace& face(FontCache& cache, const std::string& name);
    // The fallback font's face, for characters the face lacks; null when there is none.
    static FontFace* fallback(FontCache& cache);
    // One line to the cache's log.
    static void report(FontCache& cache, const std::string& line);
    // Layouts already made, by a key naming the text and every style field layout reads (the
    // same screens are built again and again with the same texts). Null when not kept; both
    // need the lock held. Forgotten whenever the faces or the fallback change.
    static const TextLayout* keptLayout(FontCache& cache, const std::string& key);
    static void keepLayout(FontCache& cache, std::string key, const TextLayout& layout);
};

// Coverage of one glyph, rows top to bottom, placed relative to its pen position.
struct GlyphImage {
    int left = 0;  // columns from the pen position to the first column
    int top = 0;   // rows from the baseline up to the first row
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

class FontFace {
  public:
    // The stand-in for a font that could not be loaded: every character advances half an em
    // and nothing is drawn, so a label still has a sensible size.
    FontFace();
    // Loads a scalable face; on failure returns null and says why in `error`.
    static std::unique_ptr<FontFace> load(FT_LibraryRec_* library, const std::string& path,
                                          std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool drawable() const { return face_ != nullptr; }
    const std::string& path() const { return path_; }
    bool isBold() const { return bold_; }

    // Vertical metrics in font units; descender is negative (below the baseline).
    int unitsPerEm() const { return unitsPerEm_; }
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    int lineHeight() const { return lineHeight_; }
    int underlinePosition() const { return underlinePosition_; }  // centre of the stroke
    int underlineThickness() const { return underlineThickness_; }

    std::uint32_t glyphIndex(char32_t cp);
    int advance(std::uint32_t glyph);  // font units, unhinted
    int kerning(std::uint32_t left, std::uint32_t right);

    // The glyph scaled so one em is `pixelSize` pixels, widened by `embolden` pixels, moved right
    // by phase/4 of a pixel; with stroke > 0, the glyph together with a stroke of that radius
    // around it. The reference stays valid until the next call.
    const GlyphImage& image(std::uint32_t glyph, float pixelSize, float embolden, float stroke,
                            int phase);

  private:
    struct Key {
        std::uint32_t glyph;
        std::int32_t size64, embolden64, stroke64;
        std::int32_t phase;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    GlyphImage render(const Key& key);

    FT_FaceRec_* face_ = nullptr;
    FT_StrokerRec_* stroker_ = nullptr;
    std::string path_;
    bool bold_ = false;
    bool hasKerning_ = false;
    int unitsPerEm_ = 1000, ascender_ = 800, descender_ = -200, lineHeight_ = 1200;
    int underlinePosition_ = -100, underlineThickness_ = 50;
    std::unordered_map<char32_t, std::uint32_t> glyphIndex_;
    std::vector<int> advance_;  // by glyph index, -1 until asked
    std::unordered_map<Key, GlyphImage, KeyHash> images_;
    std::size_t imageBytes_ = 0;
};

}  // namespace engine
