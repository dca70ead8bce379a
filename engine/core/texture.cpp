#include "engine/core/texture.h"

#include <cstdio>

#include "engine/context/internal/services.h"
#include "engine/io/file_utils.h"
#include "engine/io/image.h"

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                 bool placeholder)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      rgba_(std::move(rgba)),
      placeholder_(placeholder) {}

Texture::Texture(std::string name, std::string path, int width, int height)
    : name_(std::move(name)),
      path_(std::move(path)),
      width_(width),
      height_(height),
      loaded_(false),
      placeholder_(false) {}

Texture::Texture(std::string name, std::string path, int width, int height, Color4B flat)
    : Texture(std::move(name), std::move(path), width, height) {
    flat_ = true;
    flatColour_ = flat;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!loaded_) load();
    return rgba_;
}

void Texture::load() const {
    loaded_ = true;
    if (flat_) {
        const Color4B c = flatColour_;
        rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
        for (std::size_t i = 0; i < rgba_.size(); i += 4) {
            rgba_[i] = c.r;
            rgba_[i + 1] = c.g;
            rgba_[i + 2] = c.b;
            rgba_[i + 3] = c.a;
        }
        opaque_ = c.a == 255;
        return;
    }
    std::string error;
    std::optional<Image> image = decodeImageFile(path_, ImageLimits{}, &error);
    if (image && (image->width != width_ || image->height != height_)) {
        error = path_ + ": decodes to " + std::to_string(image->width) + "x" +
                std::to_string(image->height) + ", not the " + std::to_string(width_) + "x" +
                std::to_string(height_) + " of its header";
        image.reset();
    }
    if (image) {
        rgba_ = std::move(image->rgba);
        opaque_ = image->opaque;
        return;
    }
    if (!placeholder_)  // said once, not again when the pixels are asked for anew
        std::fprintf(stderr, "[picture] cannot load \"%s\": %s; showing a placeholder\n",
                     name_.c_str(), error.c_str());
    rgba_ = makePlaceholder(width_, height_).rgba;
    placeholder_ = true;
    opaque_ = false;
}

bool Texture::decodeInto(const RowTarget& target) const {
    if (loaded_ || flat_ || path_.empty()) return false;
    RowTarget mine = target;
    mine.begin = [&](int width, int height, bool opaque) {
        if (width != width_ || height != height_) return false;
        opaque_ = opaque;
        return !target.begin || target.begin(width, height, opaque);
    };
    return decodeImageFileInto(path_, mine, ImageLimits{}, nullptr);
}

void Texture::releasePixels() const {
    if (path_.empty() || !loaded_) return;
    std::vector<std::uint8_t>().swap(rgba_);
    loaded_ = false;
}

std::uint8_t Texture::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (flat_) return flatColour_.a;
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x)) *
                        4 +
                    3;
    const std::vector<std::uint8_t>& px = pixels();
    return i < px.size() ? px[i] : 0;
}

void Texture::replace(int width, int height, std::vector<std::uint8_t> rgba) {
    path_.clear();  // these pixels are the picture now
    loaded_ = true;
    flat_ = false;
    placeholder_ = false;
    opaque_ = false;
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
    ++version_;
}

std::optional<PictureHeaders::Found> PictureHeaders::get(
    const std::string& key, const std::function<std::optional<Found>()>& probe) {
    {
        std::lock_guard lock(mutex_);
        auto it = found_.find(key);
        if (it != found_.end()) return it->second;
    }
    // Read outside the lock: two threads may read one header at once; both read the same.
    std::optional<Found> f = probe();
    if (!f) return f;
    std::lock_guard lock(mutex_);
    return found_.try_emplace(key, std::move(*f)).first->second;
}

TextureCache::TextureCache() : headers_(std::make_shared<PictureHeaders>()) {}

void TextureCache::shareHeaders(std::shared_ptr<PictureHeaders> headers) {
    if (headers) headers_ = std::move(headers);
}

TextureCache& TextureCache::shared() {
    return detail::currentService<TextureCache>(detail::Service::Textures);
}

Texture* TextureCache::get(const std::string& fileOrPath) {
    auto found = textures_.find(fileOrPath);
    if (found != textures_.end()) return found->second.get();

    // Known under the folders searched and the name: a cache that looks in the same folders
    // finds the same file.
    FileUtils& files = FileUtils::shared();
    std::string key;
    if (fileOrPath.empty() || fileOrPath.front() != '/') key = files.searchPathsKey();
    key += fileOrPath;
    std::string error;
    std::optional<PictureHeaders::Found> file = headers_->get(key, [&] {
        std::optional<PictureHeaders::Found> f;
        std::string path = files.fullPathFor(fileOrPath);
        if (path.empty()) {
            error = "not found in the asset folders";
        } else if (auto size = probeImageFile(path, ImageLimits{}, &error)) {
            f = PictureHeaders::Found{path, *size};
        }
        return f;
    });
    std::string path = file ? file->path : std::string();
    std::optional<ImageSize> size;
    if (file) size = file->size;
    Texture* texture;
    if (size && size->flat) {
        const std::uint8_t* c = size->colour;
        texture =
            new Texture(fileOrPath, path, size->width, size->height, {c[0], c[1], c[2], c[3]});
    } else if (size) {
        texture = new Texture(fileOrPath, path, size->width, size->height);
    } else {
        std::fprintf(stderr, "[picture] cannot load \"%s\": %s; showing a placeholder\n",
                     fileOrPath.c_str(), error.c_str());
        Image ph = makePlaceholder(64, 64);
        texture = new Texture(fileOrPath, ph.width, ph.height, std::move(ph.rgba), true);
    }
    texture->cached_ = true;
    textures_.emplace(fileOrPath, Ptr<Texture>(texture));
    texture->release();  // the cache's Ptr holds it now
    return texture;
}

Texture* TextureCache::find(const std::string& name) const {
    auto found = textures_.find(name);
    return found == textures_.end() ? nullptr : found->second.get();
}

Texture* TextureCache::add(const std::string& name, int width, int height,
                           std::vector<std::uint8_t> rgba) {
    auto* texture = new Texture(name, width, height, std::move(rgba));
    texture->cached_ = true;
    if (auto old = textures_.find(name); old != textures_.end()) old->second->cached_ = false;
    textures_.insert_or_assign(name, Ptr<Texture>(texture));
    texture->release();  // the cache's Ptr holds it now
    return texture;
}

void TextureCache::remove(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end()) found->second->cached_ = false;
    textures_.erase(name);
}

Texture* TextureCache::white() {
    if (!white_) {
        auto* t = new Texture("<white>", 1, 1, {255, 255, 255, 255});
        white_ = Ptr<Texture>(t);
        t->release();
    }
    return white_.get();
}

void TextureCache::clear() {
    for (auto& [name, texture] : textures_) texture->cached_ = false;
    textures_.clear();
}

}  // namespace engine
