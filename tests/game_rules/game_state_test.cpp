// The game state's step: which moves it accepts, and what a card played does to the trick, the
// trump, the turn and the game.

#include <gtest/gtest.h>

#include <vector>

#include "game/rules/game_state.h"
#include "table_fixture.h"

using rules::Move;

namespace {

// Compares the hands and the fields for trump, turn and hand count, as a test that a refused move
// changed nothing. The cards lying in the trick and the team scores are not part of it, so a
// change there would go unnoticed.
bool Same(const GameState& a, const GameState& b) {
    for (int seat = 1; seat <= 4; ++seat) {
        for (int i = 1; i <= 13; ++i) {
            const CardInfo &x = a.PlayerCard[seat][i], &y = b.PlayerCard[seat][i];
            if (x.Status != y.Status || x.Number != y.Number || x.Sign != y.Sign) return false;
        }
        if (a.TrumpThrownSign[seat] != b.TrumpThrownSign[seat]) return false;
    }
    return a.SJPlayerNo == b.SJPlayerNo && a.SJCardNo == b.SJCardNo &&
           a.TurnPlayerNo == b.TurnPlayerNo && a.TurnCount == b.TurnCount &&
           a.TrumpRevealed == b.TrumpRevealed && a.ChoiceMade == b.ChoiceMade &&
           a.IsTrumpThrown == b.IsTrumpThrown && a.HandCount == b.HandCount;
}

// Seat 2 to move at place 3 of a trick led by seat 4 in suit 2, void in it; in hidden-trump
// mode it hid its first card (the 6 of suit 3, alone in hand when `onlyHidden`).
Table voidSeat(int mode, bool revealed, bool onlyHidden) {
    Table t(mode);
    t.hand(1, {{3, 1}, {4, 1}});
    t.hand(2, onlyHidden ? std::initializer_list<Card>{{6, 3}}
                         : std::initializer_list<Card>{{6, 3}, {1, 4}});
    t.hand(3, {{7, 2}, {8, 2}});
    t.hand(4, {{9, 2}});
    // Hidden-trump mode uses seat 2's own first card. In cut mode a revealed trump is written in
    // directly as seat 3's first card, the 7 of suit 2; without `revealed` there is no trump yet.
    if (mode == 1) {
        t.trump(2, 1, revealed);
    } else if (revealed) {
        t.st.SJPlayerNo = 3;
        t.st.SJCardNo = 1;
        t.st.TrumpRevealed = true;
    }
    t.trick(4, {{5, 2}, {2, 2}});  // seats 4 and 1: seat 2 is void in suit 2
    t.st.TurnCount = 3;
    return t;
}

}  // namespace

