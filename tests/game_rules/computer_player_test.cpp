// The computer seats: lead, follow at places 2..4, open or fuse, and the cut-mode declaration.

#include <gtest/gtest.h>

#include <vector>

#include "engine/random/random.h"
#include "game/rules/computer_player.h"
#include "game/rules/legality.h"
#include "game/rules/trick_rules.h"
#include "game/rules/trump_rules.h"
#include "table_fixture.h"

using rules::ComputerMove;

namespace {

// One position for a follow: seat to move, the trick from its leader, the seat's hand, and the
// trump (its card sits in the hand of the seat after the one to move, at position 13).
struct Follow {
    // Printed when a check fails, so the row can be found. Positions built outside a table of
    // cases leave it empty.
    const char* name;
    int seat;
    // Must hold at least one card, since makeFollow takes the suit led from the first. The length
    // also fixes the leader and the place of the seat to move: two cards mean a third-place
    // decision.
    std::vector<Card> trick;
    // The first card goes to position 1, so a position returned by the rules is this index plus
    // one.
    std::vector<Card> hand;
    int trumpSuit;
    bool revealed;
    // Stored in VeskaThrown under the suit led, so a row can say that the ten of that suit is gone
    // (1) or still out (0).
    int veskaThrownLed;
    // Compared by number and suit rather than by hand position. Tests that check something other
    // than the chosen card leave it empty.
    Card expected;
};

// Writes the position straight into the state instead of playing the trick out, so a case may
// combine cards that no real deal would give. Apart from the trump card, the other seats' hands
// stay as Table made them.
Table makeFollow(const Follow& f, int mode = 1) {
    Table t(mode);
    // The seat after the one to move, wrapping from 4 to 1. Keeping the trump away from the mover
    // means its own hidden card never enters these decisions.
    const int trumpSeat = f.seat % 4 + 1;
    for (int i = 0; i < static_cast<int>(f.hand.size()); ++i)
        t.st.PlayerCard[f.seat][i + 1] = CardInfo{0, f.hand[i].number, f.hand[i].suit};
    t.st.PlayerCard[trumpSeat][13] = CardInfo{0, 2, f.trumpSuit};
    t.trump(trumpSeat, 13, f.revealed);
    // Counts back from the seat to move by the number of cards played. Seat 4 with three cards
    // gives leader 1. Seat 1 with three cards gives -3 % 4 = -3, and the added 4 turns that into
    // 1, so the leader is seat 2.
    const int leader = ((f.seat - 1 - static_cast<int>(f.trick.size())) % 4 + 4) % 4 + 1;
    int seat = leader;
    t.st.CurrentSign = f.trick.front().suit;
    for (Card c : f.trick) {
        t.st.PlayedNumber[seat] = c.number;
        t.st.ThrowCardSign[seat] = c.suit;
        // A trump card counts as a trump in the trick only once the trump is revealed. While it is
        // hidden, a card of that suit is left as a plain discard.
        if (f.revealed && c.suit == f.trumpSuit) t.trumped(seat);
        seat = seat % 4 + 1;
    }
    t.st.TurnPlayerNo = f.seat;
    // One-based place in the trick of the card about to be played: after three cards it is 4.
    t.st.TurnCount = static_cast<int>(f.trick.size()) + 1;
    // Indexed by CurrentSign, so this has to come after the suit led has been stored above.
    t.st.VeskaThrown[t.st.CurrentSign] = f.veskaThrownLed;
    return t;
}

// Turns a position returned by the rules back into a card, so expectations can be written as
// cards.
Card cardAt(Table& t, int seat, int position) {
    return Card{t.at(seat, position).Number, t.at(seat, position).Sign};
}

}  // namespace

