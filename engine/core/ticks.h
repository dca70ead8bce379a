#pragma once
// Engine time is counted in whole microseconds, so that splitting a stretch of time into steps
// of any size gives exactly the same due times, and one seed gives the same game whatever the
// frame rate.

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

using Ticks = std::int64_t;
constexpr Ticks kTicksPerSecond = 1'000'000;
constexpr Ticks kNever = std::numeric_limits<Ticks>::max();

inline Ticks toTicks(double seconds) {
    if (!(seconds > 0)) return 0;  // negative and NaN durations count as zero
    return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
inline double toSeconds(Ticks t) {
    return static_cast<double>(t) / kTicksPerSecond;
}

}  // namespace engine
