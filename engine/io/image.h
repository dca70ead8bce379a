#pragma once
// Pictures in memory: decoding PNG and JPEG files into 8-bit RGBA with straight (not
// premultiplied) alpha, writing PNG, shrinking, and the placeholder drawn for a missing
// picture.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes per pixel
    // Every alpha is 255 by the file's own type: a JPEG, or a PNG without an alpha channel or
    // transparency chunk. Renderers copy such pixels without premultiplying them.
    bool opaque = false;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Checked against the file's header before any pixel memory is taken, so a hostile or
// broken file cannot make the game allocate gigabytes. maxBytes counts the decoded pixels and,
// for a progressive JPEG, the decoder's buffer of the whole picture's coefficients.
struct ImageLimits {
    int maxWidth = 8192, maxHeight = 8192;
    std::size_t maxBytes = std::size_t{128} << 20;     // of the decoded RGBA pixels
    std::size_t maxFileBytes = std::size_t{64} << 20;  // of the file, checked before reading
    // A progressive JPEG is drawn in passes; a camera writes about ten. Thousands of scans in a
    // small file would take minutes to decode.
    int maxJpegScans = 100;
};

// nullopt and a one-line *error for anything that is not a complete, sane PNG or JPEG.
std::optional<Image> decodeImage(std::span<const std::uint8_t> bytes,
                                 const ImageLimits& limits = {}, std::string* error = nullptr);
// Reads an exact path; the error starts with the path.
std::optional<Image> decodeImageFile(const std::string& path, const ImageLimits& limits = {},
                                     std::string* error = nullptr);

// Decoding into memory the caller holds (a renderer decoding straight into what it uploads,
// without a copy of the whole picture in between). Once the header is read, begin() hears the
// size and whether the picture is opaque (as Image::opaque) and may refuse it (a size other than
// expected): nothing is written then. Before rows [first, first + count) are written, rows()
// says where row `first` goes (the others follow rowStride bytes apart, 4 bytes a pixel), and
// written() hears when they are in. A PNG comes in one piece, a JPEG in bands of a few rows.
// False and *error as decodeImage(); rows written before a fault stay as they were written.
// A decoder that ends with the whole picture in memory of its own, rows width * 4 bytes apart
// (the usual RGBA PNG), hands that to whole() when there is one, in place of rows() and
// written(): the target may change the pixels there (premultiply them) until it returns.
struct RowTarget {
    std::function<bool(int width, int height, bool opaque)> begin;  // may be empty
    std::function<std::uint8_t*(int first, int count)> rows;
    std::function<void(int first, int count)> written;  // may be empty
    std::size_t rowStride = 0;                          // 0: width * 4
    std::function<void(std::uint8_t* pixels)> whole;    // may be empty
};
bool decodeImageInto(std::span<const std::uint8_t> bytes, const RowTarget& target,
                     const ImageLimits& limits = {}, std::string* error = nullptr);
bool decodeImageFileInto(const std::string& path, const RowTarget& target,
                         const ImageLimits& limits = {}, std::string* error = nullptr);

// The size a file will decode to, read from its header alone (a PNG's IHDR, a JPEG's frame
// marker) and checked against the limits, so a picture can be laid out without decoding it.
// A PNG whose palette has a single entry can only hold that colour: it is reported as flat,
// with the colour (straight alpha), and needs no decoding at all.
// nullopt and a one-line *error (starting with the path) when the header is not sane.
struct ImageSize {
    int width = 0, height = 0;
    bool flat = false;
    std::uint8_t colour[4] = {0, 0, 0, 0};  // RGBA of a flat picture
};
std::optional<ImageSize> probeImageFile(const std::string& path, const ImageLimits& limits = {},
                                        std::string* error = nullptr);
std::optional<ImageSize> probeImage(std::span<const std::uint8_t> header,
                                    const ImageLimits& limits = {}, std::string* error = nullptr);

// Writes an 8-bit RGBA PNG. The file appears whole or not at all.
bool encodePng(const Image& image, const std::string& path, std::string* error = nullptr);

// Shrinks so neither side exceeds maxSide, keeping the aspect ratio, by averaging the area
// each new pixel covers (weighted by alpha, so transparent pixels do not darken edges).
// A picture that already fits is returned as it is.
Image scaleDown(const Image& image, int maxSide);

// A loud magenta and black checkerboard, drawn where a picture is missing.
Image makePlaceholder(int width, int height);

}  // namespace engine
