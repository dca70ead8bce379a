#pragma once
// The engine's one UTF-8 codec. Every text in the engine is UTF-8; text layout and text fields
// decode it to code points, the plist and JSON readers check and write it, and the phone bridge
// converts it to and from the host's UTF-16. Decoding never fails: each ill-formed part becomes
// one U+FFFD per maximal invalid subpart, as Unicode recommends, so a damaged byte costs one
// visible mark and never its neighbours. Encoding and the UTF-16 conversions of well-formed text
// are the UTF-8 library's; the decoding policy is ours, since the library's replacement swallows
// every continuation byte after a bad one ("\xE0\x80\xAF" would be one mark, not three).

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

// Offset of the first byte that does not start a well-formed sequence, or npos.
std::size_t firstInvalidUtf8(std::string_view utf8);

// The text with each ill-formed part replaced as decodeUtf8 replaces it; well-formed text
// comes back unchanged.
std::string toValidUtf8(std::string_view utf8);

// UTF-8 to UTF-16, ill-formed parts replaced as above.
std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine
