/*
 * Judges seat 1's turn from the view alone, changing nothing in the game.
 */
#include "game/rules/legality.h"

#include "game/rules/rules_cards.h"

namespace rules {

bool IsLegalHumanPlay(const TableView& v, int position) {
    if (position < 1 || position > 13) return false;
    const CardInfo& card = v.PlayerCard[1][position];
    if (card.Status != 0 || card.Number == 0) return false;
    // CurrentSign still holds the last trick's suit when leading, so it is not consulted.
    if (v.TurnCount <= 1) return true;
    if (card.Sign == v.CurrentSign) return true;
    return SignCardAvailChk(v, v.CurrentSign, 1) == 0;
}

HumanTurn HumanTurnStart(const TableView& v) {
    // Tested first, since a hand with nothing but the hidden card also looks void.
    if (HiddenCardIsLastCard(v, 1)) return HumanTurn::OpenHiddenLastCard;
    if (v.TurnPlayerNo == 1 && v.TurnCount > 1 && SignCardAvailChk(v, v.CurrentSign, 1) == 0 &&
        !v.trumpRevealed())
        return v.MODENO == 1 ? HumanTurn::OpenOrFuse : HumanTurn::Declare;
    return HumanTurn::Play;
}

}  // namespace rules
