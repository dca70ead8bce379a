#include "engine/text/font_cache.h"

#include <iostream>
#include <map>
#include <mutex>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/context/internal/services.h"
#include "engine/text/font_face.h"
#include "engine/text/text_layout.h"

namespace engine {

struct FontCache::Impl {
    std::mutex mutex;
    FT_Library library = nullptr;
    Resolver resolver;
    LogSink log;
    std::string fallbackName;
    // By resolved path; null marks a file that failed to load (and was reported).
    std::map<std::string, std::unique_ptr<FontFace>> faces;
    // Handed out when neither the wanted font nor the fallback loads. It holds no FreeType face,
    // so FontFace answers for it with fixed advances and empty images.
    FontFace standIn;

    // Resolved paths by name: a resolver may search folders, and layout asks on every call.
    std::unordered_map<std::string, std::string> resolved;

    // Layouts made, by text and style (see FontCacheAccess); started over when full.
    static constexpr std::size_t kKeptLayouts = 4096;
    std::unordered_map<std::string, TextLayout> layouts;

    // The reference stays good while other names are added, because an unordered_map does not move
    // its elements; face() relies on that when fallbackFace() resolves a second name. The resolver
    // runs with the mutex held, so it must not call back into this cache.
    const std::string& resolve(const std::string& name) {
        auto it = resolved.find(name);
        if (it == resolved.end())
            it = resolved.emplace(name, resolver ? resolver(name) : name).first;
        return it->second;
    }

    void report(const std::string& line) const {
        if (log) {
            log(line);
        } else {
            std::cerr << line << '\n';
        }
    }

    // The face for a resolved path, or null; `fresh` says this call found out it fails.
    FontFace* find(const std::string& path, bool& fresh, std::string& error) {
        fresh = false;
        auto it = faces.find(path);
        if (it != faces.end()) return it->second.get();
        std::unique_ptr<FontFace> face = library ? FontFace::load(library, path, error) : nullptr;
        if (!library) error = "font library unavailable";
        // Taken before the move below empties `face`. A failure is stored as null, so later
        // lookups of the path return at the map hit with `fresh` false, and nothing is reported
        // again.
        fresh = face == nullptr;
        return faces.emplace(path, std::move(face)).first->second.get();
    }

    // The fallback font's face, or null when there is none or it does not load.
    FontFace* fallbackFace() {
        if (fallbackName.empty()) return nullptr;
        const std::string& path = resolve(fallbackName);
        bool fresh = false;
        std::string error;
        FontFace* f = find(path, fresh, error);
        if (fresh) report("text: cannot load fallback font \"" + path + "\": " + error);
        return f;
    }

    FontFace& face(const std::string& name) {
        const std::string& path = resolve(name);
        bool fresh = false;
        std::string error;
        if (FontFace* f = find(path, fresh, error)) return *f;

        // Looked up before reporting, so the line can name the substitute. If `name` is itself the
        // broken fallback, its null is already in `faces`, fallbackFace() stays quiet and one line
        // is logged instead of two.
        FontFace* fallback = fallbackFace();
        if (fresh) {
            std::string shown =
                path == name ? "\"" + path + "\"" : "\"" + name + "\" (\"" + path + "\")";
            report("text: cannot load font " + shown + ": " + error + "; " +
                   (fallback ? "using \"" + fallback->path() + "\" instead"
                             : "measuring it with fixed advances and drawing no glyphs"));
        }
        return fallback ? *fallback : standIn;
    }
};

FontCache::FontCache() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

FontCache::~FontCache() {
    // FT_Done_FreeType() also frees the library's faces, so a FontFace destroyed after it would
    // release its handle a second time.
    impl_->faces.clear();
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

namespace {
// The context keeps a handle: several contexts may share one cache.
struct SharedFonts {
    std::shared_ptr<FontCache> cache = std::make_shared<FontCache>();
};
SharedFonts& contextFonts() {
    return detail::currentService<SharedFonts>(detail::Service::Fonts);
}
}  // namespace

FontCache& FontCache::shared() {
    return *contextFonts().cache;
}

void FontCache::setShared(std::shared_ptr<FontCache> cache) {
    if (cache) contextFonts().cache = std::move(cache);
}

void FontCache::setResolver(Resolver resolver) {
    std::lock_guard g(impl_->mutex);
    impl_->resolver = std::move(resolver);
    // Names may now lead to other files. Faces are keyed by path and stay valid.
    impl_->resolved.clear();
    impl_->layouts.clear();
}

void FontCache::setFallbackFont(std::string name) {
    std::lock_guard g(impl_->mutex);
    impl_->fallbackName = std::move(name);
    // Kept layouts may have been measured with the previous fallback.
    impl_->layouts.clear();
}

void FontCache::setLogSink(LogSink sink) {
    std::lock_guard g(impl_->mutex);
    impl_->log = std::move(sink);
}

bool FontCache::hasFont(const std::string& name) {
    std::lock_guard g(impl_->mutex);
    bool fresh = false;
    std::string error;
    std::string path = impl_->resolve(name);
    FontFace* f = impl_->find(path, fresh, error);
    if (fresh) impl_->report("text: cannot load font \"" + path + "\": " + error);
    return f != nullptr;
}

void FontCache::clear() {
    std::lock_guard g(impl_->mutex);
    // Ends the life of references obtained from face().
    impl_->faces.clear();
    impl_->resolved.clear();
    impl_->layouts.clear();
}

std::unique_lock<std::mutex> FontCacheAccess::lock(FontCache& cache) {
    return std::unique_lock(cache.impl_->mutex);
}

FontFace& FontCacheAccess::face(FontCache& cache, const std::string& name) {
    return cache.impl_->face(name);
}

FontFace* FontCacheAccess::fallback(FontCache& cache) {
    return cache.impl_->fallbackFace();
}

void FontCacheAccess::report(FontCache& cache, const std::string& line) {
    cache.impl_->report(line);
}

const TextLayout* FontCacheAccess::keptLayout(FontCache& cache, const std::string& key) {
    auto& kept = cache.impl_->layouts;
    auto it = kept.find(key);
    return it == kept.end() ? nullptr : &it->second;
}

void FontCacheAccess::keepLayout(FontCache& cache, std::string key, const TextLayout& layout) {
    auto& kept = cache.impl_->layouts;
    // Starting over at 4096 entries bounds the memory without tracking use, but it ends pointers
    // obtained from keptLayout(). The emplace below leaves an entry already kept under the key as
    // it is.
    if (kept.size() >= FontCache::Impl::kKeptLayouts) kept.clear();
    kept.emplace(std::move(key), layout);
}

}  // namespace engine
