#pragma once
// Small queries on the hands and seats, shared by every table rule.

#include "game/rules/table_view.h"

namespace rules {

// Seats pass 1, 2, 3, 4, 1. Team 1 is seats 1 and 3, team 2 seats 2 and 4.
inline int NextSeat(int seat) {
    return seat % 4 + 1;
}
inline int PrevSeat(int seat) {
    return (seat + 2) % 4 + 1;
}
inline int PartnerOf(int seat) {
    return (seat + 1) % 4 + 1;
}
inline int TeamOf(int seat) {
    return seat % 2 == 1 ? 1 : 2;
}
// The seat that played `back` cards before `seat` in this trick (back 0 = the seat itself).
inline int SeatBefore(int seat, int back) {
    return ((seat - 1 - back) % 4 + 4) % 4 + 1;
}

// 1 if the seat holds a card of the suit still in hand (Status 0), else 0.
int SignCardAvailChk(const TableView& v, int suit, int seat);
// Position 1..13 of that card in the seat's hand whatever its Status; 0 if not dealt to it.
int GetCardNo(const TableView& v, int suit, int seat, int number);

// The trump suit: the suit of the card at SJCardNo in SJPlayerNo's hand; 0 while there is none.
int TrumpSign(const TableView& v);

// Cards the seat still holds (Status 0).
int CardsInHand(const TableView& v, int seat);

// Hidden-trump mode: the seat's only card left is the hidden card, never opened. Such a seat
// can neither follow nor lead anything else, so it opens the card and plays it.
bool HiddenCardIsLastCard(const TableView& v, int seat);

}  // namespace rules
