// The position reader of `veska-sim decide` on any text, and the computer seat's decision in
// every position it accepts: the decision is always a legal one to print.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hosts/headless/decide.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    headless::Position position;
    std::string error;
    if (!headless::ReadPosition(text, position, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string move = headless::MoveJson(headless::Decide(position));
    if (move.empty() || move.front() != '{' || move.back() != '}') std::abort();
    return 0;
}
