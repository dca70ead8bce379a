// The first-turn draw, the random deal, the re-deal and the deal order.

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "engine/random/random.h"
#include "game/rules/deal_rules.h"
#include "game/rules/rules_cards.h"
#include "table_fixture.h"

namespace {

// Checks that the four hands together are one whole deck. The ASSERT lines leave only this helper
// when they fail, not the calling test, and the label tells which deal was wrong.
void expectFullDistinctDeal(const GameState& st, const char* what) {
    std::set<int> cards;
    for (int seat = 1; seat <= 4; ++seat)
        for (int i = 1; i <= 13; ++i) {
            const CardInfo& c = st.PlayerCard[seat][i];
            ASSERT_GE(c.Number, 1) << what;
            ASSERT_LE(c.Number, 13) << what;
            ASSERT_GE(c.Sign, 1) << what;
            ASSERT_LE(c.Sign, 4) << what;
            // Suit times 100 plus number gives each card its own key, since numbers stay at 13 or
            // below: the 3 of suit 2 becomes 203. With the ranges checked above only 52 keys
            // exist, so 52 different ones mean that no card is missing or doubled.
            cards.insert(c.Sign * 100 + c.Number);
        }
    EXPECT_EQ(cards.size(), 52u) << what;
}

}  // namespace

// The numbers must differ so that there is one highest card and thus one winner. Many seeds are
// tried because a repeat, which forces another draw, depends on chance.
TEST(FirstTurnDraw, NumbersDistinctInTwoToTenAndHighestWins) {
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        GameState st;
        st.MODENO = 2;
        engine::Random rng(seed);
        rules::SirJokerHider(st.view(), rng);
        std::set<int> numbers;
        int best = 0;
        for (int seat = 1; seat <= 4; ++seat) {
            const CardInfo& c = st.TurnCard[seat];
            ASSERT_GE(c.Number, 2);
            ASSERT_LE(c.Number, 10);
            ASSERT_GE(c.Sign, 1);
            ASSERT_LE(c.Sign, 4);
            numbers.insert(c.Number);
            // Works the winner out independently of the rules. The strict comparison would keep
            // the earlier seat on a tie, but the check for four different numbers rules ties out.
            if (best == 0 || c.Number > st.TurnCard[best].Number) best = seat;
        }
        ASSERT_EQ(numbers.size(), 4u) << "seed " << seed;
        ASSERT_EQ(st.SJPlayerNo, best);
        ASSERT_EQ(st.SJCardNo, 0) << "cut mode hides nothing";
    }
}

TEST(FirstTurnDraw, RepeatedNumberRedrawsNumberAndSuit) {
    GameState st;
    st.MODENO = 1;
    engine::Random rng(1);
    // Seat 1: 5/1. Seat 2: 5/2 repeats, then 9/3. Seat 3: 9/4 repeats, then 3/4. Seat 4: 7/2.
    // Seat 2 wins and, a computer in hidden-trump mode, hides position 6.
    rng.script({5, 1, 5, 2, 9, 3, 9, 4, 3, 4, 7, 2, 6});
    rules::SirJokerHider(st.view(), rng);
    EXPECT_EQ(st.TurnCard[2].Number, 9);
    // Suit 3 came with the second draw. Had only the number been drawn again, the suit 2 of the
    // rejected 5 would still be here.
    EXPECT_EQ(st.TurnCard[2].Sign, 3);
    EXPECT_EQ(st.TurnCard[3].Number, 3);
    EXPECT_EQ(st.SJPlayerNo, 2);
    EXPECT_EQ(st.SJCardNo, 6);
    // The position is marked before any cards are dealt; the deal has to leave this mark in place.
    EXPECT_EQ(st.PlayerCard[2][6].Status, 1);
    EXPECT_EQ(rng.scriptedLeft(), 0u);
}

TEST(FirstTurnDraw, HumanWinnerHidesLater) {
    GameState st;
    st.MODENO = 1;
    engine::Random rng(1);
    // Four draws of number and suit use eight values, and seat 1 wins with the 10. The ninth
    // value, 6, would be taken as a hiding position if a computer had won, so it must be left
    // over.
    rng.script({10, 1, 2, 1, 3, 1, 4, 1, 6});
    rules::SirJokerHider(st.view(), rng);
    EXPECT_EQ(st.SJPlayerNo, 1);
    EXPECT_EQ(st.SJCardNo, 0);
    EXPECT_EQ(rng.scriptedLeft(), 1u);
}

