/*
 * Scans one hand's positions 1 to 13 and changes nothing. A card counts as held only with Status 0
 * and a nonzero Number, since an empty slot has Number 0.
 */
#include "game/rules/rules_cards.h"

namespace rules {

namespace {
bool validSeat(int seat) {
    return seat >= 1 && seat <= 4;
}
}  // namespace

int SignCardAvailChk(const TableView& v, int suit, int seat) {
    if (!validSeat(seat)) return 0;
    for (int i = 1; i <= 13; ++i) {
        const CardInfo& c = v.PlayerCard[seat][i];
        if (c.Status == 0 && c.Number != 0 && c.Sign == suit) return 1;
    }
    return 0;
}

int GetCardNo(const TableView& v, int suit, int seat, int number) {
    if (!validSeat(seat)) return 0;
    for (int i = 1; i <= 13; ++i) {
        const CardInfo& c = v.PlayerCard[seat][i];
        // Without the test on number, asking for 0 could match an empty slot.
        if (c.Sign == suit && c.Number == number && number != 0) return i;
    }
    return 0;
}

int TrumpSign(const TableView& v) {
    if (!validSeat(v.SJPlayerNo) || v.SJCardNo < 1 || v.SJCardNo > 13) return 0;
    // Status is ignored, so this gives the suit even while the trump is hidden.
    return v.PlayerCard[v.SJPlayerNo][v.SJCardNo].Sign;
}

int CardsInHand(const TableView& v, int seat) {
    if (!validSeat(seat)) return 0;
    int n = 0;
    for (int i = 1; i <= 13; ++i) {
        const CardInfo& c = v.PlayerCard[seat][i];
        if (c.Status == 0 && c.Number != 0) ++n;
    }
    return n;
}

bool HiddenCardIsLastCard(const TableView& v, int seat) {
    if (v.MODENO != 1 || v.SJPlayerNo != seat || v.trumpRevealed()) return false;
    if (v.SJCardNo < 1 || v.SJCardNo > 13) return false;
    const CardInfo& hidden = v.PlayerCard[seat][v.SJCardNo];
    // The hidden card has Status 1, so CardsInHand leaves it out and 0 means nothing else is held.
    return hidden.Status == 1 && hidden.Number != 0 && CardsInHand(v, seat) == 0;
}

}  // namespace rules
