/*
 * Keeps pictures by name and puts off decoding until the pixels are wanted. The cache turns a name
 * into a path and a header size, makes a texture from them and holds a reference to it. The
 * texture later gets its pixels on the calling thread, from the worker, or straight into a
 * renderer's memory. A decode given to the worker is a job shared by both sides, and its state,
 * under the job's own mutex, settles who does the work. Pixels decoded for the texture itself pass
 * through install(), which turns a failure into a placeholder.
 */
#include "engine/core/texture.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define VESKA_DECODE_AHEAD
#include <thread>
#endif

#include "engine/context/internal/services.h"
#include "engine/io/file_utils.h"
#include "engine/io/image.h"

namespace engine {

// The worker moves a job from Waiting to Running to Done; the texture's side sets Taken when it
// claims the job for itself. The image and error may be read once the state is Done. The path and
// prepare are filled in before the job is queued and stay unchanged, so the worker reads them
// without the lock.
struct PictureDecoding {
    enum class State { Waiting, Running, Done, Taken };
    std::string path;
    std::function<void(Image&)> prepare;  // run on the worker after decoding
    std::mutex mutex;
    std::condition_variable finished;
    State state = State::Waiting;
    std::optional<Image> image;
    std::string error;
};

namespace {

#ifdef VESKA_DECODE_AHEAD
// One worker for the process, started with the first picture asked for ahead. It touches only
// the decodes it is given (never a texture, whose counts belong to its own thread); one whose
// texture is gone before its turn is skipped.
class AheadDecoder {
  public:
    static AheadDecoder& shared() {
        static AheadDecoder decoder;
        return decoder;
    }
    ~AheadDecoder() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so the worker cannot test the condition, miss the notification
            // and then sleep for good.
            stop_ = true;
        }
        wake_.notify_all();
        // The worker is not joinable if no job was ever added. A decode under way is finished
        // before join() returns; jobs still queued are dropped.
        if (worker_.joinable()) worker_.join();
    }
    void add(std::shared_ptr<PictureDecoding> job) {
        {
            std::lock_guard lock(mutex_);
            // Started under the lock, so two threads adding the first jobs at once start one
            // worker between them.
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

  private:
    void run() {
        for (;;) {
            std::shared_ptr<PictureDecoding> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // A count of 1 means this local pointer is the last one, and with no other holder to
            // copy it the count cannot rise again.
            if (job.use_count() == 1) continue;  // its picture is gone
            {
                std::lock_guard lock(job->mutex);
                if (job->state != PictureDecoding::State::Waiting) continue;  // taken meanwhile
                // From here the texture's side waits for Done instead of decoding the file itself.
                // The lock is let go during the decode, so decodedAhead() does not block on it.
                job->state = PictureDecoding::State::Running;
            }
            std::string error;
            std::optional<Image> image = decodeImageFile(job->path, ImageLimits{}, &error);
            if (image && job->prepare) job->prepare(*image);
            {
                // The result and the state change under one lock: whoever sees Done also sees the
                // finished image, with prepare already applied.
                std::lock_guard lock(job->mutex);
                job->image = std::move(image);
                job->error = std::move(error);
                job->state = PictureDecoding::State::Done;
            }
            job->finished.notify_all();
        }
    }

    // Guards the queue, stop_ and the start of the worker. It is not held together with a job's
    // mutex, so the two cannot deadlock.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<PictureDecoding>> jobs_;
    bool stop_ = false;
    std::thread worker_;
};
#endif

}  // namespace

// For pixels in memory loaded_ keeps its default of true and path_ stays empty, which makes
// releasePixels(), decodeAhead() and decodeInto() leave them alone.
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
    // loaded_ is still false here, so a caller that insists on pixels() gets a buffer filled with
    // the colour by load().
    flat_ = true;
    flatColour_ = flat;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!loaded_) {
        // Dropping the job does not stop a worker already busy with it; the result is given up and
        // load() decodes the file again.
        if (ahead_ && ahead_->prepare) ahead_.reset();  // prepared for a renderer: not these
        if (ahead_)
            finishAhead();
        else
            load();
    }
    return rgba_;
}

