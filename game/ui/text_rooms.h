#pragma once
// Where text may go on the pictures several screens share, in each picture's own coordinates:
// the rooms SpriteHelper::FitText shrinks a text into. The game's texts part their lines with
// blank lines and a player's name or balance can be long; fitted into these rooms they stay on
// their panels and buttons, clear of the buttons and of the line under a popup's title.

#include "engine/core/math.h"

namespace room {

// "MsgPop.png" (1200 × 900): the buttons at y 150, drawn 0.9, reach y 262; the gold line under
// the title lies at y 700 to 706; the wooden frame is 62 wide.
inline constexpr engine::Rect kPopupBody{80, 266, 1040, 428};
inline constexpr engine::Rect kPopupTitle{80, 712, 1040, 124};
// "MsgOkay.png" (550 × 250): the blue face inside its rim.
inline constexpr engine::Rect kButtonFace{24, 26, 502, 198};
// "QuitPopB.png" (820 × 600): above its YES and NO buttons, which reach y 200.
inline constexpr engine::Rect kQuitBody{50, 206, 720, 344};
// "PA_PlayerNamePanel.png" (200 × 46), the plate under a seat's frame.
inline constexpr int kSeatNameWidth = 190;

}  // namespace room
