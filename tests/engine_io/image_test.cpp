#include "engine/io/image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <tuple>

#include "engine/io/file_utils.h"
#include "tests/engine_io/jpeg_writer.h"
#include "tests/engine_io/temp_dir.h"

namespace {

using engine::decodeImage;
using engine::decodeImageFile;
using engine::decodeImageInto;
using engine::encodePng;
using engine::Image;
using engine::ImageLimits;
using engine::RowTarget;
using testing_support::Scans;
using testing_support::TempDir;
using testing_support::writeJpeg;

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    auto b = engine::readFileBytes(path, std::size_t{64} << 20);
    return b ? *b : std::vector<std::uint8_t>{};
}

// A small picture with every kind of pixel: opaque, half and fully transparent.
Image testPicture(int w = 7, int h = 5) {
    Image img{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.rgba.push_back(static_cast<std::uint8_t>(x * 30));
            img.rgba.push_back(static_cast<std::uint8_t>(y * 50));
            img.rgba.push_back(200);
            img.rgba.push_back(static_cast<std::uint8_t>((x + y) % 3 == 0   ? 255
                                                         : (x + y) % 3 == 1 ? 128
                                                                            : 0));
        }
    }
    return img;
}

std::vector<std::uint8_t> twoColourJpeg(int w = 32, int h = 16) {
    return writeJpeg(w, h, false, [w](int x, int) {
        return x < w / 2 ? std::tuple{220, 30, 40} : std::tuple{20, 60, 230};
    });
}

std::vector<std::uint8_t> pngBytes(const Image& img) {
    TempDir dir;
    std::string path = dir.file("p.png");
    EXPECT_TRUE(encodePng(img, path));
    return bytesOf(path);
}

// Rewrites the size in a PNG's header and fixes the header's checksum, as a hostile file
// would: the pixels are not there, only the promise of them.
std::vector<std::uint8_t> withPngSize(std::vector<std::uint8_t> png, std::uint32_t w,
                                      std::uint32_t h) {
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(16, w);
    put(20, h);
    put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));  // "IHDR" + 13 bytes
    return png;
}