void Texture::decodeAhead(std::function<void(Image&)> prepare) const {
#ifdef VESKA_DECODE_AHEAD
    if (loaded_ || flat_ || ahead_ || path_.empty()) return;
    ahead_ = std::make_shared<PictureDecoding>();
    // The job must be complete before add(), as the worker may begin on it at once.
    ahead_->path = path_;
    ahead_->prepare = std::move(prepare);
    AheadDecoder::shared().add(ahead_);
#else
    (void)prepare;
#endif
}

std::optional<Image> Texture::takePrepared() const {
    if (!ahead_ || !ahead_->prepare) return std::nullopt;
    // The move empties ahead_, so a prepared image is handed out once. The local pointer keeps the
    // mutex and condition alive during the wait.
    std::shared_ptr<PictureDecoding> job = std::move(ahead_);
    std::unique_lock lock(job->mutex);
    if (job->state == PictureDecoding::State::Waiting) {
        job->state = PictureDecoding::State::Taken;
        return std::nullopt;
    }
    job->finished.wait(lock, [&] { return job->state == PictureDecoding::State::Done; });
    if (!job->image || job->image->width != width_ || job->image->height != height_)
        return std::nullopt;  // decoded again as usual, which says what went wrong
    // install() is not run on this path, so opacity is noted here. loaded_ stays false because the
    // pixels go to the caller.
    opaque_ = job->image->opaque;
    return std::move(job->image);
}

bool Texture::decodedAhead() const {
    if (!ahead_) return false;
    std::lock_guard lock(ahead_->mutex);
    return ahead_->state == PictureDecoding::State::Done;
}

// Needs ahead_ to be set, which pixels() has checked.
void Texture::finishAhead() const {
    std::shared_ptr<PictureDecoding> job = std::move(ahead_);
    std::unique_lock lock(job->mutex);
    if (job->state == PictureDecoding::State::Waiting) {
        job->state = PictureDecoding::State::Taken;  // the worker has not begun: decode here
        // With the state at Taken the worker will skip the job, so the lock need not be held
        // through the decode.
        lock.unlock();
        load();
        return;
    }
    job->finished.wait(lock, [&] { return job->state == PictureDecoding::State::Done; });
    install(std::move(job->image), std::move(job->error));
}

void Texture::load() const {
    loaded_ = true;
    if (flat_) {
        const Color4B c = flatColour_;
        // Widened before multiplying, so a large picture does not overflow int. A flat 2x3 picture
        // takes 24 bytes, filled in 6 rounds.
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
    install(std::move(image), std::move(error));
}

void Texture::install(std::optional<Image> image, std::string error) const {
    loaded_ = true;
    // Layout may already have used the header's size, so pixels of another size count as a
    // failure: a 64x32 decode under a 64x64 header gives a 64x64 placeholder.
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
    if (ahead_) {
        // Under way or done on the worker: pixels() takes what it made. Not begun: decoded
        // straight into the caller's memory after all.
        std::shared_ptr<PictureDecoding> job = ahead_;
        std::lock_guard lock(job->mutex);
        // A prepared job is given up in whatever state it is, since its pixels are in the
        // renderer's form. An unprepared one is taken over only while it waits.
        if (job->state != PictureDecoding::State::Waiting && !job->prepare) return false;
        job->state = PictureDecoding::State::Taken;
        // The local pointer was made before the lock and so outlives it; without it this reset
        // could destroy a mutex still held.
        ahead_.reset();
    }
    RowTarget mine = target;
    // Wraps the caller's begin so that a picture of the wrong size is turned down before the
    // caller hears of it.
    mine.begin = [&](int width, int height, bool opaque) {
        if (width != width_ || height != height_) return false;
        opaque_ = opaque;
        return !target.begin || target.begin(width, height, opaque);
    };
    return decodeImageFileInto(path_, mine, ImageLimits{}, nullptr);
}

void Texture::releasePixels() const {
    ahead_.reset();  // the worker skips it, or finishes it for nobody
    if (path_.empty() || !loaded_) return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(rgba_);
    loaded_ = false;
}

std::uint8_t Texture::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    if (flat_) return flatColour_.a;
    // Four bytes a pixel with alpha last: in a picture 4 wide, x 2 and y 1 give (1 * 4 + 2) * 4 +
    // 3 = 27.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x)) *
                        4 +
                    3;
    const std::vector<std::uint8_t>& px = pixels();
    // Pixels given in memory are not checked against width and height, so a buffer that is too
    // short reads as transparent.
    return i < px.size() ? px[i] : 0;
}