TEST(GameStateStep, AcceptsOnlyTheMovesTheTableOffers) {
    struct Case {
        const char* name;
        int mode;
        bool revealed, onlyHidden;
        std::vector<Move> before;  // applied first, each must be accepted
        Move move;
        bool legal;
    };
    // Moves name the seat and, where a card is involved, its position. At seat 2 position 1 is the
    // 6 of suit 3 and position 2 the ace of suit 4. While the trump is hidden the void seat must
    // first open or fuse; playing position 2 is refused before that choice and accepted after it.
    const Case cases[] = {
        {"hidden trump, void: open", 1, false, false, {}, Move::open(2), true},
        {"hidden trump, void: fuse", 1, false, false, {}, Move::fuse(2), true},
        {"hidden trump, void: no card before the choice",
         1,
         false,
         false,
         {},
         Move::play(2, 2),
         false},
        {"after a fuse: any card", 1, false, false, {Move::fuse(2)}, Move::play(2, 2), true},
        {"after opening: the hidden card is back in hand",
         1,
         false,
         false,
         {Move::open(2)},
         Move::play(2, 1),
         true},
        {"only the hidden card left: no fuse", 1, false, true, {}, Move::fuse(2), false},
        {"only the hidden card left: open", 1, false, true, {}, Move::open(2), true},
        {"revealed trump: no open", 1, true, false, {}, Move::open(2), false},
        {"revealed trump: play on", 1, true, false, {}, Move::play(2, 2), true},
        {"cut mode, void: declare", 2, false, false, {}, Move::declare(2, 2), true},
        {"cut mode, void: no plain card before declaring",
         2,
         false,
         false,
         {},
         Move::play(2, 2),
         false},
        {"cut mode, trump declared: no second declaration",
         2,
         true,
         false,
         {},
         Move::declare(2, 2),
         false},
        {"not the seat to move", 1, true, false, {}, Move::play(3, 1), false},
        {"a card already played", 1, true, false, {}, Move::play(2, 3), false},
        {"no hide once cards are played", 1, false, false, {}, Move::hide(2, 2), false},
    };
    for (const Case& c : cases) {
        Table t = voidSeat(c.mode, c.revealed, c.onlyHidden);
        // These steps bring the table to the point under test. Each must be accepted, or the move
        // checked below would be judged from the wrong position.
        for (const Move& m : c.before) ASSERT_TRUE(rules::Step(t.st, m).applied) << c.name;
        // Copied after the preparing moves, so the comparison covers just the move under test.
        const GameState before = t.st;
        const rules::StepEvents e = rules::Step(t.st, c.move);
        EXPECT_EQ(e.applied, c.legal) << c.name;
        // Holds trivially for a legal move; for a refused one the state must equal the copy.
        EXPECT_TRUE(c.legal || Same(before, t.st)) << c.name << ": the state changed";
    }
}

TEST(GameStateStep, HolderOfTheSuitLedMustFollow) {
    Table t(1);
    t.hand(1, {{3, 1}, {4, 2}});
    t.hand(2, {{6, 3}});
    t.trump(2, 1, true);
    t.trick(2, {{9, 2}});
    EXPECT_FALSE(rules::IsLegalMove(t.st, Move::play(3, 1)));  // seat 3 holds nothing: empty
    // Seat 4 now leads suit 2 and seat 1 follows. It holds the 4 of that suit at position 2, so
    // the 3 of suit 1 at position 1 is refused.
    t.trick(4, {{9, 2}});
    t.st.TurnPlayerNo = 1;
    t.st.TurnCount = 2;
    EXPECT_FALSE(rules::IsLegalMove(t.st, Move::play(1, 1)));
    EXPECT_TRUE(rules::IsLegalMove(t.st, Move::play(1, 2)));
}

// Separates two results of one step: trumpCard reports that the card played is a revealed trump,
// while IsTrumpThrown is the mark kept for the trick. For a trump that is led, the mark is set at
// seat 1 but not at seat 3.
TEST(GameStateStep, TrumpBookkeepingCountsRevealedTrumpsAndTheHumansLeadOnly) {
    struct Case {
        const char* name;
        int leader;
        bool revealed;
        bool counted;
    };
    const Case cases[] = {
        {"seat 1 leads a revealed trump", 1, true, true},
        {"seat 3 leads a revealed trump", 3, true, false},
        {"seat 1 leads a hidden trump", 1, false, false},
    };
    for (const Case& c : cases) {
        Table t(1);
        // Each seat gets the 5 of suit 3 at position 1, so the same move leads a trump whoever
        // starts. The second card, 6 to 9 of suit 1, keeps the hands from running empty.
        for (int seat = 1; seat <= 4; ++seat) t.hand(seat, {{5, 3}, {seat + 5, 1}});
        t.trump(2, 1, c.revealed);  // suit 3 is trump
        t.st.TurnPlayerNo = c.leader;
        t.st.TurnCount = 1;
        const rules::StepEvents e = rules::Step(t.st, Move::play(c.leader, 1));
        ASSERT_TRUE(e.applied) << c.name;
        EXPECT_EQ(t.st.IsTrumpThrown, c.counted) << c.name;
        EXPECT_EQ(e.trumpCard, c.revealed) << c.name;
        EXPECT_EQ(t.st.CurrentSign, 3) << c.name;
        // The turn passes to the next seat with a wrap from 4 to 1: after leader 3 comes seat 4.
        EXPECT_EQ(e.next, c.leader % 4 + 1) << c.name;
        EXPECT_EQ(t.st.TurnCount, 2) << c.name;
    }
}

