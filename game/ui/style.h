#pragma once
// The game's type faces and text colours, named once for every screen: which face a title, a
// coin count or a player's name is set in, and the outlines drawn under white words.

#include "engine/core/math.h"

namespace style {

// Faces (files in the asset folder).
inline constexpr const char* kCoiny = "COINY-REGULAR.TTF";       // coin counts, titles, popups
inline constexpr const char* kLilita = "LilitaOne-Regular.ttf";  // buttons, results, messages
inline constexpr const char* kArial = "fonts/arial.ttf";         // players' names, trick counts
inline constexpr const char* kRoboto = "Roboto-Regular.ttf";     // small print on tiles

// Colours.
inline constexpr engine::Color4B kWhite{255, 255, 255, 255};
inline constexpr engine::Color4B kBlack{0, 0, 0, 255};             // text on light panels, outlines
inline constexpr engine::Color4B kButtonOutline{0, 38, 105, 255};  // under button words, titles
inline constexpr engine::Color4B kCoinOutline{8, 76, 189, 255};    // under coin counts
inline constexpr engine::Color4B kTileOutline{5, 35, 100, 255};    // under the shop's tile words
inline constexpr engine::Color4B kTitleShadow{0, 0, 0, 200};       // behind titles

}  // namespace style
