#pragma once
// The human's moves: which card a tap may play, and what the start of the human's turn asks.

#include "game/rules/table_view.h"

namespace rules {

// A card of seat 1's hand may be played: any card in hand when leading; otherwise a card of
// the suit led, or any card when the human holds none of that suit. A trump is never forced.
bool IsLegalHumanPlay(const TableView& v, int position);

// What the start of the human's turn (seat 1 to move) leads to.
enum class HumanTurn {
    Play,               // tap a legal card
    OpenOrFuse,         // hidden-trump mode, void in the suit led, trump still hidden: the popup
    Declare,            // cut mode, void in the suit led, no trump yet: the next tap declares
    OpenHiddenLastCard  // only the hidden card is left: it is opened and played, no fuse offered
};
HumanTurn HumanTurnStart(const TableView& v);

}  // namespace rules
