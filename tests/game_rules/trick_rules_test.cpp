// The human's legality, trump bookkeeping, the trick winner, recording a trick and the game end.

#include <gtest/gtest.h>

#include <vector>

#include "game/rules/legality.h"
#include "game/rules/trick_rules.h"
#include "game/rules/trump_rules.h"
#include "table_fixture.h"

// Checks the rules for a single play, a trick and the end of a game on tables built by hand. A
// Table holds the GameState and the rule functions work on it through view(), so what they write
// shows in t.st and in the next call. For a full trick TrickWinner names the winner, RecordTrick
// books the tens and high cards, and HandOver then gives the lead to the winner and clears the
// trump marks.
TEST(Legality, FollowSuitWhenAble) {
    struct Case {
        const char* name;
        std::vector<Card> trick;  // seat 1 plays next
        int position;
        bool legal;
    };
    // Seat 1: 7/2, 12/3, 4/2, 9/1 (played), 1/4.
    const Case cases[] = {
        {"leading: any card", {}, 2, true},
        {"leading: not a played card", {}, 4, false},
        {"holds the suit: that suit", {{5, 2}}, 3, true},
        {"holds the suit: another suit", {{5, 2}}, 2, false},
        {"void: any suit", {{5, 1}, {6, 1}}, 5, true},
        {"void: trump not forced", {{5, 1}, {6, 1}, {8, 1}}, 2, true},
        {"no card at position 0", {{5, 2}}, 0, false},
    };
    for (const Case& c : cases) {
        Table t;
        t.hand(1, {{7, 2}, {12, 3}, {4, 2}, {9, 1}, {1, 4}});
        t.st.PlayerCard[1][4].Status = 1;
        // For an empty trick the leader worked out below would be seat 5, which does not exist, so
        // the lead is set by hand.
        if (c.trick.empty()) {
            t.st.TurnPlayerNo = 1;
            t.st.TurnCount = 1;
        } else {
            // The leader is chosen so that seat 1 moves next: three cards start at seat 2, one
            // card at seat 4, after which the seat wraps to 1.
            t.trick(5 - static_cast<int>(c.trick.size()), c.trick);
        }
        EXPECT_EQ(rules::IsLegalHumanPlay(t.view(), c.position), c.legal) << c.name;
    }
}

TEST(Legality, HumanTurnStartAsksForTheTrumpOnlyWhenVoidAndNotRevealed) {
    struct Case {
        int mode;
        bool revealed;
        int led;
        rules::HumanTurn expected;
    };
    const Case cases[] = {
        {1, false, 1, rules::HumanTurn::OpenOrFuse}, {1, true, 1, rules::HumanTurn::Play},
        {1, false, 2, rules::HumanTurn::Play},       {2, false, 1, rules::HumanTurn::Declare},
        {2, true, 1, rules::HumanTurn::Play},
    };
    for (const Case& c : cases) {
        Table t(c.mode);
        t.hand(1, {{7, 2}, {12, 3}});
        t.hand(3, {{5, 4}});
        t.trump(3, 1, c.revealed);
        // In mode 2 there is no trump card before the declaration, so the position that trump()
        // has just set is taken back to 0.
        if (c.mode == 2 && !c.revealed) t.st.SJCardNo = 0;
        t.trick(4, {{6, c.led}});
        EXPECT_EQ(rules::HumanTurnStart(t.view()), c.expected) << c.mode << c.revealed << c.led;
    }
}

TEST(TrumpBookkeeping, OnlyRevealedTrumpsCountAndEarlierTrumpsStay) {
    Table t;
    t.hand(2, {{5, 4}, {6, 1}});
    t.trump(2, 1, true);
    t.trick(1, {{9, 1}});
    // Seat 2 trumps: counted.
    rules::SetTrumpThrown(t.view(), 2, 4, true);
    EXPECT_EQ(t.st.TrumpThrownSign[2], 4);
    EXPECT_TRUE(t.st.IsTrumpThrown);
    // Seat 3 follows: the earlier trump keeps IsTrumpThrown.
    rules::PassTurn(t.view());
    // Suit 1 is not the trump suit, 4, so seat 3 gets no mark of its own.
    rules::SetTrumpThrown(t.view(), 3, 1, true);
    EXPECT_EQ(t.st.TrumpThrownSign[3], 0);
    EXPECT_TRUE(t.st.IsTrumpThrown);

    // A trump card played while the trump is hidden counts for nothing.
    Table h;
    h.hand(2, {{5, 4}});
    h.trump(2, 1, false);
    h.trick(1, {{9, 1}});
    rules::SetTrumpThrown(h.view(), 2, 4, false);
    EXPECT_EQ(h.st.TrumpThrownSign[2], 0);
    EXPECT_FALSE(h.st.IsTrumpThrown);
}

