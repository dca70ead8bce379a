// The game state's step: legality of a move, then the same small rules the table has always
// applied (trick_rules.h, trump_rules.h), in the order the table applies them.

#include "game/rules/game_state.h"

#include "game/rules/computer_player.h"
#include "game/rules/deal_rules.h"
#include "game/rules/rules_cards.h"
#include "game/rules/trump_rules.h"

// The lambdas capture this, so the view reads the live TrumpRevealed, PlayedNumber and TeamHands
// and must not outlive the state. Seats outside 1..4 and teams other than 1 and 2 read as 0.
TableView GameState::view() {
    return BindTableView(
        *this, MODENO, [this] { return TrumpRevealed; },
        [this](int seat) { return seat >= 1 && seat <= 4 ? PlayedNumber[seat] : 0; },
        [this](int team) { return team == 1 || team == 2 ? TeamHands[team] : 0; });
}

// The trump suit is not stored: it is the suit of the card at SJCardNo in SJPlayerNo's hand. While
// SJCardNo is 0, before a card is hidden or a trump declared, the answer is 0.
int GameState::trumpSign() const {
    if (SJPlayerNo < 1 || SJPlayerNo > 4 || SJCardNo < 1 || SJCardNo > 13) return 0;
    return PlayerCard[SJPlayerNo][SJCardNo].Sign;
}

