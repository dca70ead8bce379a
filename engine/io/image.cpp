#include "engine/io/image.h"

#include <png.h>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>
#ifdef VESKA_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/io/file_utils.h"

namespace engine {

namespace {

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

bool isPng(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::equal(pngMagic, pngMagic + 8, bytes.begin());
}
bool isJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}
std::uint32_t bigEndian(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// The dimension and memory checks, from header values, before any pixel is allocated.
bool withinLimits(std::uint64_t w, std::uint64_t h, const ImageLimits& limits, std::string* error) {
    if (w == 0 || h == 0) {
        setError(error,
                 "picture has no pixels (" + std::to_string(w) + "x" + std::to_string(h) + ")");
        return false;
    }
    if (w > static_cast<std::uint64_t>(std::max(limits.maxWidth, 0)) ||
        h > static_cast<std::uint64_t>(std::max(limits.maxHeight, 0))) {
        setError(error, "picture is " + std::to_string(w) + "x" + std::to_string(h) +
                            ", larger than the allowed " + std::to_string(limits.maxWidth) + "x" +
                            std::to_string(limits.maxHeight));
        return false;
    }
    if (w * h > limits.maxBytes / 4) {  // w, h <= INT_MAX: the product fits in 64 bits
        setError(error, "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                            " would take more than " + std::to_string(limits.maxBytes >> 20) +
                            " MiB");
        return false;
    }
    return true;
}

// ---- PNG, through libpng's simplified interface, which contains libpng's longjmp itself
// and converts every colour type and bit depth to 8-bit sRGB RGBA with straight alpha.

// libpng stops reading once the pixels are in, so a file cut in its last chunk would pass;
// a whole file has its end chunk (an empty IEND), possibly followed by foreign bytes.
bool hasPngEnd(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t iend[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
    if (bytes.size() < 8 + 12) return false;
    auto it = std::search(bytes.begin() + 8, bytes.end(), iend, iend + 8);
    return it != bytes.end() && bytes.end() - it >= 12;
}

#ifdef VESKA_HAVE_LIBDEFLATE
// The usual PNG — 8-bit RGB or RGBA, not interlaced, with no chunk that could change a colour
// (gamma, colour space, transparency) — is inflated whole by libdeflate, several times faster
// than zlib's inflate under libpng, and unfiltered here. Every chunk's checksum, the stream's
// header, its checksum and its exact length are checked first; a file with anything else, or
// anything this path doubts, goes to libpng, whose answer stands. So the pixels are libpng's,
// and nothing reaches the target unless the whole picture decoded.
enum class Plain { NotHandled, Decoded, Refused };
Plain decodePlainPng(std::span<const std::uint8_t> bytes, const RowTarget& target) {
    constexpr Plain no = Plain::NotHandled;
    const std::size_t n = bytes.size();
    std::uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<std::span<const std::uint8_t>> idat;
    std::size_t idatBytes = 0;
    bool ended = false, wasIdat = false;
    for (std::size_t pos = 8; !ended;) {
        if (pos + 12 > n) return no;
        const std::uint32_t len = bigEndian(&bytes[pos], 4);
        if (len > n - pos - 12) return no;
        const std::uint8_t* type = &bytes[pos + 4];
        const std::uint8_t* data = &bytes[pos + 8];
        if (libdeflate_crc32(0, type, len + 4) != bigEndian(data + len, 4)) return no;
        auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
        const bool lastWasIdat = wasIdat;
        wasIdat = is("IDAT");
        if (pos == 8) {
            if (!is("IHDR") || len != 13) return no;
            width = bigEndian(data, 4);
            height = bigEndian(data + 4, 4);
            const int depth = data[8], colour = data[9];
            if (depth != 8 || (colour != 2 && colour != 6) || data[10] || data[11] || data[12])
                return no;
            channels = colour == 6 ? 4 : 3;
        } else if (is("IDAT")) {
            if (!idat.empty() && !lastWasIdat) return no;  // the pieces must follow one another
            idat.emplace_back(data, len);
            idatBytes += len;
        } else if (is("IEND")) {
            ended = true;
        } else if (!(is("sRGB") || is("tEXt") || is("zTXt") || is("iTXt") || is("tIME") ||
                     is("pHYs"))) {  // (sRGB: what libpng assumes anyway and writes out)
            return no;
        }
        pos += 12 + std::size_t{len};
    }
    if (idat.empty() || width == 0 || height == 0) return no;
    // The pieces together, unless there is one.
    std::vector<std::uint8_t> joined;
    std::span<const std::uint8_t> stream = idat.front();
    if (idat.size() > 1) {
        joined.reserve(idatBytes);
        for (auto piece : idat) joined.insert(joined.end(), piece.begin(), piece.end());
        stream = joined;
    }
    const std::size_t rowBytes = std::size_t{width} * static_cast<std::size_t>(channels);
    const std::size_t filtered = (rowBytes + 1) * height;
    // zlib's header: deflate, no preset dictionary, and a window zlib would not find too small
    // (writers shrink it for small pictures, where no distance can reach beyond it).
    if (stream.size() < 2 || (stream[0] & 0x0F) != 8 || (stream[1] & 0x20)) return no;
    if (const int windowBits = (stream[0] >> 4) + 8;
        windowBits > 15 || (windowBits < 15 && filtered > (std::size_t{1} << windowBits)))
        return no;

    std::unique_ptr<std::uint8_t[]> raw(new (std::nothrow) std::uint8_t[filtered]);
    if (!raw) return no;
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) return no;
    std::size_t in = 0, out = 0;
    const libdeflate_result r = libdeflate_zlib_decompress_ex(d, stream.data(), stream.size(),
                                                              raw.get(), filtered, &in, &out);
    libdeflate_free_decompressor(d);
    if (r != LIBDEFLATE_SUCCESS || in != stream.size() || out != filtered) return no;

    // Unfiltered in place, each row against the one above (a row of zeros above the first).
    const std::size_t bpp = static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> zeros(rowBytes, 0);
    const std::uint8_t* up = zeros.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = raw.get() + y * (rowBytes + 1);
        std::uint8_t* p = row + 1;
        switch (row[0]) {
            case 0:
                break;
            case 1:
                for (std::size_t x = bpp; x < rowBytes; ++x) p[x] = static_cast<std::uint8_t>(p[x] + p[x - bpp]);
                break;
            case 2:
                for (std::size_t x = 0; x < rowBytes; ++x) p[x] = static_cast<std::uint8_t>(p[x] + up[x]);
                break;
            case 3:
                for (std::size_t x = 0; x < bpp; ++x) p[x] = static_cast<std::uint8_t>(p[x] + (up[x] >> 1));
                for (std::size_t x = bpp; x < rowBytes; ++x)
                    p[x] = static_cast<std::uint8_t>(p[x] + ((p[x - bpp] + up[x]) >> 1));
                break;
            case 4:
                for (std::size_t x = 0; x < bpp; ++x) p[x] = static_cast<std::uint8_t>(p[x] + up[x]);
                for (std::size_t x = bpp; x < rowBytes; ++x) {
                    const int a = p[x - bpp], b = up[x], c = up[x - bpp];
                    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                    const int predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    p[x] = static_cast<std::uint8_t>(p[x] + predictor);
                }
                break;
            default:
                return no;  // no such filter
        }
        up = p;
    }

    if (target.begin && !target.begin(static_cast<int>(width), static_cast<int>(height), channels == 3))
        return Plain::Refused;
    if (channels == 4 && target.whole) {
        // The rows closed up in place (each moves towards the front, past its filter byte).
        for (std::uint32_t y = 0; y < height; ++y)
            std::memmove(raw.get() + y * rowBytes, raw.get() + y * (rowBytes + 1) + 1, rowBytes);
        target.whole(raw.get());
        return Plain::Decoded;
    }
    const std::size_t stride = target.rowStride ? target.rowStride : std::size_t{width} * 4;
    std::uint8_t* first = target.rows(0, static_cast<int>(height));
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* from = raw.get() + y * (rowBytes + 1) + 1;
        std::uint8_t* to = first + y * stride;
        if (channels == 4) {
            std::memcpy(to, from, rowBytes);
        } else {
            for (std::uint32_t x = 0; x < width; ++x, from += 3, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 255;
            }
        }
    }
    if (target.written) target.written(0, static_cast<int>(height));
    return Plain::Decoded;
}
#endif

