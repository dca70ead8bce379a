#pragma once
// A picture (RGBA8, straight alpha) with a handle slot for the GPU renderer.
// Pictures come from the texture cache by file name. The cache reads only a file's header: the
// size is known at once (so layout, anchors and touch areas never wait), and the pixels are
// decoded the first time something asks for them, which for a picture waiting at scale 0 or
// hidden is when it first shows, and with the null renderer never. A picture of one colour
// (the asset generator writes those as a one-entry palette) is never decoded at all. A renderer
// that has its own copy may let the pixels of a file go again; they are decoded anew if asked for.
// A renderer may have a picture decoded ahead, on a worker thread, before a frame shows it (a
// popup waiting at scale 0, the next screen during a fade); the pixels are the same either way.
// A build without threads (the browser's) decodes on first use as before.
// A missing or undecodable picture logs one line naming it and yields a loud placeholder, so
// the game goes on.
//
// Each engine context has its own texture cache (textures are reference counted on its
// thread). Contexts that look in the same folders may share what they learnt of the files
// (PictureHeaders), so a fresh game finds every picture without reading a header again.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/io/image.h"

namespace engine {

struct PictureDecoding;  // a decode under way on the worker thread

class Texture : public Ref {
  public:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
            bool placeholder = false);
    // A picture file of a known size, decoded when its pixels are first asked for.
    Texture(std::string name, std::string path, int width, int height);
    // A picture file of one colour (straight alpha): never decoded; renderers draw the colour.
    Texture(std::string name, std::string path, int width, int height, Color4B flat);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Decodes a picture file on the first call (a file that fails then shows the placeholder
    // pattern at the picture's size).
    const std::vector<std::uint8_t>& pixels() const;
    bool isPlaceholder() const { return placeholder_; }
    // Every pixel is opaque by the file's type (known once the pixels are in).
    bool isOpaque() const { return opaque_; }
    // Every pixel is flatColour(); pixels() would only repeat it.
    bool isFlat() const { return flat_; }
    Color4B flatColour() const { return flatColour_; }
    // The pixels are in memory (a picture file's are not until asked for, nor once let go).
    bool hasPixels() const { return loaded_; }
    // Starts decoding a picture file's pixels on the worker thread, so that the first pixels()
    // call finds them ready or waits only for the rest of the work. Does nothing for pixels in
    // memory, a picture of one colour, one under way, or in a build without threads. With
    // `prepare` (run on the worker after decoding; a renderer premultiplies), the pixels are
    // the renderer's, handed out only by takePrepared(); pixels() decodes anew.
    void decodeAhead(std::function<void(Image&)> prepare = {}) const;
    // The prepared pixels of a decode started ahead, waited for if under way. nullopt when there
    // are none, the worker has not begun (the caller decodes as usual), or the file failed.
    std::optional<Image> takePrepared() const;
    bool decodingAhead() const { return ahead_ != nullptr; }
    // The decode started ahead has finished: taking its pixels does not wait.
    bool decodedAhead() const;
    // Lets the pixels of a picture file go (a renderer holds its own copy), or what is being
    // decoded ahead; no-op for pixels given in memory, which could not be made again.
    void releasePixels() const;
    // A picture file whose pixels are not in memory decodes straight into the caller's memory
    // (engine/io/image.h), keeping no copy; isOpaque() is known from begin() on. False when
    // there is no such file to decode or it fails (or is not of its header's size), or it is
    // being decoded ahead: pixels() then gives what to show, and says what went wrong.
    bool decodeInto(const RowTarget& target) const;
    // Alpha at a pixel (x right, y down from the top row); 0 outside the picture.
    std::uint8_t alphaAt(int x, int y) const;

    // Replaces the pixels (labels redraw their text); bumps the version so renderers re-upload.
    void replace(int width, int height, std::vector<std::uint8_t> rgba);
    std::uint64_t version() const { return version_; }

    // Held by the texture cache (found again by name): a renderer that sees only itself and
    // the cache holding a picture knows no screen shows it.
    bool isCached() const { return cached_; }

    // Renderer-owned data (e.g. an atlas slot). The renderer that set it frees it.
    mutable std::uint64_t rendererHandle = 0;
    mutable std::uint64_t rendererVersion = 0;

  private:
    void load() const;
    // Takes the pixels of the decode started ahead: ready, waited for, or decoded here if the
    // worker has not begun.
    void finishAhead() const;
    void install(std::optional<Image> image, std::string error) const;

    std::string name_;
    std::string path_;  // of a picture file decoded on demand; "" for pixels given in memory
    int width_, height_;
    mutable std::vector<std::uint8_t> rgba_;
    mutable bool loaded_ = true;
    mutable bool placeholder_;
    mutable bool opaque_ = false;
    mutable std::shared_ptr<PictureDecoding> ahead_;
    bool flat_ = false;
    Color4B flatColour_{};
    bool cached_ = false;
    friend class TextureCache;
    std::uint64_t version_ = 1;
};

// Loads pictures once by name (asset search paths) or by full path.
// Where each picture name was found and what its header says, for the texture caches of any
// number of contexts on any threads (it locks). Like a texture cache, it keeps a file as it was
// when first read; a name found nowhere is looked for again next time.
class PictureHeaders {
  public:
    struct Found {
        std::string path;
        ImageSize size;
    };
    // `key` names the folders searched and the name. What was found stays where it is for as
    // long as this object lives. find() gives nullptr for a key not kept yet; keep() keeps what
    // was found under it (or what another thread kept first) and gives it.
    const Found* find(const std::string& key);
    const Found* keep(const std::string& key, Found found);

  private:
    std::mutex mutex_;
    std::unordered_map<std::string, Found> found_;
};

class TextureCache {
  public:
    TextureCache();
    // The current engine context's cache (engine/context/context.h).
    static TextureCache& shared();
    // What this cache learns of picture files, shared with other caches; set before the first
    // get() (by default each cache has its own).
    void shareHeaders(std::shared_ptr<PictureHeaders> headers);

    // Never null: a missing picture gives the placeholder (and one log line per name).
    Texture* get(const std::string& fileOrPath);
    // The picture cached under a name, or nullptr; never loads.
    Texture* find(const std::string& name) const;
    // Caches pixels the caller decoded (a photo) under a name, replacing what was there, so
    // later get() calls by that name draw them without reading the file again.
    Texture* add(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
    // Forgets one picture (sprites that show it keep their own reference).
    void remove(const std::string& name);
    // A 1×1 white picture, used to draw colour layers.
    Texture* white();
    void clear();
    std::size_t size() const { return textures_.size(); }

  private:
    // About as many pictures as a screen and its popups show: the table grows to this without
    // being rehashed.
    static constexpr std::size_t kUsualPictures = 128;
    std::unordered_map<std::string, Ptr<Texture>> textures_;
    Ptr<Texture> white_;
    std::shared_ptr<PictureHeaders> headers_;
    std::string headerKey_;  // room for the key of the next picture looked up in headers_
};

}  // namespace engine
