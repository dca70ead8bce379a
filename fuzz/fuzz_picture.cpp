// The picture decoder on any bytes, with limits small enough that libFuzzer's memory cap is
// never the reason for a stop: a picture is refused with a reason or decoded whole, and a
// decoded one is as large as it says. A PNG the engine decodes (through its own inflating path
// or libpng's) has exactly the pixels libpng's reader gives it.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/io/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ImageLimits limits;
    limits.maxWidth = limits.maxHeight = 4096;
    limits.maxBytes = std::size_t{32} << 20;
    std::string error;
    auto image = engine::decodeImage(std::span<const std::uint8_t>(data, size), limits, &error);
    if (!image) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (image->width <= 0 || image->height <= 0 || image->width > limits.maxWidth ||
        image->height > limits.maxHeight ||
        image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) {
        std::abort();
    }
    static const std::uint8_t pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, pngMagic, 8) == 0) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&png, data, size)) std::abort();
        png.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> want(image->rgba.size());
        if (png.width != static_cast<png_uint_32>(image->width) ||
            png.height != static_cast<png_uint_32>(image->height) ||
            !png_image_finish_read(&png, nullptr, want.data(), 0, nullptr) || want != image->rgba)
            std::abort();
    }
    engine::Image small = engine::scaleDown(*image, 16);
    if (small.rgba.size() != static_cast<std::size_t>(small.width) * small.height * 4) {
        std::abort();
    }
    return 0;
}
