#pragma once
// The compact state of one game of Veska and its one step per move.
//
// GameState holds the whole rules state of a table (the draw, the hands, the trump, the trick,
// the cards recorded as played, the tens and the hands won) in plain fields, so it copies in one
// go: the table screen keeps one as its model, the tutorial plays its script on one, the tests
// and the headless tools play whole games on one, and the computer levels' search copies it
// thousands of times per decision.
//
// Step applies one move of the seat to move — hide, open, fuse, declare or play a card — with the
// trump bookkeeping, the turn passing, the end of the trick and the end of the game, and returns
// what happened; the table screen animates that. Here the trump counts as revealed from the moment
// it is opened or declared (the screen shows its trump panel a moment later).

#include "engine/random/random.h"
#include "game/rules/table_view.h"
#include "game/rules/trick_rules.h"

struct GameState {
    int MODENO = 1;
    CardInfo PlayerCard[5][15] = {};
    int SJPlayerNo = 0;
    int SJCardNo = 0;
    int CurrentSign = 0;
    int TurnPlayerNo = 0;
    int TurnCount = 0;
    int VeskaThrown[5] = {};
    bool IsTrumpThrown = false;
    bool AceThrown[5] = {};
    bool KingThrown[5] = {};
    bool QueenThrown[5] = {};
    int TrumpThrownSign[5] = {};
    int ThrowCardSign[5] = {};
    CardInfo TurnCard[5] = {};
    int HandCount = 0;
    int TeamVeska1 = 0;
    int TeamVeska2 = 0;
    int TotalVeska = 0;

    bool TrumpRevealed = false;
    int PlayedNumber[5] = {};  // the number of each seat's last card played (ace 1)
    int TeamHands[3] = {};     // hands won by team 1 and 2
    int Winner = 0;            // the team that won the game; 0 while it goes on
    // Voids shown: Void[seat][suit] once the seat did not follow a lead of that suit.
    bool Void[5][5] = {};
    // Hidden-trump mode: the seat to move, void in the suit led, has opened or thrown a fuse
    // and now plays its card.
    bool ChoiceMade = false;

    // The trump suit (0 while there is none), as rules::TrumpSign reads it.
    int trumpSign() const;

    // A view bound to this state (valid while the state lives and is not moved).
    TableView view();
};

namespace rules {

struct Move {
    enum Kind { Hide, Open, Fuse, Declare, Play };
    Kind kind = Play;
    int seat = 0;
    int position = 0;  // Hide, Declare, Play: the hand position of the card
    int sjCardNo = 0;  // Declare: the hand position that gives the trump suit (0: the card played)

    static Move hide(int seat, int position) { return {Hide, seat, position, 0}; }
    static Move open(int seat) { return {Open, seat, 0, 0}; }
    static Move fuse(int seat) { return {Fuse, seat, 0, 0}; }
    static Move declare(int seat, int position, int sjCardNo = 0) {
        return {Declare, seat, position, sjCardNo};
    }
    static Move play(int seat, int position) { return {Play, seat, position, 0}; }
};

// What one step did.
struct StepEvents {
    bool applied = false;  // false: the move is not legal now, and nothing changed
    Move move;
    CardInfo card;           // Play, Declare: the card put into the trick
    bool trumpCard = false;  // it lies in the trick as a trump: declared, or a revealed trump
    bool trickEnded = false;
    int winner = 0;  // the seat that won the trick
    TrickRecord record;
    int gameWinner = 0;  // the team that won the game with this trick; 0 while it goes on
    int next = 0;        // the seat to move next (after a trick, its winner)
};

// The move is legal for the seat to move (a hide: for the hider, before the first card):
// - Hide: hidden-trump mode, the hider has not hidden yet; any card in hand.
// - Open: hidden-trump mode, the trump still hidden, and the seat void in the suit led or left
//   with only the hidden card (then it must open: no fuse).
// - Fuse: as Open, but not with only the hidden card left; the seat plays on without opening.
// - Declare: cut mode, no trump yet, the seat void in the suit led; any card in hand declares.
// - Play: a card in hand, of the suit led when the seat holds one. A void seat first opens or
//   throws a fuse while the trump is hidden, and declares in cut mode while there is no trump.
bool IsLegalMove(const GameState& s, const Move& m);

// Applies the move when it is legal. A card played (or declared with) goes into the trick with
// the trump bookkeeping: a trump counts once revealed, a lead of seats 2..4 does not count. After
// a fourth card the trick is resolved, recorded and handed over to its winner, and the game end
// is checked; else the next seat is to move.
StepEvents Step(GameState& s, const Move& m);

// A fresh game in `mode`: the first-turn draw (a computer hider hides at once), the deal, and the
// draw winner to lead. A human hider (seat 1, hidden-trump mode) still has to Hide.
void StartGame(GameState& s, int mode, engine::Random& rng);

struct ComputerMove;
// A computer seat's decision applied for the seat to move: an Open or a Fuse and then the card,
// or the declaring card, or the card. Returns the events of the card's step.
StepEvents ApplyComputerMove(GameState& s, const ComputerMove& move);

// The computer seat to move decides by the fixed rules and the decision is applied.
StepEvents PlayComputerTurn(GameState& s, engine::Random& rng);

}  // namespace rules