std::vector<std::uint8_t> withJpegSize(std::vector<std::uint8_t> jpg, int w, int h) {
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i) {
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {  // start of a baseline frame
            jpg[i + 5] = static_cast<std::uint8_t>(h >> 8);
            jpg[i + 6] = static_cast<std::uint8_t>(h);
            jpg[i + 7] = static_cast<std::uint8_t>(w >> 8);
            jpg[i + 8] = static_cast<std::uint8_t>(w);
            return jpg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpg;
}

TEST(Image, PngRoundTripKeepsEveryPixelAndStraightAlpha) {
    TempDir dir;
    Image img = testPicture();
    std::string error;
    ASSERT_TRUE(encodePng(img, dir.file("shot.png"), &error)) << error;
    auto back = decodeImageFile(dir.file("shot.png"), {}, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, img.width);
    EXPECT_EQ(back->height, img.height);
    EXPECT_EQ(back->rgba, img.rgba);  // half-transparent colours are not premultiplied
}

TEST(Image, GreyPngBecomesOpaqueRgba) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 3;
    png.height = 1;
    png.format = PNG_FORMAT_GRAY;
    const std::uint8_t grey[3] = {0, 128, 255};
    std::vector<std::uint8_t> encoded(1024);
    png_alloc_size_t size = encoded.size();
    ASSERT_TRUE(png_image_write_to_memory(&png, encoded.data(), &size, 0, grey, 0, nullptr));
    encoded.resize(size);
    auto img = decodeImage(encoded);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->rgba,
              (std::vector<std::uint8_t>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
}

TEST(Image, DecodesJpegFromLibjpeg) {
    auto jpg = twoColourJpeg();
    std::string error;
    auto img = decodeImage(jpg, {}, &error);
    ASSERT_TRUE(img) << error;
    ASSERT_EQ(img->width, 32);
    ASSERT_EQ(img->height, 16);
    auto near = [](const std::uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8 &&
               p[3] == 255;
    };
    EXPECT_TRUE(near(&img->rgba[(5 * 32 + 3) * 4], 220, 30, 40));
    EXPECT_TRUE(near(&img->rgba[(10 * 32 + 28) * 4], 20, 60, 230));

    auto grey = decodeImage(writeJpeg(8, 8, true, [](int, int) { return std::tuple{90, 0, 0}; }));
    ASSERT_TRUE(grey);
    EXPECT_TRUE(near(&grey->rgba[0], 90, 90, 90));
}

// The bytes of a JPEG with its scan number `index` (from 0) repeated `times` more times: a file
// a few KiB long that asks for thousands of passes over the picture.
std::vector<std::uint8_t> withScanRepeated(const std::vector<std::uint8_t>& jpg, int index,
                                           int times) {
    std::size_t begin = 0, end = 0;
    int seen = -1;
    for (std::size_t i = 2; i + 1 < jpg.size(); ++i) {
        if (jpg[i] != 0xFF) continue;
        const std::uint8_t m = jpg[i + 1];
        if (m == 0x00 || (m >= 0xD0 && m <= 0xD7) || m == 0xFF) continue;  // inside the data
        if (seen == index) {
            end = i;
            break;
        }
        if (m == 0xDA && ++seen == index) begin = i;
        if (m != 0xDA && seen < index)
            i += static_cast<std::size_t>((jpg[i + 2] << 8) | jpg[i + 3]) + 1;
    }
    EXPECT_LT(begin, end) << "no scan " << index;
    std::vector<std::uint8_t> out(jpg.begin(), jpg.begin() + static_cast<std::ptrdiff_t>(end));
    for (int k = 0; k < times; ++k) out.insert(out.end(), jpg.begin() + begin, jpg.begin() + end);
    out.insert(out.end(), jpg.begin() + static_cast<std::ptrdiff_t>(end), jpg.end());
    return out;
}

// A progressive file is decoded, but not one whose scans repeat (each a full pass): neither
// the same refinement again (libjpeg's warning, fatal here) nor a first scan that can repeat
// without a warning (the scan cap). Its coefficient buffer counts in the memory budget.
TEST(Image, ProgressiveJpegScansAndBufferAreLimited) {
    auto stripes = [](int x, int y) { return std::tuple{x * 3 % 256, y * 5 % 256, 128}; };
    const auto progressive = writeJpeg(512, 512, false, stripes, Scans::Progressive);
    const auto grey = writeJpeg(64, 64, true, stripes, Scans::TwoGrey);
    ImageLimits tight;  // the pixels (1 MiB) fit, the buffer of their coefficients does not
    tight.maxBytes = std::size_t{3} << 19;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ImageLimits limits;
        const char* error;  // "" when the picture decodes
    };
    const Case cases[] = {
        {"progressive", progressive, {}, ""},
        {"baseline under the tight budget", writeJpeg(512, 512, false, stripes), tight, ""},
        {"progressive under the tight budget", progressive, tight, "with the decoder's buffer"},
        {"last scan again and again", withScanRepeated(progressive, 9, 2000), {},
         "broken JPEG: Inconsistent progression sequence"},
        // This first scan carries every bit of the DC values: repeating it is consistent,
        // so only the count stops it.
        {"first scan again and again", withScanRepeated(grey, 0, 2000), {},
         "broken JPEG: more than 100 scans"},
        {"a hundred scans", withScanRepeated(grey, 0, 98), {}, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        auto img = decodeImage(c.bytes, c.limits, &error);
        if (*c.error == 0) {
            EXPECT_TRUE(img) << c.what << ": " << error;
        } else {
            EXPECT_FALSE(img) << c.what;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
}

TEST(Image, BrokenDataGivesOneLineAndNoPicture) {
    auto png = pngBytes(testPicture(40, 30));
    auto jpg = twoColourJpeg(64, 64);
    auto cut = [](std::vector<std::uint8_t> v, double keep) {
        v.resize(static_cast<std::size_t>(v.size() * keep));
        return v;
    };
    auto flipped = [](std::vector<std::uint8_t> v, std::size_t at) {
        for (std::size_t i = at; i < at + 8 && i < v.size(); ++i) v[i] ^= 0x5A;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* mentions;
    };
    const Case cases[] = {
        {"empty", {}, "empty file"},
        {"garbage", {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4}, "not a PNG or JPEG"},
        {"PNG signature only", cut(png, 0.0) = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
         "broken PNG"},
        {"PNG cut in its header", cut(png, 0.05), "broken PNG"},
        {"PNG cut in its pixels", cut(png, 0.6), "broken PNG"},
        {"PNG without its end", cut(png, 0.99), "broken PNG"},
        {"PNG with damaged pixels", flipped(png, png.size() / 2), "broken PNG"},
        {"PNG of zero width", withPngSize(png, 0, 30), "broken PNG"},
        {"JPEG cut in its header", cut(jpg, 0.05), "broken JPEG"},
        {"JPEG cut in its pixels", cut(jpg, 0.5), "broken JPEG"},
        {"JPEG of zero height", withJpegSize(jpg, 64, 0), "JPEG"},
        {"JPEG start marker only", {0xFF, 0xD8, 0xFF}, "broken JPEG"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto img = decodeImage(c.bytes, {}, &error);
        EXPECT_FALSE(img) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Image, RandomDamageNeverCrashes) {
    // Deterministic mutations of real files: every result is a picture within the limits
    // or an error, and the sanitizer runs see no bad memory access.
    const std::vector<std::uint8_t> originals[] = {pngBytes(testPicture(24, 16)),
                                                   twoColourJpeg(24, 16)};
    std::mt19937 rng(7);
    for (const auto& original : originals) {
        for (int round = 0; round < 300; ++round) {
            auto bytes = original;
            int flips = 1 + static_cast<int>(rng() % 4);
            for (int f = 0; f < flips; ++f) {
                bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
            }
            if (round % 3 == 0) bytes.resize(rng() % bytes.size());
            std::string error;
            auto img = decodeImage(bytes, {64, 64, 1 << 20}, &error);
            if (img) {
                EXPECT_LE(img->width, 64);
                EXPECT_LE(img->height, 64);
                EXPECT_EQ(img->rgba.size(), static_cast<std::size_t>(img->width) * img->height * 4);
            } else {
                EXPECT_FALSE(error.empty());
                EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            }
        }
    }
}

TEST(Image, LimitsAreCheckedFromTheHeader) {
    auto png = pngBytes(testPicture(40, 30));
    auto jpg = twoColourJpeg(64, 48);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ImageLimits limits;
        const char* expected;
    };
    const Case cases[] = {
        // Headers that promise far more than the file holds: refused before allocating.
        {"huge PNG",
         withPngSize(png, 100000, 100000),
         {},
         "picture is 100000x100000, larger than the allowed 8192x8192"},
        {"huge JPEG",
         withJpegSize(jpg, 65000, 65000),
         {},
         "picture is 65000x65000, larger than the allowed 8192x8192"},
        {"wide PNG", png, {39, 100, 1 << 20}, "picture is 40x30, larger than the allowed 39x100"},
        {"tall JPEG", jpg, {100, 47, 1 << 20}, "picture is 64x48, larger than the allowed 100x47"},
        {"PNG over memory",
         png,
         {100, 100, 40 * 30 * 4 - 1},
         "picture of 40x30 would take more than 0 MiB"},
        {"JPEG over memory",
         withJpegSize(jpg, 4096, 4096),
         {8192, 8192, 32 << 20},
         "picture of 4096x4096 would take more than 32 MiB"},
    };
    for (const auto& c : cases) {
        std::string error, probeError;
        EXPECT_FALSE(decodeImage(c.bytes, c.limits, &error)) << c.what;
        EXPECT_EQ(error, c.expected) << c.what;
        // The header alone says the same.
        EXPECT_FALSE(engine::probeImage(c.bytes, c.limits, &probeError)) << c.what;
        EXPECT_EQ(probeError, c.expected) << c.what;
    }
    EXPECT_TRUE(decodeImage(png, {40, 30, 40 * 30 * 4}));  // exactly at the limits
    EXPECT_TRUE(engine::probeImage(png, {40, 30, 40 * 30 * 4}));
}

// The size from the header is the size the decoder gives, for a JPEG whose frame header lies
// beyond the first read too; the type says which pictures are opaque.
TEST(Image, HeaderSizeMatchesTheDecodedPictureAndOpacityFollowsTheType) {
    TempDir dir;
    auto jpg = twoColourJpeg(64, 48);
    // A 65,000-byte comment segment before the frame header.
    std::vector<std::uint8_t> longHeader(jpg.begin(), jpg.begin() + 2);
    for (int k = 0; k < 2; ++k) {
        longHeader.insert(longHeader.end(), {0xFF, 0xFE, 0xFD, 0xE8});
        longHeader.insert(longHeader.end(), 0xFDE8 - 2, 'c');
    }
    longHeader.insert(longHeader.end(), jpg.begin() + 2, jpg.end());
    png_image grey{};
    grey.version = PNG_IMAGE_VERSION;
    grey.width = 3;
    grey.height = 2;
    grey.format = PNG_FORMAT_GRAY;
    const std::uint8_t greyPixels[6] = {0, 128, 255, 1, 2, 3};
    std::vector<std::uint8_t> greyPng(1024);
    png_alloc_size_t size = greyPng.size();
    ASSERT_TRUE(png_image_write_to_memory(&grey, greyPng.data(), &size, 0, greyPixels, 0, nullptr));
    greyPng.resize(size);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width, height;
        bool opaque;
    };
    const Case cases[] = {
        {"rgba.png", pngBytes(testPicture(40, 30)), 40, 30, false},
        {"grey.png", greyPng, 3, 2, true},
        {"photo.jpg", jpg, 64, 48, true},
        {"long-header.jpg", longHeader, 64, 48, true},
    };
    for (const auto& c : cases) {
        dir.write(c.name, std::string(c.bytes.begin(), c.bytes.end()));
        std::string error;
        auto probed = engine::probeImageFile(dir.file(c.name), {}, &error);
        ASSERT_TRUE(probed) << c.name << ": " << error;
        EXPECT_EQ(probed->width, c.width) << c.name;
        EXPECT_EQ(probed->height, c.height) << c.name;
        auto decoded = decodeImageFile(dir.file(c.name), {}, &error);
        ASSERT_TRUE(decoded) << c.name << ": " << error;
        EXPECT_EQ(decoded->width, c.width) << c.name;
        EXPECT_EQ(decoded->opaque, c.opaque) << c.name;
    }
}

// Decoding into the caller's memory gives the same pixels as decoding into an Image, row by row
// at the caller's stride (here with room left around each row, as in an atlas' staging
// buffer, which must stay untouched), a JPEG in bands; begin() hears the size and opacity and
// may refuse, and then nothing is written.
TEST(Image, DecodesIntoTheCallersRowsAsIntoAnImage) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool opaque;
    };
    const Case cases[] = {
        {"rgba png", pngBytes(testPicture(37, 21)), false},
        {"jpeg of several bands", twoColourJpeg(40, 70), true},
        {"progressive jpeg", writeJpeg(24, 40, false, [](int x, int y) {
             return std::tuple{x * 10, y * 6, 90};
         }, Scans::Progressive), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto expected = decodeImage(c.bytes);
        ASSERT_TRUE(expected);
        const int w = expected->width, h = expected->height;
        const std::size_t stride = static_cast<std::size_t>(w + 3) * 4;
        std::vector<std::uint8_t> memory(stride * static_cast<std::size_t>(h + 2), 0xAB);
        std::uint8_t* origin = memory.data() + stride + 8;  // a row down, two pixels in
        int bands = 0, nextRow = 0;
        bool sawOpaque = !c.opaque;
        RowTarget target;
        target.rowStride = stride;
        target.begin = [&](int width, int height, bool opaque) {
            EXPECT_EQ(width, w);
            EXPECT_EQ(height, h);
            sawOpaque = opaque;
            return true;
        };
        target.rows = [&](int first, int count) {
            EXPECT_EQ(first, nextRow);
            EXPECT_GT(count, 0);
            return origin + static_cast<std::size_t>(first) * stride;
        };
        target.written = [&](int first, int count) {
            ++bands;
            nextRow = first + count;
        };
        std::string error;
        ASSERT_TRUE(decodeImageInto(c.bytes, target, {}, &error)) << error;
        EXPECT_EQ(sawOpaque, c.opaque);
        EXPECT_EQ(nextRow, h);
        if (c.opaque) {
            EXPECT_GT(bands, 1);  // a JPEG comes in bands
        }
        for (int y = 0; y < h + 2; ++y)
            for (std::size_t x = 0; x < stride; ++x) {
                std::uint8_t got = memory[static_cast<std::size_t>(y) * stride + x];
                bool inside = y >= 1 && y <= h && x >= 8 && x < 8 + static_cast<std::size_t>(w) * 4;
                std::uint8_t want =
                    inside ? expected->rgba[static_cast<std::size_t>(y - 1) * w * 4 + (x - 8)] : 0xAB;
                ASSERT_EQ(got, want) << "row " << y << " byte " << x;
            }

        std::vector<std::uint8_t> untouched(memory.size(), 0xAB);
        std::fill(memory.begin(), memory.end(), 0xAB);
        target.begin = [](int, int, bool) { return false; };
        EXPECT_FALSE(decodeImageInto(c.bytes, target, {}, &error));
        EXPECT_EQ(memory, untouched);
    }
}

// How a PNG is written, for the readers' paths: the filter every row uses, chunks of the
// stream, and chunks that change colours.
struct PngRecipe {
    int colourType = PNG_COLOR_TYPE_RGBA;
    int filter = PNG_ALL_FILTERS;
    int bitDepth = 8;
    bool interlaced = false;
    bool gamma = false;         // a gAMA chunk of 1/1.8
    bool transparent = false;   // a tRNS chunk (RGB only)
    std::size_t chunkBytes = 0;  // the stream in IDAT chunks of this size (0: libpng's)
};

std::vector<std::uint8_t> writePng(int w, int h, const PngRecipe& r) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "cannot write the PNG";
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), r.bitDepth,
                 r.colourType, r.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, r.filter);
    if (r.chunkBytes) png_set_compression_buffer_size(png, r.chunkBytes);
    if (r.gamma) png_set_gAMA(png, info, 1 / 1.8);
    png_color_16 key{0, 10, 20, 30, 0};
    if (r.transparent) png_set_tRNS(png, info, nullptr, 0, &key);
    png_write_info(png, info);
    const int channels = r.colourType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    const int bytes = r.bitDepth / 8;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w * h * channels * bytes));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>((i * 7919 / 13) ^ (i / 97));  // varied, not noise
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y)
        pointers.push_back(&rows[static_cast<std::size_t>(y * w * channels * bytes)]);
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What libpng's own reader makes of the bytes, the answer every path must give.
std::optional<std::vector<std::uint8_t>> libpngPixels(const std::vector<std::uint8_t>& bytes) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return std::nullopt;
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return std::nullopt;
    return px;
}

