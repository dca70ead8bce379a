#pragma once
// The fonts in use: one face per font file, shared by layout and rasterising, each with its
// rendered glyphs per size.
//
// A font that cannot be used (missing file, not a font) is reported once in one log line naming
// the file; text in it is then drawn with the fallback font, or, without one, measured with a
// fixed advance of half an em per character and not drawn at all. Nothing throws.
//
// Every call takes the cache's lock, so separate threads may lay out and rasterise text at the
// same time; they simply take turns.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class FontCache {
  public:
    // Turns the font name a style gives into a file path (e.g. searches the asset folders).
    using Resolver = std::function<std::string(const std::string& name)>;
    using LogSink = std::function<void(const std::string& line)>;

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The cache behind layoutText and rasterizeText when no cache is given: the current engine
    // context's (engine/context/context.h). Each context makes its own on first use, unless it
    // is given one to share with setShared() (the cache locks, so contexts on several threads
    // may share it).
    static FontCache& shared();
    static void setShared(std::shared_ptr<FontCache> cache);

    // Default: the name is the path.
    void setResolver(Resolver resolver);
    // A font (name, resolved like any other) used in place of one that cannot be loaded.
    void setFallbackFont(std::string name);
    // Default: one line on standard error.
    void setLogSink(LogSink sink);

    // True when the name resolves to a font file that loads (the fallback does not count).
    bool hasFont(const std::string& name);
    // Forgets every face and rendered glyph, and which fonts failed (they are tried again).
    void clear();

  private:
    friend struct FontCacheAccess;  // layout and rasteriser reach the faces through it
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