bool decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
               const RowTarget& target, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        setError(error, std::string("broken PNG: ") + png.message);
        return false;
    }
    if (!withinLimits(png.width, png.height, limits, error)) {
        png_image_free(&png);
        return false;
    }
    if (!hasPngEnd(bytes)) {
        png_image_free(&png);
        setError(error, "broken PNG: the file is cut short (no end chunk)");
        return false;
    }
#ifdef VESKA_HAVE_LIBDEFLATE
    if (Plain plain = decodePlainPng(bytes, target); plain != Plain::NotHandled) {
        png_image_free(&png);
        if (plain == Plain::Decoded) return true;
        setError(error, "the picture is not of the size asked for");
        return false;
    }
#endif
    const bool opaque = (png.format & PNG_FORMAT_FLAG_ALPHA) == 0;  // no alpha channel, no tRNS
    png.format = PNG_FORMAT_RGBA;
    const int width = static_cast<int>(png.width), height = static_cast<int>(png.height);
    if (target.begin && !target.begin(width, height, opaque)) {
        png_image_free(&png);
        setError(error, "the picture is not of the size asked for");
        return false;
    }
    const std::size_t stride = target.rowStride ? target.rowStride : static_cast<std::size_t>(width) * 4;
    if (stride > INT_MAX) {
        png_image_free(&png);
        setError(error, "rows too long");
        return false;
    }
    if (!png_image_finish_read(&png, nullptr, target.rows(0, height), static_cast<png_int_32>(stride),
                               nullptr)) {
        setError(error, std::string("broken PNG: ") + png.message);
        return false;  // finish_read has released libpng's memory
    }
    if (target.written) target.written(0, height);
    return true;
}

