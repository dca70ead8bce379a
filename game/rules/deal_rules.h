#pragma once
// The first-turn draw and the random deal.

#include <array>

#include "engine/random/random.h"
#include "game/rules/table_view.h"

namespace rules {

// The first-turn draw: every seat draws a number in 2..10 (drawn again with its suit while it
// repeats an earlier seat's number) and a suit in 1..4 into TurnCard; the highest number wins
// the first turn and becomes SJPlayerNo. A computer winner in hidden-trump mode hides a card at
// once: SJCardNo = a random position in 1..13, whose Status becomes 1 before the deal fills it.
void SirJokerHider(const TableView& v, engine::Random& rng);

// Deals 13 cards to each seat 1..4: number, then suit, drawn again while the card already
// stands anywhere in the hands of the seats dealt so far. Status is left as it is.
void DistributeCards(const TableView& v, engine::Random& rng);

// Clears positions 1..13 of all four hands (all three fields).
void ClearHands(const TableView& v);

// The re-deal's new hands: clear, deal again, and keep the hidden card in place. A computer
// hider's hidden position is marked again in its new hand; a human hider hides afresh from the
// new hand, so SJCardNo goes back to 0 and no card is marked. (The screen resets MyCardCount.)
void RedealHands(const TableView& v, engine::Random& rng);

// Seats in the order the deal reaches them: the leader first, then on in play order.
std::array<int, 4> DealOrder(int leader);

}  // namespace rules
