#pragma once
// The narrow window through which the table rules read and change one game's state.
//
// GameState (game_state.h) owns the fields and binds a view to them; the rules read and change
// a game only through a view. A view is a handle: a const TableView still writes through to the
// state it is bound to.
//
// Arrays indexed by seat or suit use 1..4; hands use positions 1..13. The arrays are plain
// C arrays of the sizes below, so an owner binds its own members directly (BindTableView at the
// end of this file).

#include <functional>

#include "game/rules/card_info.h"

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

    // What the owner keeps in other forms:
    std::function<bool()> trumpRevealed;        // the trump panel is visible
    std::function<int(int seat)> playedNumber;  // the seat's played card in the trick (ace = 1)
    std::function<int(int team)> teamHands;     // hands won by team 1 or 2
};

// Binds a view to an owner that declares the state members under the names above, with the mode
// it plays and the three answers it keeps in other forms.
template <class Owner>
TableView BindTableView(Owner& o, int& mode, std::function<bool()> trumpRevealed,
                        std::function<int(int)> playedNumber, std::function<int(int)> teamHands) {
    return TableView{.MODENO = mode,
                     .PlayerCard = o.PlayerCard,
                     .SJPlayerNo = o.SJPlayerNo,
                     .SJCardNo = o.SJCardNo,
                     .CurrentSign = o.CurrentSign,
                     .TurnPlayerNo = o.TurnPlayerNo,
                     .TurnCount = o.TurnCount,
                     .VeskaThrown = o.VeskaThrown,
                     .IsTrumpThrown = o.IsTrumpThrown,
                     .AceThrown = o.AceThrown,
                     .KingThrown = o.KingThrown,
                     .QueenThrown = o.QueenThrown,
                     .TrumpThrownSign = o.TrumpThrownSign,
                     .ThrowCardSign = o.ThrowCardSign,
                     .TurnCard = o.TurnCard,
                     .HandCount = o.HandCount,
                     .TeamVeska1 = o.TeamVeska1,
                     .TeamVeska2 = o.TeamVeska2,
                     .TotalVeska = o.TotalVeska,
                     .trumpRevealed = std::move(trumpRevealed),
                     .playedNumber = std::move(playedNumber),
                     .teamHands = std::move(teamHands)};
}
