#include "engine/io/utf8.h"

#include <utf8.h>

#include <cstdint>
#include <iterator>

namespace engine {

namespace {

// Decodes one code point at s[i]; sets `used` to the number of bytes consumed (at least 1).
// The range allowed for the second byte depends on the lead byte: it is what rules out overlong
// forms, encoded surrogates and values above U+10FFFF, and a byte outside it ends the bad part
// there (it starts the next one).
char32_t decodeOne(std::string_view s, std::size_t i, std::size_t& used) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t b0 = byte(i);
    used = 1;
    if (b0 < 0x80) return b0;

    int len = 0;
    char32_t cp = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return kReplacementChar;
    }
    int j = 1;
    for (; j < len; ++j) {
        if (i + j >= s.size()) break;
        std::uint8_t b = byte(i + j);
        if (b < lo || b > hi) break;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    used = static_cast<std::size_t>(j);
    return j == len ? cp : kReplacementChar;
}

bool isSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

}  // namespace

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0, used = 0; i < utf8.size(); i += used) {
        out.push_back(decodeOne(utf8, i, used));
    }
    return out;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0, used = 0; i < utf8.size(); i += used, ++n) decodeOne(utf8, i, used);
    return n;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || isSurrogate(cp)) cp = kReplacementChar;
    utf8::unchecked::append(static_cast<std::uint32_t>(cp), std::back_inserter(out));
}

std::size_t firstInvalidUtf8(std::string_view utf8) {
    const auto bad = utf8::find_invalid(utf8.begin(), utf8.end());
    return bad == utf8.end() ? std::string_view::npos
                             : static_cast<std::size_t>(bad - utf8.begin());
}

std::string toValidUtf8(std::string_view utf8) {
    std::size_t bad = firstInvalidUtf8(utf8);
    if (bad == std::string_view::npos) return std::string(utf8);
    std::string out(utf8.substr(0, bad));
    for (std::size_t i = bad, used = 0; i < utf8.size(); i += used)
        appendUtf8(out, decodeOne(utf8, i, used));
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    const std::string valid = toValidUtf8(utf8);
    std::u16string out;
    out.reserve(valid.size());
    utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    // Unpaired surrogates are replaced first; the rest is well formed.
    std::u16string paired;
    paired.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            paired.push_back(unit);
            paired.push_back(utf16[++i]);
        } else {
            paired.push_back(isSurrogate(unit) ? static_cast<char16_t>(kReplacementChar) : unit);
        }
    }
    std::string out;
    out.reserve(paired.size());
    utf8::unchecked::utf16to8(paired.begin(), paired.end(), std::back_inserter(out));
    return out;
}

}  // namespace engine
