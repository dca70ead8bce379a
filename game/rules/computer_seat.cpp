/*
 * Turns one seat's hand into the choices that the computer's rules rank. The constructor takes the
 * seat, the suit led and the trump, the searches scan positions 1..13 and answer with a hand
 * position or 0, and Playable turns a rule's answer into a card the seat holds. A SeatSight keeps
 * a reference to the table, so later changes show in the hand, but the trump, place and revealed
 * values stay as they were at construction.
 */
#include "game/rules/computer_seat.h"

namespace rules {

namespace {
bool excluded(int suit, int ex1, int ex2) {
    return suit == ex1 || suit == ex2;
}
}  // namespace

SeatSight::SeatSight(const TableView& view, int seat, int suit)
    : v(view),
      S(seat),
      L(suit),
      T(TrumpSign(view)),
      place(view.TurnCount),
      revealed(view.trumpRevealed()) {}

SeatSight SeatSight::opened() const {
    SeatSight s = *this;
    s.revealed = true;
    // The hidden card has Status 1, which inHand() would skip; openedPos makes it count again
    // without writing to the table.
    if (v.SJPlayerNo == S && v.SJCardNo >= 1 && v.SJCardNo <= 13) s.openedPos = v.SJCardNo;
    return s;
}

bool SeatSight::holds(int suit) const {
    for (int i = 1; i <= 13; ++i)
        if (inHand(i) && card(i).Sign == suit) return true;
    return false;
}

int SeatSight::find(int suit, int number) const {
    for (int i = 1; i <= 13; ++i)
        if (inHand(i) && card(i).Sign == suit && card(i).Number == number) return i;
    return 0;
}

int SeatSight::low(int suit) const {
    int best = 0;
    for (int i = 1; i <= 13; ++i) {
        const int k = card(i).Number;
        if (!inHand(i) || card(i).Sign != suit || k < 2 || k > 9) continue;
        if (best == 0 || k < num(best)) best = i;
    }
    return best;
}

int SeatSight::high(int suit) const {
    if (const int a = ace(suit); a != 0) return a;
    int best = 0;
    for (int i = 1; i <= 13; ++i) {
        if (!inHand(i) || card(i).Sign != suit || card(i).Number < 11) continue;
        if (best == 0 || card(i).Number > num(best)) best = i;
    }
    return best;
}

int SeatSight::otherLow(int ex1, int ex2) const {
    int best = 0;
    for (int i = 1; i <= 13; ++i) {
        const int k = card(i).Number;
        if (!inHand(i) || excluded(card(i).Sign, ex1, ex2) || k < 2 || k > 9) continue;
        // The <= lets the later position win a tie: a 4 at positions 3 and 8 gives 8.
        if (best == 0 || k <= num(best)) best = i;
    }
    return best;
}

int SeatSight::otherHigh(int ex1, int ex2) const {
    int ace = 0, face = 0;
    for (int i = 1; i <= 13; ++i) {
        if (!inHand(i) || excluded(card(i).Sign, ex1, ex2)) continue;
        const int k = card(i).Number;
        if (k == 1) ace = i;
        if (k >= 11 && (face == 0 || k >= num(face))) face = i;
    }
    return ace != 0 ? ace : face;
}

int SeatSight::otherTen(int ex1, int ex2) const {
    int ten = 0;
    for (int i = 1; i <= 13; ++i)
        if (inHand(i) && !excluded(card(i).Sign, ex1, ex2) && card(i).Number == 10) ten = i;
    return ten;
}

int Playable(const SeatSight& s, int choice) {
    // inHand(0) is false, so a rule that found nothing falls through to the scans below.
    if (s.inHand(choice)) return choice;
    for (int i = 1; i <= 13; ++i)
        if (s.inHand(i) && s.card(i).Sign == s.L) return i;
    for (int i = 1; i <= 13; ++i)
        if (s.inHand(i)) return i;
    return 0;
}

}  // namespace rules