// ---- JPEG, through libjpeg, whose errors longjmp back into decodeJpegFrame.

struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The progress monitor of one decode: counts the scans of a progressive file.
struct JpegProgress {
    jpeg_progress_mgr pub;
    int maxScans;
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    // A file that ends early or loses its data is refused rather than shown half grey, and so
    // is one whose scans do not add up (the same scan again and again, each one a full pass
    // over the picture). Other warnings (stray bytes between markers, odd headers) are
    // common in camera files and harmless.
    int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
        code == JWRN_BOGUS_PROGRESSION) {
        jpegFail(cinfo);
    }
}

void jpegProgress(j_common_ptr common) {
    if (common->is_decompressor == 0) return;
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* progress = reinterpret_cast<JpegProgress*>(common->progress);
    if (cinfo->input_scan_number > progress->maxScans) {
        auto* err = reinterpret_cast<JpegError*>(common->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", progress->maxScans);
        std::longjmp(err->jump, 1);
    }
}

// What libjpeg keeps of a progressive picture while its scans come in: every coefficient of
// every component (64 of two bytes for each 8 × 8 block, whole sampling groups).
std::uint64_t jpegCoefficientBytes(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode) return 0;
    std::uint64_t total = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        auto roundUp = [](std::uint64_t n, std::uint64_t m) { return m ? (n + m - 1) / m * m : n; };
        total += roundUp(comp.width_in_blocks, static_cast<std::uint64_t>(comp.h_samp_factor)) *
                 roundUp(comp.height_in_blocks, static_cast<std::uint64_t>(comp.v_samp_factor)) *
                 DCTSIZE2 * sizeof(JCOEF);
    }
    return total;
}

