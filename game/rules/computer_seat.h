#pragma once
// What one computer seat sees when it chooses a card: its hand, the trick so far and the trump.
// Shared by the computer's lead, follow and open-or-fuse rules (not part of the rules' API).

#include <initializer_list>

#include "game/rules/rules_cards.h"
#include "game/rules/table_view.h"

namespace rules {

struct SeatSight {
    const TableView& v;
    int S = 0;      // the seat choosing
    int L = 0;      // suit led
    int T = 0;      // trump suit (0 while there is none)
    int place = 0;  // place in the trick, 1..4
    bool revealed = false;
    int openedPos = 0;  // hand position of the hidden card counted back in hand (after opening)

    SeatSight(const TableView& view, int seat, int suit);
    // The seat's choice once it has opened the hidden card: the trump is revealed and, for the
    // card's owner, the card is back in hand.
    SeatSight opened() const;

    const CardInfo& card(int pos) const { return v.PlayerCard[S][pos]; }
    bool inHand(int pos) const {
        if (pos < 1 || pos > 13) return false;
        const CardInfo& c = card(pos);
        return c.Number >= 1 && c.Number <= 13 && (c.Status == 0 || pos == openedPos);
    }
    int num(int pos) const { return pos == 0 ? 0 : card(pos).Number; }
    bool holds(int suit) const;

    // The trick: n(x) is the number of seat x's card (ace = 1), compared as a plain number.
    int n(int seat) const { return v.playedNumber(seat); }
    bool followed(int seat) const { return v.ThrowCardSign[seat] == L; }
    int signOf(int seat) const { return v.ThrowCardSign[seat]; }

    // Within one suit (0 when the seat has none): the lowest 2..9; the ace, else the highest
    // face card; the ten; the ace.
    int low(int suit) const;
    int high(int suit) const;
    int ten(int suit) const { return find(suit, 10); }
    int ace(int suit) const { return find(suit, 1); }
    int find(int suit, int number) const;

    // Over the suits other than `ex1` and `ex2`; equal choices go to the later hand position.
    int otherLow(int ex1, int ex2) const;
    int otherHigh(int ex1, int ex2) const;
    int otherTen(int ex1, int ex2) const;
};

// The first choice the seat holds (0 for a missing one).
inline int FirstOf(std::initializer_list<int> choices) {
    for (int c : choices)
        if (c != 0) return c;
    return 0;
}

// A card for a seat that holds one, whatever the rules gave: the rules' choice, else the first
// card of the suit led in hand order, else the first card in hand.
int Playable(const SeatSight& s, int choice);

// The follow at places 2..4 (GetNextCard) and the fourth place's partner test.
int ChooseFollow(const SeatSight& s);
bool PartnerWinsLastTurn(const SeatSight& s);

}  // namespace rules
