#pragma once
// A picture in memory (RGBA8, straight alpha) with a handle slot for the GPU renderer.
// Pictures come from the texture cache by file name; a missing or undecodable picture logs
// one line naming it and yields a loud placeholder, so the game goes on.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Texture : public Ref {
  public:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
            bool placeholder = false);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }
    bool isPlaceholder() const { return placeholder_; }
    // Alpha at a pixel (x right, y down from the top row); 0 outside the picture.
    std::uint8_t alphaAt(int x, int y) const;

    // Replaces the pixels (labels redraw their text); bumps the version so renderers re-upload.
    void replace(int width, int height, std::vector<std::uint8_t> rgba);
    std::uint64_t version() const { return version_; }

    // Renderer-owned data (e.g. an atlas slot). The renderer that set it frees it.
    mutable std::uintptr_t rendererHandle = 0;
    mutable std::uint64_t rendererVersion = 0;

  private:
    std::string name_;
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
    bool placeholder_;
    std::uint64_t version_ = 1;
};

// Loads pictures once by name (asset search paths) or by full path.
class TextureCache {
  public:
    static TextureCache& shared();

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
    std::unordered_map<std::string, Ptr<Texture>> textures_;
    Ptr<Texture> white_;
};

}  // namespace engine