// Runs the first-turn draw and then the deal, in the order that matters here: the draw sets the
// Status mark and the deal fills in number and suit around it.
TEST(Deal, FiftyTwoDistinctCardsAndTheHiddenStatusKept) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        GameState st;
        st.MODENO = 1;
        engine::Random rng(seed);
        rules::SirJokerHider(st.view(), rng);
        rules::DistributeCards(st.view(), rng);
        expectFullDistinctDeal(st, "deal");
        int hidden = 0;
        // Adding up Status counts the marks. One is expected when a computer seat won, none when
        // seat 1 did, since the human hides later.
        for (int seat = 1; seat <= 4; ++seat)
            for (int i = 1; i <= 13; ++i) hidden += st.PlayerCard[seat][i].Status;
        ASSERT_EQ(hidden, st.SJPlayerNo == 1 ? 0 : 1);
        if (st.SJPlayerNo != 1) {
            ASSERT_EQ(st.PlayerCard[st.SJPlayerNo][st.SJCardNo].Status, 1);
        }
    }
}

// A drawn card is drawn again while the hand being dealt or an earlier one holds it anywhere,
// what a hand held before included until it is dealt over. The deal must answer exactly as
// looking every draw up in the hands does (the same hands, the same numbers used), from fresh,
// stale and damaged hands, and with scripted draws out of range. (Dealing over four full hands
// could find every card held and never end: the game clears the hands before a re-deal.)
TEST(Deal, DrawsAgainExactlyWhileAHandHoldsTheCard) {
    // The plain reference deal that DistributeCards is compared with. It searches the hands for
    // each draw and keeps no record of its own about which cards are taken.
    auto lookedUp = [](const TableView& v, engine::Random& rng) {
        for (int seat = 1; seat <= 4; ++seat)
            for (int i = 1; i <= 13; ++i)
                for (;;) {
                    // Number and suit are both drawn before either is checked. A rejected pair
                    // thus uses up two values, and the order number then suit has to match the
                    // real deal.
                    const int number = rng.uniformInt(1, 13);
                    const int suit = rng.uniformInt(1, 4);
                    if (number < 1 || number > 13 || suit < 1 || suit > 4) continue;
                    bool dealt = false;
                    // Looks through the earlier hands and the whole hand being dealt, including
                    // places not yet dealt over. Later seats are left out, so their old cards
                    // block nothing.
                    for (int s = 1; s <= seat && !dealt; ++s)
                        dealt = rules::GetCardNo(v, suit, s, number) != 0;
                    if (dealt) continue;
                    // Only number and suit are replaced; Status is carried over so that a hidden
                    // mark survives.
                    v.PlayerCard[seat][i] = {v.PlayerCard[seat][i].Status, number, suit};
                    break;
                }
    };
    struct Case {
        const char* name;
        void (*before)(GameState&);
        std::initializer_list<int> script;
    };
    // In the leftovers row the 7 of suit 3 sits at place 13 of seats 1 and 2. It blocks that card
    // until each of those places has been filled, so only seat 3 or 4 can receive it. In the last
    // row the pairs 0/1, 14/2, 5/0 and 5/9 are out of range, and 13/4 becomes the first card
    // dealt.
    const Case cases[] = {
        {"fresh hands", [](GameState&) {}, {}},
        {"one hand already dealt",
         [](GameState& st) {
             for (int i = 1; i <= 13; ++i) st.PlayerCard[3][i] = {0, i, 2};
         },
         {}},
        {"leftovers late in the hands",
         [](GameState& st) {
             st.PlayerCard[1][13] = {0, 7, 3};
             st.PlayerCard[2][13] = {0, 7, 3};  // twice: both must be dealt over
             st.PlayerCard[2][12] = {1, 1, 1};
             st.PlayerCard[4][1] = {0, 13, 4};  // a later seat's leftover does not count
         },
         {}},
        {"damaged values",
         [](GameState& st) {
             st.PlayerCard[1][5] = {0, 99, -1};
         },
         {}},
        {"scripted draws out of range", [](GameState&) {}, {0, 1, 14, 2, 5, 0, 5, 9, 13, 4}},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            // Both states get the same preparation, and both generators the same seed and script,
            // so any difference comes from the way of dealing.
            GameState fast, slow;
            c.before(fast);
            c.before(slow);
            engine::Random a(seed), b(seed);
            a.script(c.script);
            b.script(c.script);
            rules::DistributeCards(fast.view(), a);
            lookedUp(slow.view(), b);
            // Places 0 and 14 lie outside the hand and are compared as well, which shows that
            // neither deal writes past the 13 cards.
            for (int seat = 1; seat <= 4; ++seat)
                for (int i = 0; i <= 14; ++i) {
                    const CardInfo &x = fast.PlayerCard[seat][i], &y = slow.PlayerCard[seat][i];
                    ASSERT_TRUE(x.Status == y.Status && x.Number == y.Number && x.Sign == y.Sign)
                        << c.name << ", seed " << seed << ": seat " << seat << " place " << i;
                }
            // Equal hands alone would not prove an equal number of draws. Matching generator
            // states do, and they keep whatever is drawn next the same too.
            ASSERT_EQ(a.state(), b.state()) << c.name << ", seed " << seed;
        }
    }
}