TEST(ComputerFollow, ChoosesTheCardOfEachRule) {
    // Each trick here starts at seat 1, so the seat number is also the place. The partner's card
    // is therefore the first of the trick at third place and the second at fourth place. In the
    // "beat both with the low card" row, the 12 is a discard of suit 3, so the 6 is enough over
    // the 4 and the 2 and the 13 stays in hand.
    const Follow cases[] = {
        // Second place.
        {"2nd: queen led, ten out: the higher king",
         2,
         {{12, 2}},
         {{13, 2}, {10, 2}, {4, 2}, {5, 1}},
         4,
         false,
         0,
         {13, 2}},
        {"2nd: ace led: lowest under it",
         2,
         {{1, 2}},
         {{13, 2}, {10, 2}, {6, 2}, {4, 2}},
         4,
         false,
         0,
         {4, 2}},
        {"2nd: holds the ace", 2, {{12, 2}}, {{13, 2}, {1, 2}, {4, 2}}, 4, false, 0, {1, 2}},
        {"2nd: only the ten of the suit", 2, {{12, 2}}, {{10, 2}, {5, 1}}, 4, false, 0, {10, 2}},
        {"2nd: ten gone, face led, nothing higher: low",
         2,
         {{13, 2}},
         {{12, 2}, {3, 2}},
         4,
         false,
         1,
         {3, 2}},
        {"2nd: ten gone, face led, only lower faces",
         2,
         {{13, 2}},
         {{12, 2}, {11, 2}},
         4,
         false,
         1,
         {12, 2}},
        {"2nd: ten gone, face led, higher face",
         2,
         {{12, 2}},
         {{13, 2}, {3, 2}},
         4,
         false,
         1,
         {13, 2}},
        {"2nd: void, trump led: other low",
         2,
         {{9, 4}},
         {{1, 1}, {6, 3}, {5, 1}, {10, 2}},
         4,
         true,
         0,
         {5, 1}},
        {"2nd: void, other suit led: ten of trump",
         2,
         {{9, 1}},
         {{3, 4}, {10, 4}, {2, 3}},
         4,
         true,
         0,
         {10, 4}},
        {"2nd: void, no trump: other low, later of equals",
         2,
         {{9, 1}},
         {{7, 2}, {7, 3}, {13, 2}},
         4,
         true,
         0,
         {7, 3}},
        {"2nd: void, trump led, no low: the later ace",
         2,
         {{9, 4}},
         {{1, 1}, {1, 3}, {12, 2}},
         4,
         true,
         0,
         {1, 3}},
        {"2nd: void, trump led, faces: the later of equals",
         2,
         {{9, 4}},
         {{12, 1}, {12, 3}, {11, 2}},
         4,
         true,
         0,
         {12, 3}},
        {"2nd: void, trump led, only tens: the later ten",
         2,
         {{9, 4}},
         {{10, 1}, {10, 3}},
         4,
         true,
         0,
         {10, 3}},
        // Third place.
        {"3rd: partner's ace, no trump in trick: the ten",
         3,
         {{1, 1}, {5, 1}},
         {{3, 1}, {10, 1}, {13, 1}},
         4,
         false,
         0,
         {10, 1}},
        {"3rd: trick trumped: lowest",
         3,
         {{1, 1}, {5, 4}},
         {{13, 1}, {10, 1}, {3, 1}},
         4,
         true,
         0,
         {3, 1}},
        {"3rd: partner's 9 over prev's 6: high",
         3,
         {{9, 1}, {6, 1}},
         {{3, 1}, {13, 1}, {10, 1}},
         4,
         false,
         0,
         {13, 1}},
        {"3rd: partner's king over prev's 6: low",
         3,
         {{13, 1}, {6, 1}},
         {{12, 1}, {3, 1}, {10, 1}},
         4,
         false,
         0,
         {3, 1}},
        {"3rd: prev's queen over partner's 7: beat it",
         3,
         {{7, 1}, {12, 1}},
         {{3, 1}, {13, 1}},
         4,
         false,
         0,
         {13, 1}},
        {"3rd: prev's queen over partner's 7, cannot beat: low",
         3,
         {{7, 1}, {12, 1}},
         {{11, 1}, {3, 1}, {10, 1}},
         4,
         false,
         0,
         {3, 1}},
        {"3rd: prev's ace: low", 3, {{7, 1}, {1, 1}}, {{13, 1}, {4, 1}}, 4, false, 0, {4, 1}},
        {"3rd: void, partner's ace: give other ten",
         3,
         {{1, 1}, {5, 1}},
         {{10, 2}, {3, 2}, {10, 4}},
         4,
         false,
         0,
         {10, 2}},
        {"3rd: void, trumped by prev's 8: ten of trump",
         3,
         {{9, 1}, {8, 4}},
         {{10, 4}, {3, 2}},
         4,
         true,
         0,
         {10, 4}},
        {"3rd: void, prev trumped with the ace: other low",
         3,
         {{9, 1}, {1, 4}},
         {{10, 4}, {3, 2}, {5, 4}},
         4,
         true,
         0,
         {3, 2}},
        // Fourth place.
        {"4th: partner's jack wins: the ten",
         4,
         {{5, 2}, {11, 2}, {8, 2}},
         {{13, 2}, {10, 2}, {3, 2}},
         4,
         false,
         0,
         {10, 2}},
        {"4th: partner's jack wins, no ten: lowest 2..9",
         4,
         {{5, 2}, {11, 2}, {8, 2}},
         {{13, 2}, {6, 2}, {3, 2}},
         4,
         false,
         0,
         {3, 2}},
        {"4th: king on top, cannot beat: low",
         4,
         {{7, 2}, {4, 2}, {13, 2}},
         {{12, 2}, {10, 2}, {2, 2}},
         4,
         false,
         0,
         {2, 2}},
        {"4th: beat both with the low card",
         4,
         {{4, 2}, {2, 2}, {12, 3}},
         {{13, 2}, {6, 2}},
         4,
         false,
         1,
         {6, 2}},
        {"4th: void, partner wins: other ten",
         4,
         {{5, 2}, {11, 2}, {8, 2}},
         {{10, 1}, {3, 1}, {12, 3}},
         4,
         true,
         0,
         {10, 1}},
        {"4th: void holding a revealed trump: partner not counted",
         4,
         {{5, 2}, {11, 2}, {8, 2}},
         {{10, 1}, {10, 4}, {3, 1}},
         4,
         true,
         0,
         {10, 4}},
        {"4th: void, prev trumped with 9: higher trump",
         4,
         {{5, 2}, {11, 2}, {9, 4}},
         {{3, 1}, {2, 4}, {12, 4}},
         4,
         true,
         0,
         {12, 4}},
        {"4th: void, holds trump: ten of trump",
         4,
         {{5, 2}, {3, 2}, {8, 2}},
         {{3, 1}, {10, 4}, {12, 4}},
         4,
         true,
         0,
         {10, 4}},
    };
    for (const Follow& f : cases) {
        Table t = makeFollow(f);
        const int pos = rules::GetNextCard(t.view(), t.st.CurrentSign, f.seat);
        // Position 0 means that no card was chosen. Stopping here keeps cardAt from reading a slot
        // that is not a card of the hand.
        ASSERT_NE(pos, 0) << f.name;
        const Card got = cardAt(t, f.seat, pos);
        // Number and suit are checked apart because several hands hold equal numbers in two suits.
        // With the 7 of suits 2 and 3, the number alone would not show that the later card was
        // taken.
        EXPECT_EQ(got.number, f.expected.number) << f.name;
        EXPECT_EQ(got.suit, f.expected.suit) << f.name;
    }
}

