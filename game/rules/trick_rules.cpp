/*
 * Carries a trick from card to card and settles it, all through the view's shared fields.
 * ThrowCard and SetTrumpThrown read TurnCount for the card being played, so PassTurn comes after
 * them. Once four cards lie, TrickWinner picks the seat, RecordTrick counts the tens and HandOver
 * resets the turn for the next lead. CheckGameEnd relies on the totals RecordTrick has added.
 */
#include "game/rules/trick_rules.h"

#include "game/rules/rules_cards.h"

namespace rules {

namespace {
// Ace high: an ace beats every other card.
int rank(int number) {
    return number == 1 ? 14 : number;
}
bool validSeat(int seat) {
    return seat >= 1 && seat <= 4;
}
}  // namespace

void ThrowCard(const TableView& v, int seat, int position) {
    if (!validSeat(seat) || position < 1 || position > 13) return;
    CardInfo& card = v.PlayerCard[seat][position];
    card.Status = 1;
    v.ThrowCardSign[seat] = card.Sign;
    // Only the lead sets the suit to follow; it stays until the next lead, as HandOver does not
    // clear it.
    if (v.TurnCount <= 1) v.CurrentSign = card.Sign;
}

void SetTrumpThrown(const TableView& v, int seat, int sign, bool countsAsRevealed) {
    if (!validSeat(seat)) return;
    const int trump = TrumpSign(v);
    if (countsAsRevealed && trump != 0 && sign == trump) {
        v.TrumpThrownSign[seat] = trump;
        v.IsTrumpThrown = true;
        return;
    }
    v.TrumpThrownSign[seat] = 0;
    bool earlier = false;
    // Looks back only over cards of this trick: for seat 1 at TurnCount 3, seats 4 and 3.
    for (int back = 1; back < v.TurnCount && back < 4; ++back)
        earlier = earlier || v.TrumpThrownSign[SeatBefore(seat, back)] != 0;
    v.IsTrumpThrown = earlier;
}

void PassTurn(const TableView& v) {
    v.TurnPlayerNo = NextSeat(v.TurnPlayerNo);
    v.TurnCount += 1;
}

int TrickWinner(const TableView& v) {
    const auto bestOf = [&](int suit) {
        int best = 0;
        for (int seat = 1; seat <= 4; ++seat) {
            if (v.ThrowCardSign[seat] != suit) continue;
            if (best == 0 || rank(v.playedNumber(seat)) > rank(v.playedNumber(best))) best = seat;
        }
        return best;
    };
    bool oneSuit = true;
    for (int seat = 2; seat <= 4; ++seat)
        oneSuit = oneSuit && v.ThrowCardSign[seat] == v.ThrowCardSign[1];
    // With one suit on the table the highest card wins, trump or not, so the reveal does not
    // matter.
    if (oneSuit) return bestOf(v.ThrowCardSign[1]);

    const int trump = TrumpSign(v);
    if (trump != 0 && v.trumpRevealed()) {
        // A revealed trump 2 beats an ace of the suit led; while the trump is hidden, the same 2
        // loses to it.
        if (const int seat = bestOf(trump); seat != 0) return seat;
    }
    const int seat = bestOf(v.CurrentSign);
    return seat != 0 ? seat : 1;  // a trick always holds the suit led; 1 only for broken input
}

// Adds to running totals, so a second call for the same trick would count its tens twice.
TrickRecord RecordTrick(const TableView& v, int winner) {
    TrickRecord record;
    record.team = TeamOf(winner);
    for (int seat = 1; seat <= 4; ++seat) {
        const int suit = v.ThrowCardSign[seat];
        if (suit < 1 || suit > 4) continue;
        switch (v.playedNumber(seat)) {
            case 1:
                v.AceThrown[suit] = true;
                break;
            case 13:
                v.KingThrown[suit] = true;
                break;
            case 12:
                v.QueenThrown[suit] = true;
                break;
            case 10:
                v.VeskaThrown[suit] = 1;
                record.tens += 1;
                record.tenOfSuit[suit] = true;
                v.TotalVeska += 1;
                if (record.team == 1)
                    v.TeamVeska1 += 1;
                else
                    v.TeamVeska2 += 1;
                break;
            default:
                break;
        }
    }
    return record;
}

void HandOver(const TableView& v, int winner) {
    v.HandCount += 1;
    v.IsTrumpThrown = false;
    v.TurnPlayerNo = winner;
    v.TurnCount = 1;
    for (int seat = 1; seat <= 4; ++seat) v.TrumpThrownSign[seat] = 0;
}

int GameWinner(int teamVeska1, int teamVeska2, int totalVeska, int hands1, int hands2) {
    // Nothing is decided until all four tens are taken: 3 tens to 0 still gives 0. At 2 tens each,
    // 7 of the 13 hands decide, so 6 hands to 5 lets the game go on.
    if (totalVeska != 4) return 0;
    if (teamVeska1 >= 3) return 1;
    if (teamVeska2 >= 3) return 2;
    if (hands1 >= 7) return 1;
    if (hands2 >= 7) return 2;
    return 0;
}

int CheckGameEnd(const TableView& v) {
    return GameWinner(v.TeamVeska1, v.TeamVeska2, v.TotalVeska, v.teamHands(1), v.teamHands(2));
}

}  // namespace rules
