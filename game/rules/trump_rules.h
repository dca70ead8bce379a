#pragma once
// The trump card's changes of state: hiding, opening, and the cut-mode declaration.

#include "game/rules/table_view.h"

namespace rules {

// Hidden-trump mode: the hider (SJPlayerNo) sets the card at `position` of its hand aside.
void HideCard(const TableView& v, int position);

// The hidden card goes back to its owner's hand (Status 0); the trump is revealed from now on.
void OpenHiddenCard(const TableView& v);

// Cut mode: `seat` declares; the trump is the suit of its card at `sjCardNo`.
void DeclareTrump(const TableView& v, int seat, int sjCardNo);

// Once the declaring card has landed: it lies in the trick as a revealed trump.
void MarkDeclaredTrumpThrown(const TableView& v);

}  // namespace rules