// However a PNG was written (each row filter, the stream cut into many chunks, 16 bits,
// interlaced, gamma or transparency chunks), the pixels are libpng's; a damaged checksum or
// stream is refused as libpng refuses it.
TEST(Image, EveryKindOfPngDecodesAsLibpngReadsIt) {
    struct Case {
        const char* name;
        PngRecipe recipe;
    };
    const Case cases[] = {
        {"rgba, every filter", {}},
        {"rgba, none", {PNG_COLOR_TYPE_RGBA, PNG_FILTER_NONE}},
        {"rgba, sub", {PNG_COLOR_TYPE_RGBA, PNG_FILTER_SUB}},
        {"rgba, up", {PNG_COLOR_TYPE_RGBA, PNG_FILTER_UP}},
        {"rgba, average", {PNG_COLOR_TYPE_RGBA, PNG_FILTER_AVG}},
        {"rgba, paeth", {PNG_COLOR_TYPE_RGBA, PNG_FILTER_PAETH}},
        {"rgb, paeth", {PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH}},
        {"rgb, average", {PNG_COLOR_TYPE_RGB, PNG_FILTER_AVG}},
        {"stream in small chunks", {PNG_COLOR_TYPE_RGBA, PNG_ALL_FILTERS, 8, false, false, false, 64}},
        {"16 bits", {PNG_COLOR_TYPE_RGBA, PNG_ALL_FILTERS, 16}},
        {"interlaced", {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 8, true}},
        {"gamma", {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 8, false, true}},
        {"transparent colour", {PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS, 8, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = writePng(33, 17, c.recipe);
        const auto want = libpngPixels(bytes);
        ASSERT_TRUE(want);
        auto got = decodeImage(bytes);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->rgba, *want);

        // One byte of the stream changed: its checksum no longer holds.
        auto damaged = bytes;
        for (std::size_t i = 8; i + 8 < damaged.size(); ++i)
            if (std::equal(&damaged[i], &damaged[i] + 4, "IDAT")) {
                damaged[i + 10] ^= 0x40;
                break;
            }
        EXPECT_EQ(decodeImage(damaged).has_value(), libpngPixels(damaged).has_value());
    }
}

// A target that takes the whole picture gets an RGBA PNG's pixels in the decoder's own memory,
// as decodeImage gives them, in place of rows; pictures that are not decoded whole in memory
// (RGB PNGs, JPEGs) still come row by row, and a refused one reaches neither.
TEST(Image, APngDecodedWholeIsHandedOverInPlaceOfRows) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool whole;
    };
    const Case cases[] = {
        {"rgba png", writePng(37, 21, {}), true},
        {"rgb png", writePng(37, 21, {PNG_COLOR_TYPE_RGB}), false},
        {"jpeg", twoColourJpeg(40, 70), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto expected = decodeImage(c.bytes);
        ASSERT_TRUE(expected);
        const std::size_t bytes = expected->rgba.size();
        std::vector<std::uint8_t> viaRows(bytes), viaWhole;
        int wholes = 0;
        RowTarget target;
        target.rows = [&](int first, int) {
            return viaRows.data() + static_cast<std::size_t>(first) * expected->width * 4;
        };
        target.whole = [&](std::uint8_t* pixels) {
            ++wholes;
            viaWhole.assign(pixels, pixels + bytes);
        };
        ASSERT_TRUE(decodeImageInto(c.bytes, target));
        EXPECT_EQ(wholes, c.whole ? 1 : 0);
        EXPECT_EQ(c.whole ? viaWhole : viaRows, expected->rgba);

        target.begin = [](int, int, bool) { return false; };
        wholes = 0;
        EXPECT_FALSE(decodeImageInto(c.bytes, target));
        EXPECT_EQ(wholes, 0);
    }
}