TEST(ComputerFollow, LastPlaceTenRuleTakesLowOpponentCards) {
    // The opponents (seats 1 and 3) played the 7 and the 9 of the suit led: the ten goes on.
    Table t =
        makeFollow({"", 4, {{7, 2}, {4, 2}, {9, 2}}, {{13, 2}, {10, 2}, {2, 2}}, 4, false, 0, {}});
    engine::Random rng(1);
    const ComputerMove move = rules::DecideComputerTurn(t.view(), rng);
    EXPECT_EQ(move.action, ComputerMove::Play);
    // Position 2 is the ten. The partner's 4 is not winning, so the ten is played on the strength
    // of the low opponent cards and not because the partner has the trick.
    EXPECT_EQ(move.position, 2);
    EXPECT_EQ(rules::IfAll3AheadAreLessThan10(t.view()), 1);

    // An opponent's king: no ten; the seat ducks with its lowest card.
    t.st.PlayedNumber[3] = 13;
    // Only seat 3's number was changed, from 9 to 13; suit and turn are as before. That one card
    // is enough to turn the answer from 1 to 0.
    EXPECT_EQ(rules::IfAll3AheadAreLessThan10(t.view()), 0);
    EXPECT_EQ(rules::DecideComputerTurn(t.view(), rng).position, 3);
}

