#pragma once
// Doubles as text: the shortest form that reads back to the same value, and the strict reading
// of one (no spaces, no '+', the whole text). Where the C++ library has floating-point
// to_chars/from_chars these are exactly those; the browser build's library lacks them, so there
// the C library stands in with the same results for every value our files hold.

#include <string>
#include <string_view>

namespace engine {

// The shortest text that reads back as `value` ("0.1", "1e+20", "-3").
std::string doubleToText(double value);
// True when the whole of `text` is one decimal number (as from_chars reads it).
bool textToDouble(std::string_view text, double& out);

}  // namespace engine
