#pragma once
// Numbers read from command lines and scripts: written in full, finite and within the range the
// caller can use, or refused. Nothing the user types reaches a cast unchecked (a seed of -1 or
// 1e30, a count of 1e10 or a duration of inf is a message, never undefined behaviour or a run
// that does not end).

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// A whole number from lo to hi in decimal digits with an optional '-' (nothing else).
template <typename T>
std::optional<T> WholeNumber(std::string_view s, T lo, T hi) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

// A finite number from lo to hi (decimal or exponent form; no inf or nan).
inline std::optional<double> FiniteNumber(std::string_view s, double lo, double hi) {
    double v = 0;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
#else
    // A standard library without floating-point from_chars (the browser build's): strtod,
    // held to the same form (no leading space or '+', no hexadecimal).
    const std::string text(s);
    if (text.empty() || text[0] == ' ' || text[0] == '+' || text.find_first_of("xX") != text.npos)
        return std::nullopt;
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
#endif
    if (!std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

// A short text of v for messages ("1e+06" style for large values).
inline std::string NumberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace cli