// Checks the question behind the fourth-place choice on its own: does seat 2, the partner of seat
// 4, hold the trick before seat 4 plays? The rows come in three groups: trump led, plain suit led
// and trumped, and plain suit led without a counted trump.
TEST(ComputerFollow, PartnerWinsTheLastTurn) {
    struct Case {
        const char* name;
        int trumpSuit;
        bool revealed;
        Card leader, partner, prev;  // seats 1, 2, 3; seat 4 decides, suit 2 led
        // 1 when the partner's card wins the trick so far, otherwise 0.
        int expected;
    };
    // Trump suit 2 makes the suit led the trump, while suit 4 makes it a plain suit. An ace is
    // stored as 1 but ranks highest, so a plain comparison of numbers would get the ace rows
    // wrong: the partner's 1 beats 13 and 12, and the leader's 1 beats the partner's 13.
    const Case cases[] = {
        {"led trump: partner did not follow", 2, true, {5, 2}, {9, 3}, {3, 2}, 0},
        {"led trump: leader's ace", 2, true, {1, 2}, {13, 2}, {3, 2}, 0},
        {"led trump: prev's ace", 2, true, {5, 2}, {13, 2}, {1, 2}, 0},
        {"led trump: partner above both", 2, true, {5, 2}, {12, 2}, {9, 2}, 1},
        {"led trump: prev discarded, partner above leader", 2, true, {5, 2}, {7, 2}, {13, 3}, 1},
        {"led trump: partner below leader", 2, true, {9, 2}, {7, 2}, {3, 2}, 0},
        {"trumped: partner's card no trump", 4, true, {5, 2}, {13, 2}, {3, 4}, 0},
        {"trumped: only the partner trumped", 4, true, {5, 2}, {3, 4}, {13, 2}, 1},
        {"trumped: both, prev's ace", 4, true, {5, 2}, {13, 4}, {1, 4}, 0},
        {"trumped: both, partner higher", 4, true, {5, 2}, {9, 4}, {5, 4}, 1},
        {"trumped: both, prev higher", 4, true, {5, 2}, {5, 4}, {9, 4}, 0},
        {"trumped: partner's ace of trump", 4, true, {5, 2}, {1, 4}, {13, 4}, 1},
        {"plain: partner did not follow", 4, false, {5, 2}, {13, 3}, {3, 2}, 0},
        {"plain: leader's ace", 4, false, {1, 2}, {13, 2}, {3, 2}, 0},
        {"plain: partner's jack over 5 and 8", 4, false, {5, 2}, {11, 2}, {8, 2}, 1},
        {"plain: prev discarded, partner over leader", 4, false, {5, 2}, {11, 2}, {13, 3}, 1},
        {"plain: partner's ace", 4, false, {13, 2}, {1, 2}, {12, 2}, 1},
        {"hidden trump does not count", 4, false, {5, 2}, {3, 4}, {13, 2}, 0},
    };
    for (const Case& c : cases) {
        // The hand is the same filler in each row, so the result depends on the trick and the
        // trump alone.
        Table t = makeFollow({c.name,
                              4,
                              {c.leader, c.partner, c.prev},
                              {{3, 2}, {4, 1}},
                              c.trumpSuit,
                              c.revealed,
                              0,
                              {}});
        EXPECT_EQ(rules::CheckPatrnerCardForLastTurn(t.view()), c.expected) << c.name;
    }
}

