#pragma once
// The computer seats' choices by the fixed rules. Pure decisions: nothing here changes the
// table; a move is applied with rules::Step (game_state.h). The computers always know the trump
// suit, also while it is hidden.

#include "engine/random/random.h"
#include "game/rules/table_view.h"

namespace rules {

struct ComputerMove {
    enum Action { Play, Open, Fuse, Declare };
    Action action = Play;
    int position = 0;   // the card played; after Open, the card played once the card is open
    int trumpSign = 0;  // Declare: the suit declared
    int sjCardNo = 0;   // Declare: the new SJCardNo (the last card of that suit in hand order)
};

// The whole turn of seat TurnPlayerNo at place TurnCount in the trick (the re-deal offer of the
// game's first computer turn is the screen's business): the lead, the follow with the ten rule
// of the last place, or OpenSJ when the seat cannot follow while the trump is not revealed.
// A seat whose only card left is the hidden card opens it and plays it.
ComputerMove DecideComputerTurn(const TableView& v, engine::Random& rng);

// The lead of `seat`: its first ace in hand order; else a suit drawn in 1..4 until the seat
// holds it, then the first card numbered 2..9 in hand order, else the first card of the drawn
// suit. 0 when the seat holds no card in hand.
int ComputerLeadCard(const TableView& v, int seat, engine::Random& rng);

// The card `seat` plays at place TurnCount (2..4) into a trick led in `suit`, as the trick and
// the seat's hand stand. Never 0 while the seat holds a card in hand.
int GetNextCard(const TableView& v, int suit, int seat);

// Seat TurnPlayerNo, fourth in the trick: 1 if its partner's card is winning the trick.
int CheckPatrnerCardForLastTurn(const TableView& v);

// Seat TurnPlayerNo: 1 if both opponents' cards in the trick are numbered 2..9; 0 for seat 1.
int IfAll3AheadAreLessThan10(const TableView& v);

// Seat TurnPlayerNo cannot follow and the trump is not revealed. Hidden-trump mode: Open or
// Fuse (second place opens; third place whose partner's lead is the best card left draws in
// 1..4 and opens only on 3; fourth place fuses when its partner is winning). Cut mode: Declare.
ComputerMove OpenSJ(const TableView& v, engine::Random& rng);

// Cut mode: the seat declares the suit of which it holds most cards (ties to the lower suit)
// and plays from it its ten, else its lowest 2..9, else its ace, else its highest face card.
ComputerMove CutModeDeclaration(const TableView& v, int seat);

}  // namespace rules
