#pragma once
// UTF-8 decoding that never fails: every ill-formed sequence becomes one U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes UTF-8 into code points. Overlong forms, surrogates, values above U+10FFFF, stray
// continuation bytes and truncated sequences each yield one U+FFFD per maximal bad subpart,
// so "a\xE2\x82z" decodes to {'a', U+FFFD, 'z'}.
std::u32string decodeUtf8(std::string_view utf8);

// Number of code points decodeUtf8 would return (a text field's "characters").
std::size_t utf8Length(std::string_view utf8);

// Appends the UTF-8 form of one code point; invalid code points append U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace engine
