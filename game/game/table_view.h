#pragma once
// The narrow window through which the table rules read and change one game's state.
//
// The table screen keeps these members itself (in the order of its data model) and binds a
// view to them; TableState (table_state.h) owns a copy of the same fields for tests and tools.
// A view is a handle: a const TableView still writes through to the state it is bound to.
//
// Arrays indexed by seat or suit use 1..4; hands use positions 1..13. The arrays are plain
// C arrays of the sizes below, so the screen binds its own members directly:
//
//   TableView PlayArea::view() {
//       return TableView{.MODENO = MODENO, .PlayerCard = PlayerCard, ...,
//                        .trumpRevealed = [this] { return trumpPanel->isVisible(); },
//                        .playedNumber = [this](int seat) { return playedCard[seat]->getTag(); },
//                        .teamHands = [this](int team) { return handsLabel[team - 1]->getTag(); }};
//   }

#include <functional>

#include "game/game/card_info.h"

struct TableView {
    int& MODENO;  // 1 hidden-trump mode, 2 cut mode
    CardInfo (&PlayerCard)[5][15];
    int& SJPlayerNo;   // draw winner; in cut mode, after a declaration, the declaring seat
    int& SJCardNo;     // hand position of the trump card in SJPlayerNo's hand; 0 while none
    int& CurrentSign;  // suit led in the current trick
    int& TurnPlayerNo;
    int& TurnCount;  // 1..4, the position in the trick of the seat to move
    int (&VeskaThrown)[5];
    bool& IsTrumpThrown;
    bool (&AceThrown)[5];
    bool (&KingThrown)[5];
    bool (&QueenThrown)[5];
    int (&TrumpThrownSign)[5];
    int (&ThrowCardSign)[5];
    CardInfo (&TurnCard)[5];
    int& HandCount;
    int& TeamVeska1;
    int& TeamVeska2;
    int& TotalVeska;
    int& MyCardCount;

    // What the screen keeps on nodes:
    std::function<bool()> trumpRevealed;        // the trump panel is visible
    std::function<int(int seat)> playedNumber;  // the seat's played card in the trick (ace = 1)
    std::function<int(int team)> teamHands;     // hands won by team 1 or 2
};
