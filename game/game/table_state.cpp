/*
 * Binds a TableView to this state's own fields; the callbacks answer 0 for a seat or team out of
 * range.
 */
#include "game/game/table_state.h"

TableView TableState::view() {
    return BindTableView(
        *this, MODENO, [this] { return TrumpRevealed; },
        [this](int seat) { return seat >= 1 && seat <= 4 ? PlayedNumber[seat] : 0; },
        [this](int team) { return team == 1 || team == 2 ? TeamHands[team] : 0; });
}
