#pragma once
// A small table for the rules tests: hands written card by card, and a trick built seat by seat.

#include <initializer_list>
#include <vector>

#include "game/rules/game_state.h"

struct Card {
    int number;
    int suit;
};

class Table {
  public:
    GameState st;

    explicit Table(int mode = 1) { st.MODENO = mode; }

    // Seat's hand: the cards at positions 1.., the rest of the hand empty.
    Table& hand(int seat, std::initializer_list<Card> cards) {
        for (int i = 1; i <= 13; ++i) st.PlayerCard[seat][i] = CardInfo{};
        int i = 1;
        for (Card c : cards) st.PlayerCard[seat][i++] = CardInfo{0, c.number, c.suit};
        return *this;
    }
    // The trump card: the card at `position` of `seat`; hidden (Status 1) unless revealed.
    Table& trump(int seat, int position, bool revealed) {
        st.SJPlayerNo = seat;
        st.SJCardNo = position;
        st.TrumpRevealed = revealed;
        if (!revealed && st.MODENO == 1) st.PlayerCard[seat][position].Status = 1;
        return *this;
    }
    // The trick so far, in play order from the leader; the seat to move comes next.
    Table& trick(int leader, const std::vector<Card>& cards) {
        int seat = leader;
        st.CurrentSign = cards.empty() ? 0 : cards.front().suit;
        for (Card c : cards) {
            st.PlayedNumber[seat] = c.number;
            st.ThrowCardSign[seat] = c.suit;
            seat = seat % 4 + 1;
        }
        st.TurnPlayerNo = seat;
        st.TurnCount = static_cast<int>(cards.size()) + 1;
        return *this;
    }
    // A revealed trump played by `seat` into the trick.
    Table& trumped(int seat) {
        st.TrumpThrownSign[seat] = st.PlayerCard[st.SJPlayerNo][st.SJCardNo].Sign;
        st.IsTrumpThrown = true;
        return *this;
    }

    TableView view() { return st.view(); }
    const CardInfo& at(int seat, int position) const { return st.PlayerCard[seat][position]; }
};