// Seat 2 holds aces at positions 2 and 3. The expected 2 shows that hand order decides and not the
// suit number, since the ace at position 3 has the lower suit.
TEST(ComputerLead, FirstAceInHandOrder) {
    Table t;
    t.hand(2, {{5, 1}, {1, 3}, {1, 2}, {9, 4}});
    t.st.TurnPlayerNo = 2;
    t.st.TurnCount = 1;
    engine::Random rng(1);
    // One number is queued only to show that it stays unused; a suit draw would take it and leave
    // the count at 0.
    rng.script({1});
    EXPECT_EQ(rules::ComputerLeadCard(t.view(), 2, rng), 2);
    EXPECT_EQ(rng.scriptedLeft(), 1u) << "no suit is drawn when leading an ace";
}

TEST(ComputerLead, DrawnSuitDecidesOnlyWithoutLowCards) {
    struct Case {
        const char* name;
        std::vector<Card> hand;
        // Numbers handed to the generator in this order, each standing for a suit drawn.
        std::vector<int> draws;
        int expected;
        std::size_t drawsLeft;
    };
    // In the first row the draw 3 matches no card in the hand, so another is taken; 2 finds the 12
    // at position 2 and the last number stays queued. In the second row one number is used up even
    // though the 7 is led for being the first 2..9 card. In the third row 7 and 0 are no suits,
    // and 4 finds position 2.
    const Case cases[] = {
        {"tens and faces: first card of the drawn suit",
         {{10, 1}, {12, 2}, {13, 2}, {11, 4}},
         {3, 2, 1},
         2,
         1},
        {"a 2..9 card: the first one whatever the suit", {{12, 1}, {7, 3}, {4, 2}}, {1, 4}, 2, 1},
        {"out-of-range draws are drawn again", {{12, 1}, {13, 4}}, {7, 0, 4}, 2, 0},
    };
    for (const Case& c : cases) {
        Table t;
        for (int i = 0; i < static_cast<int>(c.hand.size()); ++i)
            t.st.PlayerCard[3][i + 1] = CardInfo{0, c.hand[i].number, c.hand[i].suit};
        engine::Random rng(1);
        for (int d : c.draws) rng.pushScripted(d);
        EXPECT_EQ(rules::ComputerLeadCard(t.view(), 3, rng), c.expected) << c.name;
        // The number of draws is part of the behaviour: one draw more or less would shift all
        // later results taken from the same generator.
        EXPECT_EQ(rng.scriptedLeft(), c.drawsLeft) << c.name;
    }
}

TEST(ComputerLead, HiddenCardIsNeverLed) {
    Table t;
    t.hand(2, {{1, 4}, {12, 1}});
    t.trump(2, 1, false);  // the ace is the hidden card
    engine::Random rng(1);
    // With the ace hidden there is no ace to lead and no 2..9 card either, so the drawn suit
    // decides. A draw of 1 finds the 12 at position 2.
    rng.script({1});
    EXPECT_EQ(rules::ComputerLeadCard(t.view(), 2, rng), 2);
}

