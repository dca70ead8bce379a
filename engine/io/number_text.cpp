#include "engine/io/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

#if defined(__cpp_lib_to_chars)

std::string doubleToText(double value) {
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

bool textToDouble(std::string_view text, double& out) {
    const char* e = text.data() + text.size();
    auto [end, ec] = std::from_chars(text.data(), e, out);
    return !text.empty() && ec == std::errc() && end == e;
}

#else

std::string doubleToText(double value) {
    // The first precision that reads back exactly; for whole numbers the plain digits when
    // they are no longer (to_chars picks the shorter of the two forms the same way).
    char buf[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    char fixed[40];
    if (std::strchr(buf, 'e') && std::fabs(value) < 1e18 && value == std::trunc(value) &&
        std::snprintf(fixed, sizeof fixed, "%.0f", value) <= static_cast<int>(std::strlen(buf)))
        return fixed;
    return buf;
}

bool textToDouble(std::string_view text, double& out) {
    if (text.empty() || text.size() > 400) return false;
    // strtod also takes spaces, a '+' and hexadecimal, which from_chars does not.
    char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
    if (!((first >= '0' && first <= '9') || first == '.' || first == 'i' || first == 'I' ||
          first == 'n' || first == 'N'))
        return false;
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    std::string copy(text);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = v;
    return true;
}

#endif

}  // namespace engine
