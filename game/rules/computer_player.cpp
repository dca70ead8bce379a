// The computer's turn as a whole: the lead, the follow, and the choice to open the hidden card,
// throw a fuse or declare the trump.

#include "game/rules/computer_player.h"

#include "game/rules/computer_seat.h"

namespace rules {

namespace {

// A drawn suit that the seat does not hold is drawn again; this many draws without a hit can
// only come from a broken random source, and then the seat takes its first suit in hand.
constexpr int kMaxSuitDraws = 1000;

ComputerMove play(int position) {
    return ComputerMove{ComputerMove::Play, position, 0, 0};
}

// The seat's partner led a card that nothing left in that suit can beat (as far as the aces,
// kings and queens recorded as played tell).
bool partnerLeadIsBest(const TableView& v, int np, int suit) {
    if (suit < 1 || suit > 4) return np == 1;
    if (np == 1) return true;
    if (np == 13) return v.AceThrown[suit];
    if (np == 12) return v.AceThrown[suit] && v.KingThrown[suit];
    if (np == 11) return v.AceThrown[suit] && v.KingThrown[suit] && v.QueenThrown[suit];
    return false;
}

}  // namespace

int ComputerLeadCard(const TableView& v, int seat, engine::Random& rng) {
    if (seat < 1 || seat > 4) return 0;
    const SeatSight s(v, seat, 0);
    int first = 0;
    for (int i = 1; i <= 13 && first == 0; ++i)
        if (s.inHand(i)) first = i;
    if (first == 0) return 0;

    for (int i = 1; i <= 13; ++i)
        if (s.inHand(i) && s.card(i).Number == 1) return i;

    int suit = 0;
    for (int draws = 0; draws < kMaxSuitDraws && suit == 0; ++draws) {
        const int drawn = rng.uniformInt(1, 4);
        if (drawn >= 1 && drawn <= 4 && s.holds(drawn)) suit = drawn;
    }
    if (suit == 0) suit = s.card(first).Sign;

    for (int i = 1; i <= 13; ++i)
        if (s.inHand(i) && s.card(i).Number >= 2 && s.card(i).Number <= 9) return i;
    for (int i = 1; i <= 13; ++i)
        if (s.inHand(i) && s.card(i).Sign == suit) return i;
    return first;
}

ComputerMove CutModeDeclaration(const TableView& v, int seat) {
    if (seat < 1 || seat > 4) return ComputerMove{ComputerMove::Declare, 0, 0, 0};
    const SeatSight s(v, seat, v.CurrentSign);
    int count[5] = {};
    for (int i = 1; i <= 13; ++i)
        if (s.inHand(i) && s.card(i).Sign >= 1 && s.card(i).Sign <= 4) ++count[s.card(i).Sign];
    int suit = 1;
    for (int x = 2; x <= 4; ++x)
        if (count[x] > count[suit]) suit = x;
    int last = 0;
    for (int i = 1; i <= 13; ++i)
        if (s.inHand(i) && s.card(i).Sign == suit) last = i;

    int face = 0;
    for (int i = 1; i <= 13; ++i)
        if (s.inHand(i) && s.card(i).Sign == suit && s.card(i).Number >= 11 &&
            (face == 0 || s.card(i).Number > s.num(face)))
            face = i;
    const int card = Playable(s, FirstOf({s.ten(suit), s.low(suit), s.ace(suit), face}));
    return ComputerMove{ComputerMove::Declare, card, suit, last};
}

ComputerMove OpenSJ(const TableView& v, engine::Random& rng) {
    const int S = v.TurnPlayerNo;
    if (v.MODENO == 2) return CutModeDeclaration(v, S);
    const SeatSight s(v, S, v.CurrentSign);
    if (HiddenCardIsLastCard(v, S)) return ComputerMove{ComputerMove::Open, v.SJCardNo, 0, 0};

    bool fuse = false;
    const int np = s.n(PartnerOf(S));
    if (s.place == 3) {
        if (partnerLeadIsBest(v, np, v.CurrentSign)) fuse = rng.uniformInt(1, 4) != 3;
    } else if (s.place == 4) {
        const int nl = s.n(NextSeat(S)), nv = s.n(PrevSeat(S));
        fuse = np == 1 || (np > nl && np > nv && nl != 1 && nv != 1);
    }
    if (fuse) return ComputerMove{ComputerMove::Fuse, ChooseFollow(s), 0, 0};
    return ComputerMove{ComputerMove::Open, ChooseFollow(s.opened()), 0, 0};
}

int IfAll3AheadAreLessThan10(const TableView& v) {
    const int S = v.TurnPlayerNo;
    if (S < 2 || S > 4) return 0;
    const auto low = [&](int seat) {
        const int n = v.playedNumber(seat);
        return n >= 2 && n <= 9;
    };
    return low(NextSeat(S)) && low(PrevSeat(S)) ? 1 : 0;
}

ComputerMove DecideComputerTurn(const TableView& v, engine::Random& rng) {
    const int S = v.TurnPlayerNo;
    if (S < 1 || S > 4) return play(0);
    if (HiddenCardIsLastCard(v, S)) return ComputerMove{ComputerMove::Open, v.SJCardNo, 0, 0};
    if (v.TurnCount <= 1) return play(ComputerLeadCard(v, S, rng));

    const int L = v.CurrentSign;
    if (SignCardAvailChk(v, L, S) == 0) {
        if (!v.trumpRevealed()) return OpenSJ(v, rng);
        return play(GetNextCard(v, L, S));
    }
    if (v.TurnCount == 4 && !v.IsTrumpThrown && L >= 1 && L <= 4 && v.VeskaThrown[L] == 0) {
        const int ten = GetCardNo(v, L, S, 10);
        if (ten != 0 && v.PlayerCard[S][ten].Status == 0)
            return play(IfAll3AheadAreLessThan10(v) ? ten : GetNextCard(v, L, S));
    }
    return play(GetNextCard(v, L, S));
}

}  // namespace rules