TEST(OpenSJ, ThirdPlaceFusesOnThreeDrawsInFourWhenThePartnerLeadIsBest) {
    // Partner (seat 1) led the ace of suit 2; seat 3 is void; trump 4 hidden at seat 4.
    const Follow f{"", 3, {{1, 2}, {5, 2}}, {{10, 3}, {4, 3}, {7, 4}}, 4, false, 0, {}};
    int opens = 0;
    // Goes through all four possible draws once instead of sampling, so the odds of one in four
    // for opening are checked exactly and without depending on a seed.
    for (int draw = 1; draw <= 4; ++draw) {
        Table t = makeFollow(f);
        engine::Random rng(1);
        rng.script({draw});
        const ComputerMove move = rules::DecideComputerTurn(t.view(), rng);
        // The position goes with the action: an opening move carries the card to play as a trump,
        // a fuse carries the card to give away. Both are positions in the same hand, so 3 is the 7
        // of suit 4 and 1 is the ten of suit 3.
        if (move.action == ComputerMove::Open) {
            ++opens;
            EXPECT_EQ(draw, 3);
            EXPECT_EQ(move.position, 3) << "opened: the 7 of trump beats prev's 5";
        } else {
            EXPECT_EQ(move.action, ComputerMove::Fuse);
            EXPECT_EQ(move.position, 1) << "fuse: the ten goes to the partner's ace";
        }
    }
    EXPECT_EQ(opens, 1);
}

// Calls OpenSJ directly to pin when a void seat opens, when it fuses, and when chance is involved
// at all. At third place a draw is made only if the partner's card is the best one left; in the
// second-place and fourth-place rows the outcome is fixed.
TEST(OpenSJ, DecisionTable) {
    struct Case {
        const char* name;
        std::vector<Card> trick;  // led in suit 2; the seat to move is void
        bool ace, king, queen;    // recorded as played in suit 2
        ComputerMove::Action expected;
        bool draws;  // the decision draws a number in 1..4
    };
    // At third place the partner's king needs the ace recorded as played, the queen needs ace and
    // king, and the jack needs all three. A 9 does not qualify even then. At fourth place the last
    // row compares bare numbers: the 13 of suit 3 is a discard, yet it stands above the partner's
    // 12 and the seat opens. CheckPatrnerCardForLastTurn ignores such a discard.
    const Case cases[] = {
        {"2nd always opens", {{1, 2}}, false, false, false, ComputerMove::Open, false},
        {"3rd, partner's king, ace out",
         {{13, 2}, {5, 2}},
         true,
         false,
         false,
         ComputerMove::Fuse,
         true},
        {"3rd, partner's king, ace still in",
         {{13, 2}, {5, 2}},
         false,
         false,
         false,
         ComputerMove::Open,
         false},
        {"3rd, partner's queen, ace and king out",
         {{12, 2}, {5, 2}},
         true,
         true,
         false,
         ComputerMove::Fuse,
         true},
        {"3rd, partner's queen, king in",
         {{12, 2}, {5, 2}},
         true,
         false,
         false,
         ComputerMove::Open,
         false},
        {"3rd, partner's jack, all three out",
         {{11, 2}, {5, 2}},
         true,
         true,
         true,
         ComputerMove::Fuse,
         true},
        {"3rd, partner's 9", {{9, 2}, {5, 2}}, true, true, true, ComputerMove::Open, false},
        {"4th, partner's ace",
         {{13, 2}, {1, 2}, {12, 2}},
         false,
         false,
         false,
         ComputerMove::Fuse,
         false},
        {"4th, partner above both",
         {{5, 2}, {12, 2}, {9, 2}},
         false,
         false,
         false,
         ComputerMove::Fuse,
         false},
        {"4th, leader's ace",
         {{1, 2}, {12, 2}, {9, 2}},
         false,
         false,
         false,
         ComputerMove::Open,
         false},
        {"4th, prev above partner",
         {{5, 2}, {9, 2}, {11, 2}},
         false,
         false,
         false,
         ComputerMove::Open,
         false},
        {"4th, discard numbers count too",
         {{5, 2}, {12, 2}, {13, 3}},
         false,
         false,
         false,
         ComputerMove::Open,
         false},
    };
    for (const Case& c : cases) {
        const int seat = static_cast<int>(c.trick.size()) + 1;
        // The hand has no card of suit 2, one card of the trump suit and one of another suit, so
        // both opening and fusing have something to play.
        Table t = makeFollow({c.name, seat, c.trick, {{3, 1}, {7, 4}}, 4, false, 0, {}});
        // The three flags are kept per suit and concern suit 2, the suit led. makeFollow does not
        // set them, so they are written after it.
        t.st.AceThrown[2] = c.ace;
        t.st.KingThrown[2] = c.king;
        t.st.QueenThrown[2] = c.queen;
        engine::Random rng(1);
        rng.script({1});  // a draw of 1 fuses
        const ComputerMove move = rules::OpenSJ(t.view(), rng);
        EXPECT_EQ(move.action, c.expected) << c.name;
        // The single queued number shows whether chance was asked: none left means that a draw was
        // made, one left means that the rule alone decided.
        EXPECT_EQ(rng.scriptedLeft(), c.draws ? 0u : 1u) << c.name;
        EXPECT_NE(move.position, 0) << c.name;
    }
}