namespace rules {

namespace {

bool inHand(const GameState& s, int seat, int position) {
    if (position < 1 || position > 13) return false;
    const CardInfo& c = s.PlayerCard[seat][position];
    return c.Status == 0 && c.Number != 0;
}

bool holdsSuit(const GameState& s, int seat, int suit) {
    for (int i = 1; i <= 13; ++i)
        if (inHand(s, seat, i) && s.PlayerCard[seat][i].Sign == suit) return true;
    return false;
}

bool voidInSuitLed(const GameState& s, int seat) {
    return s.TurnCount > 1 && !holdsSuit(s, seat, s.CurrentSign);
}

// Hidden-trump mode: the seat holds nothing but the hidden card, never opened.
bool onlyHiddenCardLeft(const GameState& s, int seat) {
    if (s.MODENO != 1 || s.TrumpRevealed || s.SJPlayerNo != seat) return false;
    if (s.SJCardNo < 1 || s.SJCardNo > 13) return false;
    // The hidden card has Status 1 and inHand() passes over it, so finding nothing here means that
    // no other card is left to play.
    for (int i = 1; i <= 13; ++i)
        if (inHand(s, seat, i)) return false;
    return s.PlayerCard[seat][s.SJCardNo].Number != 0;
}

// The seat must open or throw a fuse before it plays, or declare in cut mode.
bool choiceDue(const GameState& s, int seat) {
    // Opening sets TrumpRevealed and a fuse sets ChoiceMade; either one ends the duty and lets the
    // seat's Play through.
    if (s.MODENO == 1)
        return !s.TrumpRevealed && !s.ChoiceMade &&
               (voidInSuitLed(s, seat) || onlyHiddenCardLeft(s, seat));
    // In cut mode SJCardNo stays 0 until a trump is declared, so the first seat that cannot follow
    // must declare.
    return s.SJCardNo == 0 && voidInSuitLed(s, seat);
}

bool legalCard(const GameState& s, int seat, int position) {
    if (!inHand(s, seat, position)) return false;
    if (s.TurnCount <= 1) return true;
    return s.PlayerCard[seat][position].Sign == s.CurrentSign || !holdsSuit(s, seat, s.CurrentSign);
}

// The card goes into the trick; then the turn passes, or the trick ends.
StepEvents throwCard(GameState& s, const TableView& v, const Move& m, bool declaring) {
    StepEvents e;
    e.applied = true;
    e.move = m;
    const int seat = m.seat;
    // Read before DeclareTrump and ThrowCard act on the hand, because the steps below still need
    // this card's number and suit.
    e.card = s.PlayerCard[seat][m.position];
    const bool lead = s.TurnCount <= 1;
    // legalCard lets another suit through only when the seat has none of the suit led in hand, so
    // such a throw shows the seat void. A hidden card with Status 1 is not counted as in hand.
    if (!lead && e.card.Sign != s.CurrentSign && s.CurrentSign >= 1 && s.CurrentSign <= 4)
        s.Void[seat][s.CurrentSign] = true;
    // The trump is declared before the card leaves the hand. A move without an sjCardNo uses the
    // position of the card played.
    if (declaring) DeclareTrump(v, seat, m.sjCardNo != 0 ? m.sjCardNo : m.position);
    ThrowCard(v, seat, m.position);
    s.PlayedNumber[seat] = e.card.Number;
    // Cleared with each throw, so a fuse excuses one card only and the next seat that cannot
    // follow has to choose again.
    s.ChoiceMade = false;
    if (declaring) {
        s.TrumpRevealed = true;
        MarkDeclaredTrumpThrown(v);
    } else if (seat == 1 || !lead) {
        SetTrumpThrown(v, seat, e.card.Sign, s.TrumpRevealed);
    }
    e.trumpCard = declaring || (s.TrumpRevealed && e.card.Sign == TrumpSign(v));

    if (s.TurnCount < 4) {
        PassTurn(v);
        e.next = s.TurnPlayerNo;
        return e;
    }
    e.trickEnded = true;
    e.winner = TrickWinner(v);
    e.record = RecordTrick(v, e.winner);
    HandOver(v, e.winner);
    // The view reads TeamHands live, so the trick is counted before CheckGameEnd gets the view.
    // The next seat is read last, after HandOver.
    s.TeamHands[e.record.team] += 1;
    s.Winner = CheckGameEnd(v);
    e.gameWinner = s.Winner;
    e.next = s.TurnPlayerNo;
    return e;
}

}  // namespace

bool IsLegalMove(const GameState& s, const Move& m) {
    const int seat = m.seat;
    if (seat < 1 || seat > 4 || s.Winner != 0) return false;
    // Hide is judged ahead of the checks below, because the one on SJCardNo == 0 refuses every
    // other move in hidden-trump mode until a card is hidden.
    if (m.kind == Move::Hide) {
        const bool nothingPlayed = s.HandCount == 0 && s.TurnCount <= 1;
        return s.MODENO == 1 && seat == s.SJPlayerNo && s.SJCardNo == 0 && nothingPlayed &&
               inHand(s, seat, m.position);
    }
    if (seat != s.TurnPlayerNo || s.TurnCount < 1 || s.TurnCount > 4) return false;
    if (s.MODENO == 1 && s.SJCardNo == 0) return false;  // the hider has not hidden yet
    switch (m.kind) {
        case Move::Open:
            return s.MODENO == 1 && choiceDue(s, seat);
        case Move::Fuse:
            // With only the hidden card left, a fuse would leave the seat with no card in hand to
            // throw, so it has to open.
            return s.MODENO == 1 && choiceDue(s, seat) && !onlyHiddenCardLeft(s, seat);
        case Move::Declare:
            return s.MODENO == 2 && choiceDue(s, seat) && inHand(s, seat, m.position) &&
                   (m.sjCardNo == 0 || inHand(s, seat, m.sjCardNo));
        case Move::Play:
            return !choiceDue(s, seat) && legalCard(s, seat, m.position);
        case Move::Hide:
            break;
    }
    return false;
}

namespace {

// The step on a view already bound to `s`.
StepEvents stepOn(GameState& s, const TableView& v, const Move& m) {
    // An illegal move returns a fresh StepEvents before anything in the state is changed.
    if (!IsLegalMove(s, m)) return StepEvents{};
    switch (m.kind) {
        case Move::Hide:
            HideCard(v, m.position);
            break;
        // Opening throws no card: the seat's card comes as a separate Play, as it does after a
        // Fuse.
        case Move::Open:
            OpenHiddenCard(v);
            s.TrumpRevealed = true;
            break;
        case Move::Fuse:
            s.ChoiceMade = true;
            break;
        case Move::Declare:
            return throwCard(s, v, m, true);
        case Move::Play:
            return throwCard(s, v, m, false);
    }
    StepEvents e;
    e.applied = true;
    e.move = m;
    e.next = s.TurnPlayerNo;
    return e;
}

}  // namespace

StepEvents Step(GameState& s, const Move& m) {
    return stepOn(s, s.view(), m);
}

void StartGame(GameState& s, int mode, engine::Random& rng) {
    // The order matters: the mode is set before the view is bound, and the draw runs before the
    // deal because it marks a computer hider's position with Status 1, which DistributeCards
    // leaves alone. If seat 1 wins in hidden-trump mode, SJCardNo stays 0 and Hide is the only
    // legal first move.
    s = GameState{};
    s.MODENO = mode;
    const TableView v = s.view();
    SirJokerHider(v, rng);
    DistributeCards(v, rng);
    s.TurnPlayerNo = s.SJPlayerNo;
    s.TurnCount = 1;
}

namespace {

StepEvents applyOn(GameState& s, const TableView& v, const ComputerMove& m) {
    // The seat is fixed before the first step, since Open and Fuse take two steps: the choice,
    // then the card. Only the events of the Play are returned; a Declare throws its card in one
    // step.
    const int seat = s.TurnPlayerNo;
    switch (m.action) {
        case ComputerMove::Open:
            stepOn(s, v, Move::open(seat));
            break;
        case ComputerMove::Fuse:
            stepOn(s, v, Move::fuse(seat));
            break;
        case ComputerMove::Declare:
            return stepOn(s, v, Move::declare(seat, m.position, m.sjCardNo));
        case ComputerMove::Play:
            break;
    }
    return stepOn(s, v, Move::play(seat, m.position));
}

}  // namespace

StepEvents ApplyComputerMove(GameState& s, const ComputerMove& move) {
    return applyOn(s, s.view(), move);
}

StepEvents PlayComputerTurn(GameState& s, engine::Random& rng) {
    // One view serves both the decision and the steps, and because it is bound to s, the Play
    // after an Open already sees the trump revealed.
    const TableView v = s.view();
    return applyOn(s, v, DecideComputerTurn(v, rng));
}

}  // namespace rules