void Texture::replace(int width, int height, std::vector<std::uint8_t> rgba) {
    path_.clear();  // these pixels are the picture now
    ahead_.reset();
    loaded_ = true;
    flat_ = false;
    placeholder_ = false;
    // The new pixels are not scanned, so they are not claimed to be opaque.
    opaque_ = false;
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
    ++version_;
}

const PictureHeaders::Found* PictureHeaders::find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = found_.find(key);
    return it != found_.end() ? &it->second : nullptr;
}

const PictureHeaders::Found* PictureHeaders::keep(const std::string& key, Found found) {
    std::lock_guard lock(mutex_);
    // Entries are never removed, and a map's entries stay in place as it grows. Two threads
    // that read one header at once read the same: the first one kept stays.
    return &found_.try_emplace(key, std::move(found)).first->second;
}

TextureCache::TextureCache() : headers_(std::make_shared<PictureHeaders>()) {
    textures_.reserve(kUsualPictures);
}

void TextureCache::shareHeaders(std::shared_ptr<PictureHeaders> headers) {
    // A null pointer is ignored, so headers_ is always set and get() can use it unchecked.
    if (headers) headers_ = std::move(headers);
}

TextureCache& TextureCache::shared() {
    return detail::currentService<TextureCache>(detail::Service::Textures);
}

Texture* TextureCache::get(const std::string& fileOrPath) {
    auto found = textures_.find(fileOrPath);
    if (found != textures_.end()) return found->second.get();

    // Known under the folders searched and the name: a cache that looks in the same folders
    // finds the same file. The key is spelled in room kept from the last one.
    FileUtils& files = FileUtils::shared();
    headerKey_.clear();
    // With folders "a/" and "b/", "x.png" gets the key "a/", newline, "b/", newline, "x.png". A
    // path from the root does not depend on the folders and is its own key.
    if (fileOrPath.empty() || fileOrPath.front() != '/') files.appendSearchPathsKey(headerKey_);
    headerKey_ += fileOrPath;
    std::string error;
    const PictureHeaders::Found* file = headers_->find(headerKey_);
    if (!file) {
        // Read outside the headers' lock, the first time any cache sharing them asks.
        std::string path = files.fullPathFor(fileOrPath);
        if (path.empty()) {
            error = "not found in the asset folders";
        } else if (auto size = probeImageFile(path, ImageLimits{}, &error)) {
            // Failures are not kept here, so another cache looks again; this cache keeps its
            // placeholder under the name until it is removed or replaced.
            file = headers_->keep(headerKey_, PictureHeaders::Found{std::move(path), *size});
        }
    }
    Texture* texture;
    if (file && file->size.flat) {
        const ImageSize& size = file->size;
        const std::uint8_t* c = size.colour;
        texture =
            new Texture(fileOrPath, file->path, size.width, size.height, {c[0], c[1], c[2], c[3]});
    } else if (file) {
        texture = new Texture(fileOrPath, file->path, file->size.width, file->size.height);
    } else {
        std::fprintf(stderr, "[picture] cannot load \"%s\": %s; showing a placeholder\n",
                     fileOrPath.c_str(), error.c_str());
        // No header was read, so there is no real size to give the placeholder.
        Image ph = makePlaceholder(64, 64);
        texture = new Texture(fileOrPath, ph.width, ph.height, std::move(ph.rgba), true);
    }
    texture->cached_ = true;
    textures_.emplace(fileOrPath, Ptr<Texture>(texture));
    // A new texture starts with a reference of its own. Releasing it before the Ptr took hold
    // would destroy it.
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
    // Sprites may keep the old texture alive, so its mark is cleared while the map still holds it;
    // after the assignment it may be gone.
    if (auto old = textures_.find(name); old != textures_.end()) old->second->cached_ = false;
    textures_.insert_or_assign(name, Ptr<Texture>(texture));
    texture->release();  // the cache's Ptr holds it now
    return texture;
}

void TextureCache::remove(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end()) found->second->cached_ = false;
    textures_.erase(name);
}

// Made on first use and kept outside the table, so clear() leaves it and isCached() is false for
// it.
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