TEST(Deal, RedealClearsTheHandsFirst) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        // Seat 1 is the human and seat 3 a computer; the two are treated differently after a
        // re-deal.
        for (int hider : {1, 3}) {
            GameState st;
            st.MODENO = 1;
            engine::Random rng(seed);
            rules::DistributeCards(st.view(), rng);
            st.SJPlayerNo = hider;
            st.SJCardNo = 5;
            st.PlayerCard[hider][5].Status = 1;
            st.PlayerCard[1][2].Status = 1;  // stale marks from the first deal go away
            rules::RedealHands(st.view(), rng);
            expectFullDistinctDeal(st, "re-deal");
            int marked = 0;
            for (int seat = 1; seat <= 4; ++seat)
                for (int i = 1; i <= 13; ++i) marked += st.PlayerCard[seat][i].Status;
            if (hider == 1) {
                // The human hides afresh from the new hand: nothing is marked yet.
                EXPECT_EQ(st.SJCardNo, 0);
                EXPECT_EQ(marked, 0);
            } else {
                // A computer hider keeps its position, not its card: place 5 is marked again,
                // whatever card the new deal put there. The count of 1 also shows that the stale
                // mark at seat 1 is gone.
                EXPECT_EQ(st.SJCardNo, 5);
                EXPECT_EQ(marked, 1);
                EXPECT_EQ(st.PlayerCard[3][5].Status, 1);
            }
        }
    }
}

TEST(Deal, RedealInCutModeMarksNothing) {
    GameState st;
    st.MODENO = 2;
    // A seat is named on purpose: in cut mode even that must not lead to a mark.
    st.SJPlayerNo = 2;
    engine::Random rng(7);
    rules::DistributeCards(st.view(), rng);
    rules::RedealHands(st.view(), rng);
    expectFullDistinctDeal(st, "cut-mode re-deal");
    for (int seat = 1; seat <= 4; ++seat)
        for (int i = 0; i <= 14; ++i) EXPECT_EQ(st.PlayerCard[seat][i].Status, 0);
}

TEST(Deal, OrderStartsWithTheLeader) {
    // Row 0 is empty so that a seat number can be used directly as the index.
    const std::array<std::array<int, 4>, 5> expected = {{
        {},
        {1, 2, 3, 4},
        {2, 3, 4, 1},
        {3, 4, 1, 2},
        {4, 1, 2, 3},
    }};
    for (int leader = 1; leader <= 4; ++leader) {
        EXPECT_EQ(rules::DealOrder(leader), expected[leader]) << leader;
        EXPECT_EQ(rules::DealOrder(leader)[3], rules::PrevSeat(leader))
            << "gets the deck's last card";
    }
}

TEST(Queries, SeatsTeamsAndHandLookups) {
    EXPECT_EQ(rules::NextSeat(4), 1);
    EXPECT_EQ(rules::NextSeat(1), 2);
    EXPECT_EQ(rules::PrevSeat(1), 4);
    EXPECT_EQ(rules::PartnerOf(2), 4);
    EXPECT_EQ(rules::PartnerOf(3), 1);
    EXPECT_EQ(rules::TeamOf(3), 1);
    EXPECT_EQ(rules::TeamOf(4), 2);

    Table t;
    t.hand(2, {{1, 3}, {7, 3}, {10, 1}});
    t.st.PlayerCard[2][1].Status = 1;  // the ace played
    t.st.PlayerCard[2][3].Status = 1;  // the ten hidden
    // The arguments are suit, seat and number, and the result is a position, or 0 if the hand
    // lacks the card. The search ignores Status, so the ace is still found at position 1.
    EXPECT_EQ(rules::GetCardNo(t.view(), 3, 2, 1), 1) << "played cards are found";
    EXPECT_EQ(rules::GetCardNo(t.view(), 2, 2, 1), 0);
    // This query does look at Status. The ace of suit 3 is out, but the 7 still counts, so the
    // answer is 1; in suit 1 the only card is marked and the answer is 0.
    EXPECT_EQ(rules::SignCardAvailChk(t.view(), 3, 2), 1);
    EXPECT_EQ(rules::SignCardAvailChk(t.view(), 1, 2), 0) << "a hidden card is not held";
}