TEST(Image, FileErrorsNameThePath) {
    TempDir dir;
    dir.write("bad.png", "not a picture");
    dir.write("big.png", std::string(2000, 'x'));
    ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
    ImageLimits small;
    small.maxFileBytes = 1000;
    struct Case {
        std::string name;
        ImageLimits limits;
        std::string expected;
    };
    // A folder or a pipe named as a picture is refused at once, never thrown or waited on.
    const Case cases[] = {
        {"missing.png", {}, "does not exist"},
        {"bad.png", {}, "not a PNG or JPEG picture"},
        {"", {}, "is a folder, not a file"},
        {"pipe.png", {}, "is not a regular file (a pipe, device or socket)"},
        {"big.png", small, "is 2000 bytes, more than the 1000 bytes allowed"},
    };
    for (const auto& c : cases) {
        std::string error, probeError;
        EXPECT_FALSE(decodeImageFile(dir.file(c.name), c.limits, &error));
        EXPECT_EQ(error, dir.file(c.name) + ": " + c.expected);
        EXPECT_FALSE(engine::probeImageFile(dir.file(c.name), c.limits, &probeError));
        EXPECT_EQ(probeError, error);
    }
    std::string error;

    EXPECT_FALSE(encodePng(Image{}, dir.file("e.png"), &error));
    EXPECT_NE(error.find("nothing to write"), std::string::npos);
    Image shortPixels{2, 2, std::vector<std::uint8_t>(15)};
    EXPECT_FALSE(encodePng(shortPixels, dir.file("s.png"), &error));
    EXPECT_FALSE(encodePng(testPicture(), dir.file("no/folder/x.png"), &error));
    EXPECT_NE(error.find("no/folder/x.png"), std::string::npos);
}

