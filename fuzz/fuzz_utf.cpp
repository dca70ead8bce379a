// The UTF-8 codec (engine/io/utf8.h): its decoder against the UTF-8 library's checks and
// conversions it builds on. The input is taken both as UTF-8 and as UTF-16 (pairs of bytes, low
// byte first):
// - the library's validity check and the decoder agree on which texts are well formed;
// - UTF-8 → UTF-16 gives the code points the decoder gives, with the same U+FFFD for each
//   ill-formed part;
// - what either conversion writes is well formed, and converting it back and forth is stable;
// - well-formed UTF-8 survives the round trip byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/io/utf8.h"

namespace {

std::u32string codePoints(std::u16string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out += U'\uFFFD';
        } else {
            out += c;
        }
    }
    return out;
}

bool wellFormed(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) return false;
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::utf16ToUtf8;
    using engine::utf8ToUtf16;
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);

    const bool valid = engine::firstInvalidUtf8(utf8) == std::string_view::npos;
    const std::string repaired = engine::toValidUtf8(utf8);
    if (valid != (repaired == utf8)) std::abort();
    if (engine::firstInvalidUtf8(repaired) != std::string_view::npos) std::abort();

    const std::u16string wide = utf8ToUtf16(utf8);
    if (!wellFormed(wide)) std::abort();
    const std::u32string decoded = engine::decodeUtf8(utf8);
    if (codePoints(wide) != decoded) std::abort();
    if (engine::utf8Length(utf8) != decoded.size()) std::abort();
    const std::string back = utf16ToUtf8(wide);
    if (engine::decodeUtf8(back) != decoded) std::abort();
    if (decoded.find(U'\uFFFD') == std::u32string::npos && back != utf8) std::abort();

    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::string narrow = utf16ToUtf8(units);
    if (engine::decodeUtf8(narrow) != codePoints(units)) std::abort();
    if (utf16ToUtf8(utf8ToUtf16(narrow)) != narrow) std::abort();
    if (wellFormed(units) && utf8ToUtf16(narrow) != units) std::abort();
    return 0;
}
