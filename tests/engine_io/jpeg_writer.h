#pragma once
// JPEG files written with libjpeg for the tests of the picture readers and renderers.

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <tuple>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace testing_support {

// Writes a baseline JPEG with libjpeg, the writer every camera file resembles.
// Progressive: libjpeg's usual ten scans, or for a grey picture two (every DC bit, then every
// AC bit), whose first can be repeated without a warning.
enum class Scans { Baseline, Progressive, TwoGrey };

inline std::vector<std::uint8_t> writeJpeg(int w, int h, bool gray, auto pixel,
                                           Scans scans = Scans::Baseline) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (scans == Scans::Progressive) jpeg_simple_progression(&cinfo);
    static const jpeg_scan_info twoGrey[2] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    if (scans == Scans::TwoGrey) {
        cinfo.scan_info = twoGrey;
        cinfo.num_scans = 2;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * (gray ? 1 : 3));
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < w; ++x) {
            auto [r, g, b] = pixel(x, y);
            if (gray) {
                row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(r);
            } else {
                row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<unsigned char>(r);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(g);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(b);
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace testing_support
