#pragma once
// JSON string literals: writing any UTF-8 text as one, and reading one back. The settings file
// and the headless tools' JSON share them.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `text` as a JSON string literal, quotes included; control characters are escaped.
std::string jsonQuoted(std::string_view text);

// Reads the literal starting at s[pos] (its opening quote) into `out`, leaving pos after the
// closing quote. Returns nullptr, or what is wrong ("unterminated string", "bad escape in a
// string", ...) with pos where the problem is.
const char* jsonUnquote(std::string_view s, std::size_t& pos, std::string& out);

}  // namespace engine
