// The table's popups: the re-deal offer (cancel, and a video that cannot start), the message
// that reopens the offer, and the quit popup from the back key.

#include <string>

#include "tests/table/table_fixture.h"

namespace {

using W = PlayArea::Waiting;

TEST_F(TableTest, CancelledRedealOfferLetsTheLeaderPlayAndIsNotMadeAgain) {
    open(2, 2);  // seat 2 leads: the offer comes instead of its first turn
    ASSERT_TRUE(waitFor(W::RedealOffer, 40));
    EXPECT_TRUE(table->isRedealShown());
    EXPECT_FLOAT_EQ(table->redealPanel()->getScale(), 0.8f);
    EXPECT_EQ(table->redealPanel()->getOpacity(), 254);
    EXPECT_EQ(table->cardSprite(1)->getTag() > 0, true) << "the fan is laid out under the offer";
    EXPECT_EQ(table->playedCard(2)->getTag(), 0) << "seat 2 waits for the offer";

    game.soundsJson();
    game.tap(table->RedealCancelPoint());
    EXPECT_NE(game.soundsJson().find("ToolTapSFX.mp3"), std::string::npos);
    EXPECT_EQ(table->redealPanel()->getOpacity(), 255);
    wait(0.3);
    EXPECT_EQ(table->redealDim()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(table->redealPanel()->getScale(), 0);
    // Seat 2 plays: 1 s later its card appears at its frame and flies to the middle.
    wait(1.6);
    EXPECT_NE(table->playedCard(2)->getTag(), 0);
    EXPECT_EQ(table->playedCard(2)->getPosition(), table->throwPos(2));
    // Later turns of the computers go on without the offer.
    ASSERT_TRUE(waitUntil(
        [&] { return table->WaitingFor() == W::CardTap || table->WaitingFor() == W::DeclareTap; }));
    EXPECT_EQ(table->State().TurnCount, 4);
}

TEST_F(TableTest, WatchVideoThatCannotStartShowsAMessageAndOkayReopensTheOffer) {
    struct Case {
        bool online, video;
        const char *title, *body;
    };
    for (Case c : {Case{false, true, "NO INTERNET", "Please Connect to Internet!"},
                   Case{true, false, "NO Video", "No video available, please try again!"}}) {
        open(2, 3);
        game.host().online = c.online;
        game.host().videoReady = c.video;
        ASSERT_TRUE(waitFor(W::RedealOffer, 40));
        game.callsJson();
        game.tap(table->RedealWatchPoint());
        EXPECT_EQ(table->rewardState(), 101);
        EXPECT_EQ(table->redealDim()->getOpacity(), 0);
        EXPECT_EQ(table->MsgTitle->getString(), c.title);
        EXPECT_EQ(table->MsgBody->getString(), c.body);
        EXPECT_EQ(game.callsJson().find("ShowRewardedVideoAd"), std::string::npos);
        ASSERT_TRUE(waitFor(W::Message, 1));

        game.tap(table->MessageOkayPoint());
        EXPECT_FLOAT_EQ(table->MsgPanel->getScale(), 0);
        EXPECT_EQ(table->MsgPanel->getTag(), ScreenLayer::kMsgClosed);
        EXPECT_EQ(table->MsgBG->getOpacity(), 0);
        ASSERT_TRUE(waitFor(W::RedealOffer, 1)) << c.title;
        EXPECT_FLOAT_EQ(table->redealPanel()->getScale(), 0.8f);
        EXPECT_EQ(table->redealDim()->getOpacity(), 255);

        // Cancel still goes on with the game.
        game.tap(table->RedealCancelPoint());
        wait(2);
        EXPECT_NE(table->playedCard(3)->getTag(), 0) << c.title;
    }
}

TEST_F(TableTest, BackKeyOpensTheQuitPopupAndNoLetsTheGameGoOn) {
    open(2, 4);
    wait(10);  // mid-deal
    game.back();
    wait(0.3);
    EXPECT_FLOAT_EQ(table->quitPanel()->getScale(), 1);
    EXPECT_EQ(table->popDim()->getOpacity(), 255);
    ASSERT_EQ(table->WaitingFor(), W::Quit);
    game.back();  // no second popup over the first
    EXPECT_FLOAT_EQ(table->quitPanel()->getScale(), 1);

    game.soundsJson();
    game.tap(table->QuitNoPoint());
    EXPECT_NE(game.soundsJson().find("ToolTapSFX.mp3"), std::string::npos);
    wait(0.3);
    EXPECT_FLOAT_EQ(table->quitPanel()->getScale(), 0);
    EXPECT_EQ(table->popDim()->getOpacity(), 0);
    EXPECT_FALSE(table->isQuitting());
    ASSERT_TRUE(waitFor(W::RedealOffer, 30)) << "the deal went on";

    game.back();  // ignored while the offer is up
    wait(0.3);
    EXPECT_FLOAT_EQ(table->quitPanel()->getScale(), 0);
}

TEST_F(TableTest, QuitConfirmedReturnsToTheModeSelection) {
    open(1, 2);
    wait(3);
    game.tap(headless::HeadlessGame::screenCentre(table->backBtn()));
    wait(0.3);
    ASSERT_EQ(table->WaitingFor(), W::Quit);
    game.tap(table->QuitYesPoint());
    EXPECT_TRUE(table->isQuitting());
    EXPECT_FALSE(table->isUpdateScheduled());
    wait(0.1);
    wait(0.5);  // the fade
    EXPECT_EQ(runningTable(), nullptr);
    EXPECT_NE(game.findByText("Select Mode"), nullptr);
}

}  // namespace
