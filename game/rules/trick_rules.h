#pragma once
// Playing a card into the trick, the trick's winner, recording it, and the end of the game.
// rules::Step (game_state.h) applies these in order for every card played; they stay separate
// functions so each can be tested on its own.

#include "game/rules/table_view.h"

namespace rules {

// The seat puts the card at `position` into the trick: Status 1, ThrowCardSign; a lead also
// sets CurrentSign. (The screen keeps the card's number on the played-card sprite.)
void ThrowCard(const TableView& v, int seat, int position);

// Trump bookkeeping for the card the seat just played, `TurnCount` being its place in the trick
// (call it before PassTurn). A trump counts only when `countsAsRevealed`: the trump is revealed,
// or the card is played right after its seat opened the hidden card (the panel shows a moment
// later). Applied to every human card and to computer cards at places 2..4, not to a computer's
// lead.
void SetTrumpThrown(const TableView& v, int seat, int sign, bool countsAsRevealed);

// The landing step when the trick goes on: the next seat is to move.
void PassTurn(const TableView& v);

// The seat that wins the complete trick: all four of one suit, the best of them; else, with the
// trump revealed and in the trick, the best trump; else the best card of the suit led. An ace
// beats every other card.
int TrickWinner(const TableView& v);

struct TrickRecord {
    int tens = 0;            // tens in this trick
    bool tenOfSuit[5] = {};  // by suit: the ten of that suit was in this trick
    int team = 0;            // the team credited (the winner's)
};
// Records the aces, kings, queens and tens of the trick under their suits and credits the tens
// to the winner's team (TotalVeska, TeamVeska1/2).
TrickRecord RecordTrick(const TableView& v, int winner);

// The hand-over: HandCount + 1, the winner leads the next trick, per-trick trump state reset.
// (The screen adds the hand to the winner team's label.)
void HandOver(const TableView& v, int winner);

// Game end, tested only once all four tens are won: 4-0 or 3-1 wins; at 2-2 the first team to
// seven hands wins. Returns the winning team, or 0 while the game goes on.
int GameWinner(int teamVeska1, int teamVeska2, int totalVeska, int hands1, int hands2);
int CheckGameEnd(const TableView& v);

}  // namespace rules
