#include "game/rules/deal_rules.h"

#include "game/rules/rules_cards.h"

namespace rules {

void SirJokerHider(const TableView& v, engine::Random& rng) {
    for (int seat = 1; seat <= 4; ++seat) {
        int number = 0, suit = 0;
        bool repeated = true;
        while (repeated) {
            number = rng.uniformInt(2, 10);
            suit = rng.uniformInt(1, 4);
            repeated = number < 2 || number > 10;  // a scripted value out of range: draw again
            for (int earlier = 1; earlier < seat && !repeated; ++earlier)
                repeated = v.TurnCard[earlier].Number == number;
        }
        v.TurnCard[seat].Number = number;
        v.TurnCard[seat].Sign = suit;
    }
    int winner = 1;
    for (int seat = 2; seat <= 4; ++seat)
        if (v.TurnCard[seat].Number > v.TurnCard[winner].Number) winner = seat;
    v.SJPlayerNo = winner;

    if (winner != 1 && v.MODENO == 1) {
        int position = rng.uniformInt(1, 13);
        if (position < 1 || position > 13) position = 1;
        v.SJCardNo = position;
        v.PlayerCard[winner][position].Status = 1;
    }
}

namespace {

bool RealCard(const CardInfo& c) {
    return c.Number >= 1 && c.Number <= 13 && c.Sign >= 1 && c.Sign <= 4;
}

}  // namespace

void DistributeCards(const TableView& v, engine::Random& rng) {
    // A drawn card is drawn again while it is in the hand being dealt or an earlier seat's,
    // wherever in the hand (GetCardNo's answer: whatever a hand held before counts until it is
    // dealt over). Each hand's cards are counted as it fills, instead of looking through the
    // hands at each of the ~240 draws of a deal.
    int held[5][5][14] = {};  // [seat][suit][number]
    for (int seat = 1; seat <= 4; ++seat)
        for (int i = 1; i <= 13; ++i)
            if (const CardInfo& c = v.PlayerCard[seat][i]; RealCard(c))
                ++held[seat][c.Sign][c.Number];
    for (int seat = 1; seat <= 4; ++seat) {
        for (int i = 1; i <= 13; ++i) {
            for (;;) {
                const int number = rng.uniformInt(1, 13);
                const int suit = rng.uniformInt(1, 4);
                if (number < 1 || number > 13 || suit < 1 || suit > 4) continue;
                bool dealt = false;
                for (int s = 1; s <= seat && !dealt; ++s) dealt = held[s][suit][number] > 0;
                if (dealt) continue;
                CardInfo& card = v.PlayerCard[seat][i];
                if (RealCard(card)) --held[seat][card.Sign][card.Number];
                card.Number = number;
                card.Sign = suit;
                ++held[seat][suit][number];
                break;
            }
        }
    }
}

void ClearHands(const TableView& v) {
    for (int seat = 1; seat <= 4; ++seat)
        for (int i = 1; i <= 13; ++i) v.PlayerCard[seat][i] = CardInfo{};
}

void RedealHands(const TableView& v, engine::Random& rng) {
    ClearHands(v);
    DistributeCards(v, rng);
    if (v.MODENO != 1) return;
    if (v.SJPlayerNo == 1) {
        v.SJCardNo = 0;  // the human hides again once the new hand is dealt
    } else if (v.SJPlayerNo >= 2 && v.SJPlayerNo <= 4 && v.SJCardNo >= 1 && v.SJCardNo <= 13) {
        v.PlayerCard[v.SJPlayerNo][v.SJCardNo].Status = 1;
    }
}

std::array<int, 4> DealOrder(int leader) {
    std::array<int, 4> order{};
    int seat = leader >= 1 && leader <= 4 ? leader : 1;
    for (int& s : order) {
        s = seat;
        seat = NextSeat(seat);
    }
    return order;
}

}  // namespace rules
