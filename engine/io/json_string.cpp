#include "engine/io/json_string.h"

#include "engine/io/utf8.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

// Needs exactly four hex digits. from_chars stops at the first other character, so "12g4" fails
// the comparison of end with at + 4.
bool hex4(std::string_view s, std::size_t at, std::uint32_t& out) {
    if (at + 4 > s.size()) return false;
    auto [end, ec] = std::from_chars(s.data() + at, s.data() + at + 4, out, 16);
    return ec == std::errc() && end == s.data() + at + 4;
}

}  // namespace

std::string jsonQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up would be negative
                // there and wrongly count as control characters.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Text is appended to `out`, which is not cleared first, and after an error it keeps what was
// decoded so far.
const char* jsonUnquote(std::string_view s, std::size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return "expected a string";
    ++pos;
    while (pos < s.size()) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return nullptr;
        }
        if (static_cast<unsigned char>(c) < 0x20) return "control character in a string";
        ++pos;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size()) break;
        char e = s[pos++];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!hex4(s, pos, cp)) return "bad \\u escape in a string";
                pos += 4;
                if (cp >= 0xD800 && cp < 0xDC00) {  // a pair of surrogates
                    std::uint32_t low = 0;
                    if (pos + 1 >= s.size() || s[pos] != '\\' || s[pos + 1] != 'u' ||
                        !hex4(s, pos + 2, low) || low < 0xDC00 || low > 0xDFFF)
                        return "unpaired surrogate";
                    pos += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return "unpaired surrogate";
                }
                appendUtf8(out, static_cast<char32_t>(cp));
                break;
            }
            default:
                // Steps back so that pos names the offending character after the backslash.
                --pos;
                return "bad escape in a string";
        }
    }
    return "unterminated string";
}

}  // namespace engine
