#pragma once
// UTF-8 <-> UTF-16 for host strings. Java strings are UTF-16; JNI's own "UTF" functions speak
// a modified UTF-8 (NUL as two bytes, characters beyond the basic plane as two three-byte
// surrogates), which differs from the standard UTF-8 the engine uses for every text. Converting
// ourselves keeps emoji and embedded NULs intact in both directions.

#include <string>
#include <string_view>

namespace engine::bridge {

// Each ill-formed sequence (stray continuation byte, truncated or overlong sequence, encoded
// surrogate, value above U+10FFFF) becomes one U+FFFD per maximal invalid subpart.
std::u16string utf8ToUtf16(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine::bridge