// No object with a destructor may live in this frame or in any frame between it and
// libjpeg: the longjmp would skip it. `out` belongs to the caller.
bool decodeJpegFrame(const std::uint8_t* data, std::size_t size, const ImageLimits* limits,
                     const RowTarget* target, std::string* error, char* message) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    JpegProgress progress;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegFail;
    err.pub.emit_message = jpegMessage;
    err.message[0] = 0;
    progress.pub.progress_monitor = jpegProgress;
    progress.maxScans = limits->maxJpegScans;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "broken JPEG: %s", err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress.pub;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!withinLimits(cinfo.image_width, cinfo.image_height, *limits, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const std::uint64_t pixelBytes =
        static_cast<std::uint64_t>(cinfo.image_width) * cinfo.image_height * 4;
    const std::uint64_t coefficientBytes = jpegCoefficientBytes(cinfo);
    if (coefficientBytes > limits->maxBytes - pixelBytes) {  // withinLimits: pixels fit
        error->assign("progressive picture of " + std::to_string(cinfo.image_width) + "x" +
                      std::to_string(cinfo.image_height) + " would take more than " +
                      std::to_string(limits->maxBytes >> 20) + " MiB with the decoder's buffer");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg's own allocations stay inside the same budget.
    cinfo.mem->max_memory_to_use = static_cast<long>(
        std::min<std::uint64_t>(limits->maxBytes - pixelBytes + (std::uint64_t{16} << 20),
                                static_cast<std::uint64_t>(LONG_MAX)));
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    if (target->begin && !target->begin(width, height, true)) {
        jpeg_destroy_decompress(&cinfo);
        error->assign("the picture is not of the size asked for");
        return false;
    }
    const std::size_t stride =
        target->rowStride ? target->rowStride : static_cast<std::size_t>(width) * 4;
    bool invertedCmyk = cmyk && cinfo.saw_Adobe_marker;  // Adobe writes CMYK inverted
    // In bands of a few rows, so a caller can take them away (an upload) while the next decode.
    constexpr int kBand = 16;
    JSAMPROW band[kBand];
    while (cinfo.output_scanline < cinfo.output_height) {
        const int first = static_cast<int>(cinfo.output_scanline);
        const int count = std::min(kBand, height - first);
        std::uint8_t* at = target->rows(first, count);
        for (int i = 0; i < count; ++i) band[i] = at + static_cast<std::size_t>(i) * stride;
        for (int done = 0; done < count;)
            done += static_cast<int>(jpeg_read_scanlines(&cinfo, band + done,
                                                         static_cast<JDIMENSION>(count - done)));
        if (cmyk) {  // CMYK to RGB in place: both are four bytes a pixel
            for (int i = 0; i < count; ++i)
                for (std::uint8_t* p = band[i]; p < band[i] + static_cast<std::size_t>(width) * 4;
                     p += 4) {
                    int c = p[0], m = p[1], y = p[2], k = p[3];
                    if (!invertedCmyk) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                    p[0] = static_cast<std::uint8_t>(c * k / 255);
                    p[1] = static_cast<std::uint8_t>(m * k / 255);
                    p[2] = static_cast<std::uint8_t>(y * k / 255);
                    p[3] = 255;
                }
        }
        if (target->written) target->written(first, count);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool decodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                const RowTarget& target, std::string* error) {
    char message[JMSG_LENGTH_MAX] = {};
    std::string limitError;
    if (!decodeJpegFrame(bytes.data(), bytes.size(), &limits, &target, &limitError, message)) {
        setError(error, limitError.empty() ? std::string(message) : limitError);
        return false;
    }
    return true;
}

}  // namespace

bool decodeImageInto(std::span<const std::uint8_t> bytes, const RowTarget& target,
                     const ImageLimits& limits, std::string* error) {
    if (isPng(bytes)) return decodePng(bytes, limits, target, error);
    if (isJpeg(bytes)) return decodeJpeg(bytes, limits, target, error);
    setError(error, bytes.empty() ? "empty file" : "not a PNG or JPEG picture");
    return false;
}

bool decodeImageFileInto(const std::string& path, const RowTarget& target,
                         const ImageLimits& limits, std::string* error) {
    FileRead file = readRegularFile(path, limits.maxFileBytes);
    if (!file.ok()) {
        setError(error, path + ": " + file.why);
        return false;
    }
    std::string why;
    bool ok = decodeImageInto(file.bytes, target, limits, &why);
    if (!ok) setError(error, path + ": " + why);
    return ok;
}

std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                 std::string* error) {
    Image out;
    RowTarget whole;
    whole.begin = [&](int width, int height, bool opaque) {
        out.width = width;
        out.height = height;
        out.opaque = opaque;
        out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        return true;
    };
    whole.rows = [&](int first, int) {
        return out.rgba.data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(out.width) * 4;
    };
    if (!decodeImageInto(bytes, whole, limits, error)) return std::nullopt;
    return out;
}