TEST(OpenSJ, SecondPlaceVoidOpensAndTheTenCountsAsTrump) {
    // Seat 2 void in suit 1 holds the ten of the hidden trump suit 4 (hidden card at seat 3).
    Table t = makeFollow({"", 2, {{6, 1}}, {{10, 4}, {5, 4}, {12, 3}}, 4, false, 0, {}});
    engine::Random rng(1);
    const ComputerMove move = rules::DecideComputerTurn(t.view(), rng);
    // Stops the test if the seat did not open, because the steps below play the returned position
    // as a trump.
    ASSERT_EQ(move.action, ComputerMove::Open);
    EXPECT_EQ(move.position, 1);

    // Carries the returned move out by hand: the hidden card is opened, the trump marked as
    // revealed, the card thrown, and then the trump recorded for seat 2. The two checks below read
    // what that last call stored.
    rules::OpenHiddenCard(t.view());
    t.st.TrumpRevealed = true;
    rules::ThrowCard(t.view(), 2, move.position);
    rules::SetTrumpThrown(t.view(), 2, 4, true);
    EXPECT_EQ(t.st.TrumpThrownSign[2], 4);
    EXPECT_TRUE(t.st.IsTrumpThrown);
}

// Here the seat to move is the one that hid the trump. The returned position 1 is the hidden card
// itself, so it refers to the hand as it is once the card has been opened.
TEST(OpenSJ, OwnerPlaysItsOpenedCardAtOnce) {
    // Seat 3 hid the ten of suit 4 and is void in the suit led: it opens and plays that ten.
    Table t;
    t.hand(3, {{10, 4}, {5, 4}, {12, 3}});
    t.trump(3, 1, false);
    t.trick(2, {{6, 1}});
    engine::Random rng(1);
    const ComputerMove move = rules::DecideComputerTurn(t.view(), rng);
    EXPECT_EQ(move.action, ComputerMove::Open);
    EXPECT_EQ(move.position, 1);
}

