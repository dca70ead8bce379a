/*
 * Turns a picture file into a small PNG and offers it to the game. convertPhoto reports failure
 * through the returned struct: saved stays empty unless the PNG was written, and unreadable tells
 * a decoding failure from a saving one. deliverPhoto then takes that result, and deletes the PNG
 * if the game does not accept it.
 */
#include "hosts/common/photo_save.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/bridge/bridge.h"
#include "engine/io/image.h"
#include "hosts/common/host_names.h"

namespace hosts {

ConvertedPhoto convertPhoto(const std::string& source, const std::string& photoDir, unsigned n) {
    ConvertedPhoto c;
    c.name = std::filesystem::path(source).filename().string();
    engine::ImageLimits limits;
    limits.maxWidth = limits.maxHeight = 12000;
    limits.maxBytes = std::size_t{256} << 20;
    std::optional<engine::Image> image = engine::decodeImageFile(source, limits, &c.error);
    if (!image) {
        c.unreadable = true;
        return c;
    }
    engine::Image small = engine::scaleDown(*image, kPhotoMaxSide);
    // Frees the full-size pixels before encoding; only the small copy is needed from here on.
    image.reset();
    // The error code keeps this from throwing and is not looked at: a missing folder shows up as a
    // failed encodePng.
    std::error_code ec;
    std::filesystem::create_directories(photoDir, ec);
    auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    // The number n keeps two pictures converted within the same millisecond from sharing a name.
    std::string out = (std::filesystem::path(photoDir) /
                       ("photo-" + std::to_string(stamp) + "-" + std::to_string(n) + ".png"))
                          .string();
    if (engine::encodePng(small, out, &c.error)) c.saved = out;
    return c;
}

bool deliverPhoto(const ConvertedPhoto& photo) {
    if (engine::bridge::deliverNativeCallback(std::string(kHostPackage) + "ImagePicker",
                                              "onImageSaved", photo.saved))
        return true;
    std::fprintf(stderr, "[photo] the game is not listening for a picture; %s is dropped\n",
                 photo.name.c_str());
    std::error_code ec;
    std::filesystem::remove(photo.saved, ec);
    return false;
}

}  // namespace hosts
