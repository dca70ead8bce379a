// The computer's card at places 2, 3 and 4 of a trick. Each rule lists its choices in order:
// the seat plays the first one it holds.

#include "game/rules/computer_player.h"
#include "game/rules/computer_seat.h"

namespace rules {

namespace {

// Second place: the leader played just before.
int secondPlace(const SeatSight& s) {
    // low, high, ten and ace hold hand positions, with 0 for none, while nl is a card number;
    // s.num() turns a position into a number before the two are compared.
    const int L = s.L, T = s.T;
    const int nl = s.n(PrevSeat(s.S));
    if (s.holds(L)) {
        const int low = s.low(L), high = s.high(L), ten = s.ten(L), ace = s.ace(L);
        if (s.v.VeskaThrown[L] == 0) {
            if (nl == 1 && low) return low;
            // The ace goes ahead of any cheaper winner, so the tests below run without it and high
            // is then a face card. On a lead of 11 with 5 and 13 in hand, 5 fails the next test
            // and 13 is played.
            if (ace) return ace;
            if (low && nl < s.num(low)) return low;
            if (nl >= 11 && nl <= 13 && high && s.num(high) > nl) return high;
            if (low) return low;
            if (!high) return ten;
            return high;
        }
        // With VeskaThrown set for the suit, the ten is left out of the choices; if low and high
        // are both 0, the result is 0 and Playable picks the card.
        if ((nl == 1 && low) || (low && nl < s.num(low))) return low;
        // Without the ace and without a face card above the lead the seat cannot win.
        if (nl < 11 || (!ace && (!high || s.num(high) <= nl))) return FirstOf({low, high});
        return high;
    }
    // A second exclusion of 0 rules out none of the suits 1..4, so only the trump suit led, which
    // the seat does not hold, is left out.
    if (L == T) return FirstOf({s.otherLow(L, 0), s.otherHigh(L, 0), s.otherTen(L, 0)});
    return FirstOf(
        {s.ten(T), s.low(T), s.high(T), s.otherLow(L, T), s.otherHigh(L, T), s.otherTen(L, T)});
}

// Third place: the partner led, prev played second.
int thirdPlace(const SeatSight& s) {
    const int L = s.L, T = s.T;
    const int partner = PartnerOf(s.S), prev = PrevSeat(s.S);
    const int np = s.n(partner), nv = s.n(prev);
    if (s.holds(L)) {
        const int low = s.low(L), high = s.high(L), ten = s.ten(L), ace = s.ace(L);
        // Once IsTrumpThrown is set, a card of a plain suit led is not played to win, so the low
        // card goes first and the ten last.
        if (L != T && s.v.IsTrumpThrown) return FirstOf({low, high, ten});
        if (np == 1) return FirstOf({ten, low, high});
        if (s.followed(prev) && nv != 1) {
            // The partner is ahead of prev. A partner's card under 11 is backed with the high
            // card, a face card is left to win by itself: 7 against 5 puts high first, 12 against
            // 5 puts low first.
            if (nv < np) return np < 11 ? FirstOf({high, low, ten}) : FirstOf({low, high, ten});
            // The ace has number 1 and would fail nv < num(high), hence its own test. high()
            // returns the ace's position whenever the seat holds it, so this line then plays the
            // ace.
            if (ace || (high && nv < s.num(high))) return high;
            if (low && nv < s.num(low)) return low;
            return FirstOf({low, high, ten});
        }
        if (s.followed(prev)) return FirstOf({low, high, ten});  // prev followed with the ace
        return np < 11 ? FirstOf({high, low, ten}) : FirstOf({low, high, ten});
    }
    if (L == T) {
        if (np == 1) return FirstOf({s.otherTen(L, 0), s.otherLow(L, 0), s.otherHigh(L, 0)});
        return FirstOf({s.otherLow(L, 0), s.otherHigh(L, 0), s.otherTen(L, 0)});
    }
    const int oLow = s.otherLow(L, T), oHigh = s.otherHigh(L, T), oTen = s.otherTen(L, T);
    const int tenT = s.ten(T), lowT = s.low(T), highT = s.high(T);
    // opened() sets revealed, so a seat that has just opened and holds trumps goes on to the trump
    // tests further down. A fuse is chosen with revealed still false and, unless a trump was
    // thrown, uses the lists in this block.
    const bool trumped = s.v.IsTrumpThrown || (s.revealed && s.holds(T));
    if (!trumped) {
        if (np == 1) return FirstOf({oTen, oLow, oHigh, tenT, lowT, highT});
        if (s.followed(prev) && nv != 1 && nv < np && np > 10)
            return FirstOf({oLow, oHigh, tenT, lowT, highT, oTen});
        if (s.followed(prev)) return FirstOf({tenT, lowT, highT, oLow, oHigh, oTen});
        if (np > 10) return FirstOf({oLow, oHigh, tenT, lowT, highT, oTen});
        return FirstOf({tenT, lowT, highT, oLow, oHigh, oTen});
    }
    if (nv != 1) {
        if (nv < 10 && tenT) return tenT;
        if (lowT && nv < s.num(lowT)) return lowT;
        if (s.ace(T) || (highT && nv < s.num(highT))) return highT;
    }
    return FirstOf({oLow, oHigh, lowT, highT, oTen, tenT});
}

// Fourth place: the leader sits after the seat, the partner two seats back.
int fourthPlace(const SeatSight& s) {
    const int L = s.L, T = s.T;
    const int leader = NextSeat(s.S), prev = PrevSeat(s.S);
    const int nl = s.n(leader), nv = s.n(prev);
    const bool partnerWins = PartnerWinsLastTurn(s);
    if (s.holds(L)) {
        const int low = s.low(L), high = s.high(L), ten = s.ten(L), ace = s.ace(L);
        if (partnerWins) return FirstOf({ten, low, high});
        // A card of a plain suit cannot beat a trump from prev, so the tests for a winning card
        // run only if trump was led or prev did not trump.
        if (L == T || s.signOf(prev) != T) {
            if (s.followed(prev) && nl != 1 && nv != 1) {
                // The ten is spent first when it beats both opponents: 7 and 9 let it win, while a
                // jack (11) from either sends the choice on to the tests below.
                if (nl < 10 && nv < 10 && ten) return ten;
                if (low && nl < s.num(low) && nv < s.num(low)) return low;
                if (ace) return ace;
                if (high && nl < s.num(high) && nv < s.num(high)) return high;
            } else if (!s.followed(prev) && nl != 1) {
                if (nl < 10 && ten) return ten;
                if (low && nl < s.num(low)) return low;
                if (ace || (high && nl < s.num(high))) return high;
            }
        }
        return FirstOf({low, high, ten});
    }
    if (L == T) {
        if (partnerWins) return FirstOf({s.otherTen(L, 0), s.otherLow(L, 0), s.otherHigh(L, 0)});
        return FirstOf({s.otherLow(L, 0), s.otherHigh(L, 0), s.otherTen(L, 0)});
    }
    const int oLow = s.otherLow(L, T), oHigh = s.otherHigh(L, T), oTen = s.otherTen(L, T);
    const int tenT = s.ten(T), lowT = s.low(T), highT = s.high(T);
    if (partnerWins) return FirstOf({oTen, tenT, oLow, oHigh, lowT, highT});
    // Only a higher trump wins now. Over a trump 8 the ten goes first; over a trump 12 only the
    // king or the ace will do, and an ace from prev skips these tests.
    if (s.signOf(prev) == T) {
        if (nv != 1) {
            if (nv < 10 && tenT) return tenT;
            if (lowT && nv < s.num(lowT)) return lowT;
            if (s.ace(T) || (highT && nv < s.num(highT))) return highT;
        }
        return FirstOf({oLow, oHigh, lowT, highT, oTen, tenT});
    }
    if (s.holds(T)) return FirstOf({tenT, lowT, highT});
    return FirstOf({oLow, oHigh, oTen});
}

}  // namespace

// Judges the three cards already on the table, so it has meaning only after the other seats have
// played; s.place is not checked here.
bool PartnerWinsLastTurn(const SeatSight& s) {
    const int L = s.L, T = s.T;
    const int leader = NextSeat(s.S), partner = PartnerOf(s.S), prev = PrevSeat(s.S);
    const int nl = s.n(leader), np = s.n(partner), nv = s.n(prev);
    if (L == T) {
        if (!s.followed(partner) || nl == 1) return false;
        if (s.followed(prev) && nv == 1) return false;
        if (s.followed(prev) && np > nl && np > nv) return true;
        if (!s.followed(prev) && np > nl) return true;
        // An ace is stored as 1 and fails np > nl, so it is accepted here, after an opponent's ace
        // has been ruled out: partner 1 against 13 and 5 fails both comparisons and still wins.
        return np == 1;
    }
    // The second half covers a seat that is void in the suit led and may use its trumps: the trick
    // counts as trumped before the seat plays, so a partner without a trump is not winning and
    // fourthPlace goes on to its trump choices.
    const bool trumped = s.v.IsTrumpThrown || (!s.holds(L) && s.revealed && s.holds(T));
    if (trumped) {
        if (s.signOf(partner) != T) return false;
        if (s.signOf(prev) != T) return true;
        if (nv == 1) return false;
        if (nv < np) return true;
        return np == 1;
    }
    if (!s.followed(partner)) return false;
    if (s.followed(prev)) {
        if (nl == 1 || nv == 1) return false;
        if (np > nl && np > nv) return true;
    } else {
        if (nl == 1) return false;
        if (np > nl) return true;
    }
    return np == 1;
}

int ChooseFollow(const SeatSight& s) {
    int choice = 0;
    switch (s.place) {
        case 2:
            choice = secondPlace(s);
            break;
        case 3:
            choice = thirdPlace(s);
            break;
        case 4:
            choice = fourthPlace(s);
            break;
        default:
            break;  // a lead is not a follow: the fallback below picks a card
    }
    return Playable(s, choice);
}

int GetNextCard(const TableView& v, int suit, int seat) {
    // Seats index the table's arrays from 1, so a seat outside 1..4 must stop here; the 0 returned
    // is no hand position.
    if (seat < 1 || seat > 4) return 0;
    return ChooseFollow(SeatSight(v, seat, suit));
}

int CheckPatrnerCardForLastTurn(const TableView& v) {
    if (v.TurnPlayerNo < 1 || v.TurnPlayerNo > 4) return 0;
    return PartnerWinsLastTurn(SeatSight(v, v.TurnPlayerNo, v.CurrentSign)) ? 1 : 0;
}

}  // namespace rules
