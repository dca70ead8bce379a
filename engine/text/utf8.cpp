/*
 * Turns UTF-8 bytes into code points and back. Decoding and counting both walk the string through
 * one decoder that reports how many bytes it took, so the two agree on malformed input as well.
 * Encoding picks the form by the size of the code point and swaps invalid ones for U+FFFD first.
 */
#include "engine/text/utf8.h"

#include <cstdint>

namespace engine {
namespace {

// Decodes one code point at s[i]; sets `used` to the number of bytes consumed (at least 1).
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
        // The narrowed range holds for the second byte only; later ones may be anything from 80 to
        // BF.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    // j counts the bytes accepted before the bad one, which is left to be decoded afresh. For E2
    // 82 7A, j stops at 2 and the z survives.
    used = static_cast<std::size_t>(j);
    return j == len ? cp : kReplacementChar;
}

}  // namespace

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is enough room.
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
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC gives E2 82 AC: the top 4 bits, then 6 and 6.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace engine
