// The picture decoder on any bytes, with limits small enough that libFuzzer's memory cap is
// never the reason for a stop: a picture is refused with a reason or decoded whole, and a
// decoded one is as large as it says.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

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
    engine::Image small = engine::scaleDown(*image, 16);
    if (small.rgba.size() != static_cast<std::size_t>(small.width) * small.height * 4) {
        std::abort();
    }
    return 0;
}