std::optional<Image> decodeImageFile(const std::string& path, const ImageLimits& limits,
                                     std::string* error) {
    FileRead file = readRegularFile(path, limits.maxFileBytes);
    if (!file.ok()) {
        setError(error, path + ": " + file.why);
        return std::nullopt;
    }
    std::string why;
    auto image = decodeImage(file.bytes, limits, &why);
    if (!image) setError(error, path + ": " + why);
    return image;
}

namespace {

// The frame marker's size; false when the bytes end (or the scan starts) before one.
bool jpegFrameSize(std::span<const std::uint8_t> b, std::uint32_t* w, std::uint32_t* h,
                   bool* cut) {
    std::size_t pos = 2;
    for (;;) {
        if (pos >= b.size()) return *cut = true, false;
        if (b[pos] != 0xFF) return false;
        while (pos < b.size() && b[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= b.size()) return *cut = true, false;
        std::uint8_t m = b[pos++];
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // markers without a length
        if (m == 0xD9 || m == 0xDA) return false;               // end or scan before a frame
        if (pos + 2 > b.size()) return *cut = true, false;
        std::uint32_t len = bigEndian(&b[pos], 2);
        if (len < 2) return false;
        bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            if (pos + 7 > b.size()) return *cut = true, false;
            *h = bigEndian(&b[pos + 3], 2);
            *w = bigEndian(&b[pos + 5], 2);
            return true;
        }
        pos += len;
    }
}

}  // namespace

std::optional<ImageSize> probeImage(std::span<const std::uint8_t> header, const ImageLimits& limits,
                                    std::string* error) {
    std::uint32_t w = 0, h = 0;
    if (isPng(header)) {
        // The signature, then IHDR first: length 13, the name, width and height.
        static const std::uint8_t ihdr[4] = {'I', 'H', 'D', 'R'};
        if (header.size() < 24 || !std::equal(ihdr, ihdr + 4, header.begin() + 12)) {
            setError(error, "broken PNG: no header chunk");
            return std::nullopt;
        }
        w = bigEndian(&header[16], 4);
        h = bigEndian(&header[20], 4);
        if (header.size() >= 33 && header[25] == 3) {  // colour type 3: palette
            // The chunks before the pixels: the palette and its transparency.
            std::size_t pos = 33, entries = 0;
            std::uint8_t colour[4] = {0, 0, 0, 255};
            while (pos + 8 <= header.size()) {
                std::size_t len = bigEndian(&header[pos], 4);
                const std::uint8_t* type = &header[pos + 4];
                const std::uint8_t* data = &header[pos + 8];
                if (std::equal(type, type + 4, "IDAT") || pos + 12 + len > header.size()) break;
                if (std::equal(type, type + 4, "PLTE") && len >= 3) {
                    entries = len / 3;
                    std::copy(data, data + 3, colour);
                }
                if (std::equal(type, type + 4, "tRNS") && len >= 1) colour[3] = data[0];
                pos += 12 + len;
            }
            if (entries == 1 && withinLimits(w, h, limits, nullptr)) {
                ImageSize flat{static_cast<int>(w), static_cast<int>(h), true, {}};
                std::copy(colour, colour + 4, flat.colour);
                return flat;
            }
        }
    } else if (isJpeg(header)) {
        bool cut = false;
        if (!jpegFrameSize(header, &w, &h, &cut)) {
            setError(error, cut ? "broken JPEG: the file ends before its frame header"
                                : "broken JPEG: no frame header");
            return std::nullopt;
        }
    } else {
        setError(error, header.empty() ? "empty file" : "not a PNG or JPEG picture");
        return std::nullopt;
    }
    if (!withinLimits(w, h, limits, error)) return std::nullopt;
    return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageSize> probeImageFile(const std::string& path, const ImageLimits& limits,
                                        std::string* error) {
    // A JPEG's frame header follows its metadata, which is nearly always well within the first
    // 64 KiB; a longer header is read whole.
    constexpr std::size_t kHead = 64 * 1024;
    FileRead head = readRegularFileHead(path, limits.maxFileBytes, kHead);
    if (!head.ok()) {
        setError(error, path + ": " + head.why);
        return std::nullopt;
    }
    std::string why;
    auto size = probeImage(head.bytes, limits, &why);
    if (!size && head.bytes.size() == kHead && isJpeg(head.bytes)) {
        FileRead whole = readRegularFile(path, limits.maxFileBytes);
        if (whole.ok()) size = probeImage(whole.bytes, limits, &why);
    }
    if (!size) setError(error, path + ": " + why);
    return size;
}

bool encodePng(const Image& image, const std::string& path, std::string* error) {
    if (image.empty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        setError(error,
                 path + ": nothing to write (the picture is empty or its pixels are missing)");
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        setError(error, path + ": cannot encode PNG: " + png.message);
        return false;
    }
    std::vector<std::uint8_t> encoded(size);
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        setError(error, path + ": cannot encode PNG: " + png.message);
        return false;
    }
    return writeFileAtomically(path, encoded.data(), size, error);
}

