/*
 * Writes the trump's changes of state through the table view; a seat outside 1..4 or a card
 * position outside 1..13 makes the call return with nothing changed.
 */
#include "game/rules/trump_rules.h"

#include "game/rules/rules_cards.h"

namespace rules {

void HideCard(const TableView& v, int position) {
    if (position < 1 || position > 13 || v.SJPlayerNo < 1 || v.SJPlayerNo > 4) return;
    v.SJCardNo = position;
    v.PlayerCard[v.SJPlayerNo][position].Status = 1;
}

void OpenHiddenCard(const TableView& v) {
    if (v.SJPlayerNo < 1 || v.SJPlayerNo > 4 || v.SJCardNo < 1 || v.SJCardNo > 13) return;
    v.PlayerCard[v.SJPlayerNo][v.SJCardNo].Status = 0;
}

void DeclareTrump(const TableView& v, int seat, int sjCardNo) {
    if (seat < 1 || seat > 4 || sjCardNo < 1 || sjCardNo > 13) return;
    v.SJPlayerNo = seat;
    v.SJCardNo = sjCardNo;
}

// SJPlayerNo has to be set first, as DeclareTrump does, because it picks the TrumpThrownSign slot
// to fill.
void MarkDeclaredTrumpThrown(const TableView& v) {
    if (v.SJPlayerNo < 1 || v.SJPlayerNo > 4) return;
    v.TrumpThrownSign[v.SJPlayerNo] = TrumpSign(v);
    v.IsTrumpThrown = true;
}

}  // namespace rules