TEST(GameStateStep, DeclaringMakesTheCardARevealedTrumpInTheTrick) {
    Table t = voidSeat(2, false, false);
    // Position 2 is the ace of suit 4. This one step names the trump, reveals it and plays the
    // card, so the checks below expect suit 4 both as the trump and as seat 2's entry in the
    // trick.
    const rules::StepEvents e = rules::Step(t.st, Move::declare(2, 2));
    ASSERT_TRUE(e.applied);
    EXPECT_TRUE(e.trumpCard);
    EXPECT_TRUE(t.st.TrumpRevealed);
    EXPECT_EQ(t.st.SJPlayerNo, 2);
    EXPECT_EQ(t.st.trumpSign(), 4);
    EXPECT_EQ(t.st.TrumpThrownSign[2], 4);
    EXPECT_TRUE(t.st.IsTrumpThrown);
}

TEST(GameStateStep, FourthCardEndsTheTrickAndTheGameWhenDecided) {
    struct Case {
        const char* name;
        // The standing before the last card: tens won by each team, their sum, and tricks won by
        // each team.
        int tens1, tens2, total, hands1, hands2;
        // The team that has won the game once the trick is counted, or 0 while it goes on.
        int gameWinner;
    };
    // Seat 3 wins the trick below with the ace; it holds the last ten, for team 1.
    const Case cases[] = {
        {"the last ten makes 3-1", 2, 1, 3, 5, 4, 1},
        {"2-2, team 1's seventh hand", 1, 2, 3, 6, 5, 1},
        {"2-2, six hands only", 1, 2, 3, 5, 6, 0},
        {"tens still out", 1, 0, 1, 5, 4, 0},
    };
    for (const Case& c : cases) {
        Table t(1);
        t.hand(1, {{2, 2}});
        t.hand(2, {{4, 1}});
        // The trick is set up apart from the hands, so seat 3 still has a card at position 1. The
        // last check needs it as a lead.
        t.hand(3, {{1, 2}});
        t.hand(4, {{10, 2}});
        // The trump is a 4 of suit 1 and no card of suit 1 is in the trick, so the highest card of
        // the suit led wins.
        t.trump(2, 1, true);
        t.trick(1, {{2, 2}, {3, 2}, {1, 2}});
        t.st.TeamVeska1 = c.tens1;
        t.st.TeamVeska2 = c.tens2;
        t.st.TotalVeska = c.total;
        t.st.TeamHands[1] = c.hands1;
        t.st.TeamHands[2] = c.hands2;
        t.st.HandCount = c.hands1 + c.hands2;
        const rules::StepEvents e = rules::Step(t.st, Move::play(4, 1));
        ASSERT_TRUE(e.applied) << c.name;
        EXPECT_TRUE(e.trickEnded) << c.name;
        EXPECT_EQ(e.winner, 3) << c.name;
        EXPECT_EQ(e.next, 3) << c.name;
        EXPECT_EQ(e.record.tens, 1) << c.name;
        EXPECT_EQ(t.st.TeamHands[1], c.hands1 + 1) << c.name;
        EXPECT_EQ(t.st.TurnCount, 1) << c.name;
        EXPECT_EQ(e.gameWinner, c.gameWinner) << c.name;
        EXPECT_EQ(t.st.Winner, c.gameWinner) << c.name;
        // The trick winner may lead again only if the game is still open; once a winner is set,
        // the same move is refused.
        EXPECT_EQ(rules::IsLegalMove(t.st, Move::play(3, 1)), c.gameWinner == 0) << c.name;
    }
}
