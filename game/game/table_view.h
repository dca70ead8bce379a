#pragma once
// The narrow window through which the table rules read and change one game's state.
//
// The table screen keeps these members itself (in the order of its data model) and binds a
// view to them; TableState (table_state.h) owns a copy of the same fields for tests and tools.
// A view is a handle: a const TableView still writes through to the state it is bound to.
//
// Arrays indexed by seat or suit use 1..4; hands use positions 1..13. The arrays are plain
// C arrays of the sizes below, so an owner binds its own members directly (BindTableView and
// BindScreenTableView at the end of this file).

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

// Binds a view to an owner that declares the state members under the names above (the table
// screen, the tutorial, TableState), with the mode it plays and what it keeps elsewhere.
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
                     .MyCardCount = o.MyCardCount,
                     .trumpRevealed = std::move(trumpRevealed),
                     .playedNumber = std::move(playedNumber),
                     .teamHands = std::move(teamHands)};
}

// A screen keeps the played cards' numbers in their sprites' tags and the hands won in the
// hands labels' tags; its trump is revealed while its trump panel shows.
template <class Screen>
TableView BindScreenTableView(Screen& s, int& mode) {
    return BindTableView(
        s, mode, [&s] { return s.TrumpRevealed(); },
        [&s](int seat) {
            return seat >= 1 && seat <= 4 && s.PlayedCard[seat] ? s.PlayedCard[seat]->getTag() : 0;
        },
        [&s](int team) {
            return team >= 1 && team <= 2 && s.HandsLabel[team - 1]
                       ? s.HandsLabel[team - 1]->getTag()
                       : 0;
        });
}