TEST(ImageScale, KeepsAspectAndAveragesArea) {
    struct Case {
        int w, h, maxSide, ew, eh;
    };
    for (Case c : {Case{400, 200, 100, 100, 50}, Case{200, 400, 100, 50, 100},
                   Case{1000, 3, 100, 100, 1}, Case{640, 480, 640, 640, 480},
                   Case{30, 20, 100, 30, 20}, Case{333, 333, 100, 100, 100}}) {
        Image src{c.w, c.h, {}};
        for (int i = 0; i < c.w * c.h; ++i) src.rgba.insert(src.rgba.end(), {10, 120, 250, 255});
        Image out = engine::scaleDown(src, c.maxSide);
        EXPECT_EQ(out.width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(out.height, c.eh) << c.w << "x" << c.h;
        ASSERT_EQ(out.rgba.size(), static_cast<std::size_t>(c.ew * c.eh * 4));
        for (std::size_t i = 0; i < out.rgba.size(); i += 4) {  // a flat colour stays flat
            ASSERT_EQ(out.rgba[i], 10);
            ASSERT_EQ(out.rgba[i + 1], 120);
            ASSERT_EQ(out.rgba[i + 2], 250);
            ASSERT_EQ(out.rgba[i + 3], 255);
        }
    }
}

TEST(ImageScale, MixesCoveredPixelsWeightedByAlpha) {
    // Black and white stripes one pixel wide average to mid grey.
    Image stripes{4, 2, {}};
    for (int i = 0; i < 8; ++i) {
        std::uint8_t v = i % 2 ? 255 : 0;
        stripes.rgba.insert(stripes.rgba.end(), {v, v, v, 255});
    }
    Image grey = engine::scaleDown(stripes, 2);
    ASSERT_EQ(grey.width, 2);
    EXPECT_NEAR(grey.rgba[0], 128, 1);

    // A red pixel beside a transparent green one: the colour stays red, alpha halves.
    Image edge{2, 1, {255, 0, 0, 255, 0, 255, 0, 0}};
    Image mixed = engine::scaleDown(edge, 1);
    EXPECT_EQ(mixed.rgba, (std::vector<std::uint8_t>{255, 0, 0, 128}));

    // Three columns into two: the middle one is shared half and half.
    Image three{3, 1, {0, 0, 0, 255, 90, 90, 90, 255, 240, 240, 240, 255}};
    Image two = engine::scaleDown(three, 2);
    ASSERT_EQ(two.width, 2);
    EXPECT_NEAR(two.rgba[0], (0 * 1.0 + 90 * 0.5) / 1.5, 1);
    EXPECT_NEAR(two.rgba[4], (90 * 0.5 + 240 * 1.0) / 1.5, 1);
}

TEST(Image, PlaceholderIsAMagentaAndBlackChecker) {
    for (auto [w, h] : {std::pair{64, 32}, std::pair{1, 1}, std::pair{3, 100}}) {
        Image p = engine::makePlaceholder(w, h);
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
        std::set<std::vector<std::uint8_t>> colours;
        for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
            colours.insert(
                {p.rgba.begin() + static_cast<long>(i), p.rgba.begin() + static_cast<long>(i) + 4});
        }
        std::set<std::vector<std::uint8_t>> allowed = {{255, 0, 255, 255}, {0, 0, 0, 255}};
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), colours.begin(), colours.end()));
        if (w * h > 1) {
            EXPECT_EQ(colours, allowed) << w << "x" << h;
        }
    }
    EXPECT_EQ(engine::makePlaceholder(0, -4).width, 1);  // never an empty texture
}

}  // namespace
