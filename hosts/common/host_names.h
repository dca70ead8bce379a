#pragma once
// Where the game looks for its host's classes: the package path in front of each class name,
// the same on every host.

namespace hosts {

inline constexpr const char* kHostPackage = "org/veskaband/host/";
// The game's page, opened by the rating prompt and sent when sharing.
inline constexpr const char* kGamePage = "https://store.example.org/apps/lanternhall.veskaband";

}  // namespace hosts