namespace {

// For one output pixel along an axis: the source pixels it covers and how much of each.
struct Span {
    int first = 0;
    std::vector<float> weights;  // sum to 1
};

std::vector<Span> areaSpans(int from, int to) {
    std::vector<Span> spans(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        double begin = i * scale, end = std::min<double>((i + 1) * scale, from);
        Span& s = spans[static_cast<std::size_t>(i)];
        s.first = static_cast<int>(begin);
        for (int j = s.first; j < from && j < end; ++j) {
            double cover = std::min<double>(j + 1, end) - std::max<double>(j, begin);
            if (cover > 0) s.weights.push_back(static_cast<float>(cover / scale));
        }
    }
    return spans;
}

}  // namespace

Image scaleDown(const Image& image, int maxSide) {
    if (image.empty() || maxSide <= 0 || std::max(image.width, image.height) <= maxSide) {
        return image;
    }
    const double factor = static_cast<double>(maxSide) / std::max(image.width, image.height);
    Image out;
    out.width = std::clamp(static_cast<int>(std::lround(image.width * factor)), 1, maxSide);
    out.height = std::clamp(static_cast<int>(std::lround(image.height * factor)), 1, maxSide);
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);

    const auto columns = areaSpans(image.width, out.width);
    const auto rows = areaSpans(image.height, out.height);
    // Colours are averaged premultiplied by alpha, one output row at a time, so memory stays
    // a few rows even for a camera-sized photo.
    std::vector<float> sum(static_cast<std::size_t>(out.width) * 4);
    for (int y = 0; y < out.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const Span& rs = rows[static_cast<std::size_t>(y)];
        for (std::size_t k = 0; k < rs.weights.size(); ++k) {
            const std::uint8_t* src =
                image.rgba.data() + static_cast<std::size_t>(rs.first + static_cast<int>(k)) *
                                        static_cast<std::size_t>(image.width) * 4;
            for (int x = 0; x < out.width; ++x) {
                const Span& cs = columns[static_cast<std::size_t>(x)];
                float r = 0, g = 0, b = 0, a = 0;
                for (std::size_t c = 0; c < cs.weights.size(); ++c) {
                    const std::uint8_t* p =
                        src + static_cast<std::size_t>(cs.first + static_cast<int>(c)) * 4;
                    float w = cs.weights[c] * p[3];
                    r += w * p[0];
                    g += w * p[1];
                    b += w * p[2];
                    a += w;
                }
                float* s = &sum[static_cast<std::size_t>(x) * 4];
                float rw = rs.weights[k];
                s[0] += rw * r, s[1] += rw * g, s[2] += rw * b, s[3] += rw * a;
            }
        }
        std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x) {
            const float* s = &sum[static_cast<std::size_t>(x) * 4];
            float a = s[3];
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            dst[x * 4 + 0] = a > 0 ? byte(s[0] / a) : 0;
            dst[x * 4 + 1] = a > 0 ? byte(s[1] / a) : 0;
            dst[x * 4 + 2] = a > 0 ? byte(s[2] / a) : 0;
            dst[x * 4 + 3] = byte(a);
        }
    }
    return out;
}

Image makePlaceholder(int width, int height) {
    Image out;
    out.width = std::clamp(width, 1, 4096);
    out.height = std::clamp(height, 1, 4096);
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    const int cell = std::max(1, std::min(16, std::min(out.width, out.height) / 2));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return out;
}

}  // namespace engine