TEST(TrickWinner, AceHighTrumpOnlyOnceRevealed) {
    struct Case {
        const char* name;
        Card cards[5];  // by seat 1..4; seat 1 leads
        bool revealed;  // trump suit 4
        int winner;
    };
    // Number 1 is the ace and beats 13, but only within the suit that decides the trick. In the
    // third case the trump is hidden, so the 1 of suit 4 is out, and seat 3 wins with the 9 over
    // the 7 and 3 of suit 2.
    const Case cases[] = {
        {"one suit, the ace", {{}, {7, 2}, {13, 2}, {1, 2}, {2, 2}}, true, 3},
        {"one suit, highest number", {{}, {7, 2}, {13, 2}, {12, 2}, {2, 2}}, true, 2},
        {"hidden trump ace is a discard", {{}, {7, 2}, {1, 4}, {9, 2}, {3, 2}}, false, 3},
        {"revealed: king of trump over 2 of trump",
         {{}, {9, 1}, {2, 4}, {13, 4}, {12, 1}},
         true,
         3},
        {"revealed: a lone small trump", {{}, {9, 1}, {1, 1}, {12, 1}, {3, 4}}, true, 4},
        {"revealed, no trump played: the suit led", {{}, {9, 1}, {1, 3}, {12, 1}, {3, 2}}, true, 3},
        {"all four trumps", {{}, {9, 4}, {5, 4}, {1, 4}, {12, 4}}, true, 3},
    };
    for (const Case& c : cases) {
        Table t;
        // This card only fixes suit 4 as trump and is not part of the trick. The table sets no
        // trump marks, so TrickWinner has to tell trumps by the suits played and the revealed
        // trump.
        t.hand(4, {{2, 4}});
        t.trump(4, 1, c.revealed);
        t.trick(1, {c.cards[1], c.cards[2], c.cards[3], c.cards[4]});
        EXPECT_EQ(rules::TrickWinner(t.view()), c.winner) << c.name;
    }
}

TEST(TrickWinner, CutModeDeclaringCardCountsInItsOwnTrick) {
    // Void in suit 1, the human taps the 5 of suit 3: suit 3 becomes trump in that very trick.
    Table t(2);
    t.hand(1, {{5, 3}, {12, 2}});
    t.trick(2, {{9, 1}, {1, 1}, {12, 1}});
    rules::ThrowCard(t.view(), 1, 1);
    t.st.PlayedNumber[1] = 5;
    rules::DeclareTrump(t.view(), 1, 1);
    t.st.TrumpRevealed = true;
    // The card was thrown before its suit was trump, so its mark is set only here, after the
    // declaration. As the only trump, the 5 then beats seat 3's ace of suit 1.
    rules::MarkDeclaredTrumpThrown(t.view());
    EXPECT_EQ(t.st.TrumpThrownSign[1], 3);
    EXPECT_TRUE(t.st.IsTrumpThrown);
    EXPECT_EQ(rules::TrickWinner(t.view()), 1);
}

TEST(RecordTrick, TensHighCardsAndHandOver) {
    Table t;
    t.hand(2, {{2, 4}});
    t.trump(2, 1, true);
    // Seat 4 trumps with the 10 of suit 4, so the trick holds two tens, and both go to team 2. It
    // also holds the ace and king of suit 1 but no queen.
    t.trick(1, {{10, 1}, {13, 1}, {1, 1}, {10, 4}});
    t.st.TrumpThrownSign[4] = 4;
    t.st.IsTrumpThrown = true;
    const int winner = rules::TrickWinner(t.view());
    ASSERT_EQ(winner, 4);
    const rules::TrickRecord r = rules::RecordTrick(t.view(), winner);
    EXPECT_EQ(r.tens, 2);
    EXPECT_EQ(r.team, 2);
    EXPECT_TRUE(r.tenOfSuit[1]);
    EXPECT_TRUE(r.tenOfSuit[4]);
    EXPECT_EQ(t.st.VeskaThrown[1], 1);
    EXPECT_EQ(t.st.VeskaThrown[4], 1);
    EXPECT_TRUE(t.st.AceThrown[1]);
    EXPECT_TRUE(t.st.KingThrown[1]);
    EXPECT_FALSE(t.st.QueenThrown[1]);
    EXPECT_EQ(t.st.TeamVeska2, 2);
    EXPECT_EQ(t.st.TeamVeska1, 0);
    EXPECT_EQ(t.st.TotalVeska, 2);

    rules::HandOver(t.view(), winner);
    EXPECT_EQ(t.st.HandCount, 1);
    EXPECT_EQ(t.st.TurnPlayerNo, 4);
    EXPECT_EQ(t.st.TurnCount, 1);
    EXPECT_FALSE(t.st.IsTrumpThrown);
    EXPECT_EQ(t.st.TrumpThrownSign[4], 0);
    EXPECT_EQ(t.st.CurrentSign, 1) << "the next lead overwrites it";
}

TEST(GameEnd, TensThenSevenHandsAtTwoAll) {
    struct Case {
        int veska1, veska2, hands1, hands2, winner;
    };
    // Once all four tens are out, three or four of them win whatever the hands: 3-1 wins with 3
    // hands against 5. At 2-2 it takes seven hands, so 6-6 is still open. With a ten still to come
    // the result is 0, even at nine hands to none.
    const Case cases[] = {
        {4, 0, 4, 1, 1},
        {3, 1, 3, 5, 1},
        {0, 4, 6, 2, 2},
        {1, 3, 5, 3, 2},
        {2, 2, 7, 2, 1},
        {2, 2, 3, 7, 2},
        {2, 2, 5, 4, 0},
        {2, 2, 6, 6, 0},
        {3, 0, 9, 0, 0},  // a ten still out: no
                          // test yet
        {2, 1, 2, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::GameWinner(c.veska1, c.veska2, c.veska1 + c.veska2, c.hands1, c.hands2),
                  c.winner)
            << c.veska1 << "-" << c.veska2 << " hands " << c.hands1 << "-" << c.hands2;
        // The same numbers go in through the state, so CheckGameEnd must agree with GameWinner.
        Table t;
        t.st.TeamVeska1 = c.veska1;
        t.st.TeamVeska2 = c.veska2;
        t.st.TotalVeska = c.veska1 + c.veska2;
        t.st.TeamHands[1] = c.hands1;
        t.st.TeamHands[2] = c.hands2;
        EXPECT_EQ(rules::CheckGameEnd(t.view()), c.winner);
    }
}
