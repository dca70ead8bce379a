// The property-list reader on any bytes: it answers a value or an error naming a line, never
// crashes, and every conversion of every value it answers is safe to ask for.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/plist.h"

namespace {

void touchAll(const engine::Value& v, int depth) {
    (void)v.asString();
    (void)v.asInt64();
    (void)v.asInt();
    (void)v.asDouble();
    (void)v.asBool();
    (void)v["frames"];
    if (depth > 64) return;  // the reader bounds nesting itself; this only bounds the walk
    for (const auto& item : v.asArray()) touchAll(item, depth + 1);
    for (const auto& [key, item] : v.asMap()) touchAll(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PlistResult result = engine::parsePlist(text);
    if (result.ok()) {
        touchAll(result.value, 0);
    } else if (result.error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