TEST(HiddenLastCard, SeatOpensAndPlaysIt) {
    // Seat 3's only card left is its hidden card: it cannot lead or follow anything else.
    const auto make = [](int turnCount) {
        Table t;
        t.hand(3, {{5, 1}, {9, 2}, {11, 4}});
        t.trump(3, 3, false);
        // Status 1 takes a card out of play. With positions 1 and 2 marked, the hidden card at
        // position 3 is the last one left.
        t.st.PlayerCard[3][1].Status = 1;
        t.st.PlayerCard[3][2].Status = 1;
        if (turnCount == 1) {
            t.st.TurnPlayerNo = 3;
            t.st.TurnCount = 1;
        } else {
            t.trick(1, {{1, 2}, {5, 2}});  // the partner's ace: a fuse would be offered
        }
        return t;
    };
    // Covers leading (1) and following at third place (3), the two ways a seat can reach its turn
    // with nothing but the hidden card.
    for (int turnCount : {1, 3}) {
        Table t = make(turnCount);
        engine::Random rng(1);
        // The decision table above fuses on a draw of 1, so an unwanted draw in the third-place
        // case would show up as a fuse as well as in the count of numbers left.
        rng.script({1});
        const ComputerMove move = rules::DecideComputerTurn(t.view(), rng);
        EXPECT_EQ(move.action, ComputerMove::Open) << turnCount;
        EXPECT_EQ(move.position, 3) << turnCount;
        EXPECT_EQ(rng.scriptedLeft(), 1u) << "no draw, no fuse";
    }
    // The human in the same spot opens without the popup.
    Table h;
    h.hand(1, {{5, 1}, {11, 4}});
    h.trump(1, 2, false);
    h.st.PlayerCard[1][1].Status = 1;
    // Seats 3 and 4 have played, which makes it seat 1's turn at third place, void in suit 2.
    h.trick(3, {{7, 2}, {5, 2}});
    EXPECT_EQ(rules::HumanTurnStart(h.view()), rules::HumanTurn::OpenHiddenLastCard);
    // Until it is opened, the hidden card is no legal play, even though the hand has no other.
    EXPECT_FALSE(rules::IsLegalHumanPlay(h.view(), 2));
}

TEST(CutMode, DeclaresTheLongestSuitTiesToTheLower) {
    struct Case {
        const char* name;
        std::vector<Card> hand;  // void in suit 3, led
        // sjCardNo is the position of the last card of the declared suit in the hand, not of the
        // card played. In the second row suit 4 lies at positions 1 to 3, so it is 3, while the
        // ten played is at position 2.
        int suit, sjCardNo;
        Card played;
    };
    // The first row has four cards each in suits 1 and 2, so suit 1 is declared. The other rows
    // have three cards of one suit and drop the preferred card each time, which shows the order of
    // choice: ten, lowest 2..9, ace, highest face.
    const Case cases[] = {
        {"four and four: the lower suit",
         {{13, 2}, {4, 1}, {9, 2}, {11, 1}, {2, 2}, {12, 1}, {3, 1}, {7, 2}},
         1,
         7,
         {3, 1}},
        {"the ten first", {{4, 4}, {10, 4}, {1, 4}, {5, 1}}, 4, 3, {10, 4}},
        {"then the lowest 2..9", {{12, 2}, {8, 2}, {6, 2}, {1, 1}}, 2, 3, {6, 2}},
        {"then the ace", {{12, 2}, {1, 2}, {11, 2}, {5, 1}}, 2, 3, {1, 2}},
        {"then the highest face", {{11, 4}, {13, 4}, {12, 4}}, 4, 3, {13, 4}},
    };
    for (const Case& c : cases) {
        Table t(2);
        for (int i = 0; i < static_cast<int>(c.hand.size()); ++i)
            t.st.PlayerCard[4][i + 1] = CardInfo{0, c.hand[i].number, c.hand[i].suit};
        // Suit 3 is led and none of the hands contains it, so seat 4 is void and has to declare at
        // fourth place.
        t.trick(1, {{6, 3}, {9, 3}, {2, 3}});
        engine::Random rng(1);
        const ComputerMove move = rules::DecideComputerTurn(t.view(), rng);
        EXPECT_EQ(move.action, ComputerMove::Declare) << c.name;
        EXPECT_EQ(move.trumpSign, c.suit) << c.name;
        EXPECT_EQ(move.sjCardNo, c.sjCardNo) << c.name;
        ASSERT_NE(move.position, 0) << c.name;
        EXPECT_EQ(cardAt(t, 4, move.position).number, c.played.number) << c.name;
        EXPECT_EQ(cardAt(t, 4, move.position).suit, c.played.suit) << c.name;
    }
}
