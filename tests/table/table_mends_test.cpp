// Two situations the table must not get stuck in: a seat whose only card left is the hidden
// trump card, and a re-deal after the human has hidden a card.

#include <set>
#include <string>

#include "tests/table/table_fixture.h"

namespace {

using W = PlayArea::Waiting;

int statusOnes(PlayArea* t, int seat) {
    int n = 0;
    for (int i = 1; i <= 13; ++i) n += t->State().PlayerCard[seat][i].Status;
    return n;
}

// Takes every card of the seat but the hidden one out of its hand, as if played.
void LeaveOnlyTheHiddenCard(PlayArea* t, int seat) {
    for (int i = 1; i <= 13; ++i) {
        if (i == t->State().SJCardNo) continue;
        t->EditState().PlayerCard[seat][i].Status = 1;
        if (seat == 1) {
            t->cardSprite(i)->setOpacity(254);
            t->cardSprite(i)->setVisible(false);
        }
    }
    if (seat == 1) t->EditCardCount() = 0;
}

TEST_F(TableTest, SeatWhoseOnlyCardIsTheHiddenCardOpensAndPlaysIt) {
    for (int hider : {1, 2}) {
        SCOPED_TRACE("hider " + std::to_string(hider));
        open(1, hider);
        if (hider == 1) {
            ASSERT_TRUE(waitFor(W::HideTap, 40));
            game.tap(table->LegalCardTaps()[4].second);
        }
        ASSERT_TRUE(waitFor(W::RedealOffer, 40));
        ASSERT_NE(table->State().SJCardNo, 0);
        const CardInfo hidden = table->State().PlayerCard[hider][table->State().SJCardNo];
        ASSERT_EQ(hidden.Status, 1);
        game.soundsJson();
        game.tap(table->RedealCancelPoint());
        LeaveOnlyTheHiddenCard(table, hider);  // the leader's turn comes 0.25 s after Cancel

        // No open-or-fuse popup, no tap needed: the card is opened and played.
        wait(0.3);
        EXPECT_TRUE(table->isCardLock());
        ASSERT_TRUE(waitUntil([&] { return table->playedCard(hider)->getTag() != 0; }, 5));
        EXPECT_FLOAT_EQ(table->openFusePanel()->getScale(), 0);
        EXPECT_EQ(table->playedCard(hider)->getTag(), hidden.Number);
        EXPECT_EQ(table->State().ThrowCardSign[hider], hidden.Sign);
        EXPECT_EQ(table->State().CurrentSign, hidden.Sign);
        EXPECT_EQ(table->State().PlayerCard[hider][table->State().SJCardNo].Status, 1);
        EXPECT_EQ(table->State().TurnCount, 2);  // played on the game state: the turn moved on
        ASSERT_TRUE(waitUntil([&] { return table->sjPanel()->isVisible(); }, 3));
        if (hider != 1) {
            EXPECT_NE(game.soundsJson().find("hukum_open.mp3"), std::string::npos);
        }
        // The game goes on with the next seat.
        const int next = hider % 4 + 1;
        ASSERT_TRUE(waitUntil([&] { return table->playedCard(next)->getTag() != 0; }, 5));
    }
}

TEST_F(TableTest, RedealAfterTheHumanHidLetsTheHumanHideAfreshFromTheNewHand) {
    open(1, 1);
    game.host().videoReady = true;
    ASSERT_TRUE(waitFor(W::HideTap, 40));
    EXPECT_EQ(table->firstTurnLabel()->getString(),
              "You have to hide one \n\n card as supreme color. \n\nTap on any card to hide.");
    game.tap(table->LegalCardTaps()[2].second);
    ASSERT_TRUE(waitFor(W::RedealOffer, 5));
    EXPECT_EQ(statusOnes(table, 1), 1);

    game.callsJson();
    game.tap(table->RedealWatchPoint());
    EXPECT_EQ(table->rewardState(), 1);
    EXPECT_NE(game.callsJson().find("ShowRewardedVideoAd"), std::string::npos);
    game.host().grantPending = true;  // the video was watched to the end
    wait(0.05);
    EXPECT_EQ(table->rewardState(), 0);
    EXPECT_FLOAT_EQ(table->redealPanel()->getScale(), 0);
    EXPECT_EQ(table->myCardCount(), 13);

    // The new hands: no card twice, and none of the human's cards out of hand.
    std::set<int> cards;
    for (int seat = 1; seat <= 4; ++seat)
        for (int i = 1; i <= 13; ++i)
            cards.insert(table->State().PlayerCard[seat][i].Sign * 100 +
                         table->State().PlayerCard[seat][i].Number);
    EXPECT_EQ(cards.size(), 52u);
    EXPECT_EQ(table->State().SJCardNo, 0);
    EXPECT_EQ(statusOnes(table, 1), 0);

    // The deal runs again and asks for a new hide, with all 13 cards in the fan.
    ASSERT_TRUE(waitFor(W::HideTap, 20));
    EXPECT_EQ(statusOnes(table, 1), 0);
    EXPECT_EQ(table->LegalCardTaps().size(), 13u);
    const auto pick = table->LegalCardTaps()[7];
    game.tap(pick.second);
    EXPECT_EQ(table->State().SJCardNo, pick.first);
    EXPECT_EQ(statusOnes(table, 1), 1);
    EXPECT_EQ(table->State().PlayerCard[1][pick.first].Status, 1);

    // The offer is not made again: the human's first turn comes with 12 cards.
    ASSERT_TRUE(waitFor(W::CardTap, 5));
    EXPECT_EQ(table->myCardCount(), 12);
    EXPECT_EQ(table->LegalCardTaps().size(), 12u);
}

TEST_F(TableTest, RedealKeepsAComputerHidersHiddenPosition) {
    open(1, 3);
    game.host().videoReady = true;
    ASSERT_TRUE(waitFor(W::RedealOffer, 40));
    const int position = table->State().SJCardNo;
    ASSERT_NE(position, 0);
    game.tap(table->RedealWatchPoint());
    game.host().grantPending = true;
    wait(0.05);
    EXPECT_EQ(table->State().SJCardNo, position);
    EXPECT_EQ(table->State().PlayerCard[3][position].Status, 1);
    EXPECT_EQ(statusOnes(table, 3), 1);
    EXPECT_EQ(statusOnes(table, 1), 0);
    // After the new deal seat 3 leads at once: the offer was made already.
    ASSERT_TRUE(waitUntil([&] { return table->playedCard(3)->getTag() != 0; }, 20));
}

}  // namespace
