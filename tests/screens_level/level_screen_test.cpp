/*
 * Drives the level selection screen in a headless game by tapping the centres of its buttons, then
 * checks the stake, the mode ticks, the message panel and the scene stack. The screen works out
 * its stake from the stored balance when it opens, so tests that need a certain balance store it
 * after starting the game and before showing the screen. Stake and lock change within the tap
 * itself, while scene changes and the message animation need a wait first. Settings, the director
 * and globals such as MODENO are shared state that the screen and the tests both reach.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/screens/level_screen.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;
using headless::HeadlessGame;

SettingsStore& Store() {
    return SettingsStore::shared();
}

Scene* Running() {
    return Director::shared().getRunningScene();
}

// A selection screen opened with this balance (and a stake left over from an earlier visit).
class LevelScreenTest : public ::testing::Test {
  protected:
    // The order matters: the balance must be stored before the screen is built, and the connection
    // state set before its first updates. The result is null if the scene's first child is not a
    // LevelScreen.
    LevelScreen* open(int balance, bool online = true) {
        game_.start();
        Store().setInt(key::TOTALCOINS, balance);
        Store().setDouble(key::BETAMOUNT, 3000);
        game_.host().online = online;
        EXPECT_TRUE(game_.showScreen("LevelScreen"));
        game_.wait(0.05);  // the first updates poll the host
        return dynamic_cast<LevelScreen*>(Running()->getChildren().front());
    }
    void tap(const Node* n) { game_.tap(HeadlessGame::screenCentre(n)); }
    HeadlessGame game_;
};

// The opening stake is also the ceiling, so a plus tap straight after opening changes nothing.
// Taps move the stake by 500, and one at either limit leaves it where it is.
TEST(LevelScreenStake, BoundsFollowTheBalance) {
    // '+' and '-' are taps on the plus and minus buttons; each is followed by the stake shown.
    struct Step {
        char button;
        int stake;
    };
    struct Case {
        int balance, initial;
        std::vector<Step> steps;
    };
    // The opening stakes fit half the balance rounded down to a multiple of 500, but at least 500:
    // 7000 gives 3500, 1999 gives 999 and so 500, and 0 gives 500. The floor rises with the
    // balance too: 2000 stops at 500, 7000 at 1500 and 10000 at 2000. In the 10000 row the last
    // plus goes straight to 2500, so the minus tap ignored at the floor was not saved up.
    const std::vector<Case> cases = {
        {2000, 1000, {{'+', 1000}, {'-', 500}, {'-', 500}, {'+', 1000}, {'+', 1000}}},
        {999, 500, {{'+', 500}, {'-', 500}}},
        {400, 500, {{'-', 500}, {'+', 500}}},
        {0, 500, {{'-', 500}, {'+', 500}}},
        {10000,
         5000,
         {{'+', 5000},
          {'-', 4500},
          {'-', 4000},
          {'-', 3500},
          {'-', 3000},
          {'-', 2500},
          {'-', 2000},
          {'-', 2000},
          {'+', 2500}}},
        {7000,
         3500,
         {{'+', 3500}, {'-', 3000}, {'-', 2500}, {'-', 2000}, {'-', 1500}, {'-', 1500}}},
        {1999, 500, {{'+', 500}}},
    };
    for (const Case& c : cases) {
        HeadlessGame game;
        game.start();
        Store().setInt(key::TOTALCOINS, c.balance);
        Store().setDouble(key::BETAMOUNT, 3000);  // an earlier visit's stake is not reused
        ASSERT_TRUE(game.showScreen("LevelScreen"));
        auto* s = dynamic_cast<LevelScreen*>(Running()->getChildren().front());
        ASSERT_NE(s, nullptr);
        // The stake lives in three places that must agree after each tap: the screen's value, its
        // label and the stored amount that the table takes later.
        auto expectStake = [&](int stake, const std::string& when) {
            EXPECT_EQ(s->Stake(), stake) << c.balance << " " << when;
            EXPECT_EQ(s->StakeLabel->getString(), std::to_string(stake))
                << c.balance << " " << when;
            EXPECT_EQ(Store().getDouble(key::BETAMOUNT), stake) << c.balance << " " << when;
        };
        // The store held 3000 until now and no row opens at that figure, so a match shows that
        // opening the screen overwrites the old stake.
        expectStake(c.initial, "at the start");
        // Collects the taps so far, so a failure at the third step of the first row reads "after
        // +--".
        std::string done;
        for (const Step& step : c.steps) {
            game.tap(
                HeadlessGame::screenCentre(step.button == '+' ? s->PlusButton : s->MinusButton));
            done += step.button;
            expectStake(step.stake, "after " + done);
        }
        // Stake taps must leave the mode alone; the first mode is the one ticked on opening.
        EXPECT_TRUE(s->Tick1->isVisible()) << c.balance;
        EXPECT_FALSE(s->Tick2->isVisible()) << c.balance;
    }
}

TEST(LevelScreenPlay, StartsTheTableInTheTickedMode) {
    struct Case {
        bool tickMode2;
        int mode;
    };
    // The first case taps no mode button, which also makes it the check that mode 1 is the
    // default.
    for (Case c : {Case{false, 1}, Case{true, 2}}) {
        HeadlessGame game;
        game.start();
        ASSERT_TRUE(game.showScreen("LevelScreen"));
        game.wait(0.05);
        auto* s = dynamic_cast<LevelScreen*>(Running()->getChildren().front());
        if (c.tickMode2) game.tap(HeadlessGame::screenCentre(s->ModeButton2));
        EXPECT_EQ(s->Tick2->isVisible(), c.tickMode2);
        game.tap(HeadlessGame::screenCentre(s->PlayButton));
        // Mode and lock are set by the tap itself. They are read before the wait, because by its
        // end another scene is running.
        EXPECT_EQ(MODENO, c.mode);
        EXPECT_TRUE(s->TouchLock);
        game.wait(0.5);
        EXPECT_EQ(Running()->screenName(), "PlayArea") << c.mode;
        // The stake stays stored for the table to take.
        EXPECT_EQ(Store().getDouble(key::BETAMOUNT), 1000);
    }
}

TEST(LevelScreenPlay, WithoutConnectionShowsNoInternet) {
    // 2000 covers its opening stake of 1000, while 400 does not cover the minimum of 500. Both
    // must give the same message, so the connection is checked before the coins and no store opens
    // offline.
    for (int balance : {2000, 400}) {
        HeadlessGame game;
        game.start();
        Store().setInt(key::TOTALCOINS, balance);
        game.host().online = false;
        ASSERT_TRUE(game.showScreen("LevelScreen"));
        game.wait(0.05);
        auto* s = dynamic_cast<LevelScreen*>(Running()->getChildren().front());
        game.tap(HeadlessGame::screenCentre(s->PlayButton));
        game.wait(0.5);
        EXPECT_EQ(s->MsgTitle->getString(), "NO INTERNET") << balance;
        EXPECT_EQ(s->MsgBody->getString(), "Please Connect to Internet!") << balance;
        EXPECT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgOpen);
        EXPECT_EQ(Running()->screenName(), "LevelScreen") << balance;
        // A refused Play must not leave the screen locked, or the player could not go on after
        // closing the message.
        EXPECT_FALSE(s->TouchLock);
    }
}

TEST_F(LevelScreenTest, ShortOfCoinsOpensTheStoreAndComesBackToTheNewBalance) {
    // With 400 coins the stake is still the minimum of 500, so Play is more than the balance
    // allows.
    LevelScreen* s = open(400);
    tap(s->PlayButton);
    game_.wait(0.05);
    ASSERT_EQ(Running()->screenName(), "ShopScreen");
    auto stack = Director::shared().sceneStack();
    ASSERT_EQ(stack.size(), 2u);
    // The front of the stack is its bottom. The level screen waits there under the store, which is
    // why s can still be used.
    EXPECT_EQ(stack.front()->screenName(), "LevelScreen");
    EXPECT_FALSE(s->TouchLock);  // live again once the store is gone

    Store().setInt(key::TOTALCOINS, 2400);  // as if a video had paid in the store
    game_.wait(0.3);
    game_.back();
    game_.wait(0.1);
    ASSERT_EQ(Running()->screenName(), "LevelScreen");
    EXPECT_FALSE(ShopReturn);  // consumed by this screen's update
    EXPECT_EQ(s->CoinLabel->getString(), "2400");
    // A fresh calculation from 2400 would give 1000, so 500 shows that the earlier stake was kept.
    EXPECT_EQ(s->Stake(), 500);  // not recomputed on return
    tap(s->PlayButton);
    game_.wait(0.5);
    EXPECT_EQ(Running()->screenName(), "PlayArea");
}

TEST_F(LevelScreenTest, ControlsIgnoreTapsWhileTheMessageShows) {
    // Offline, so that Play brings up the message; 10000 coins put the stake at 5000, well above
    // its floor, so that a minus tap that got through would show as 4500.
    LevelScreen* s = open(10000, false);
    tap(s->PlayButton);
    auto tryEverything = [&](const std::string& when) {
        for (const Node* n : std::vector<const Node*>{s->ModeButton2, s->PlusButton, s->MinusButton,
                                                      s->BackButton, s->PlayButton})
            tap(n);
        EXPECT_TRUE(s->Tick1->isVisible()) << when;
        EXPECT_EQ(s->Stake(), 5000) << when;
        // Back and a successful Play both set TouchLock, so a clear lock shows that neither got
        // through.
        EXPECT_FALSE(s->TouchLock) << when;
    };
    // No wait comes before this round or the one after Okay, so the taps land while the panel is
    // still moving.
    tryEverything("while opening");
    game_.wait(0.3);
    ASSERT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgOpen);
    tryEverything("while open");
    game_.tap(HeadlessGame::screenCentre(s->OkayButton));
    tryEverything("while closing");
    game_.wait(0.3);
    ASSERT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgClosed);
    EXPECT_EQ(Running()->screenName(), "LevelScreen");
    tap(s->MinusButton);
    // A single step down from 5000 shows that the controls work again and that none of the ignored
    // taps took effect late.
    EXPECT_EQ(s->Stake(), 4500);
}

TEST_F(LevelScreenTest, BackLeavesForANewMainScreenAlone) {
    // Opened from the main screen, as its Play does.
    game_.start();
    Director::shared().pushScene(LevelScreen::createScene());
    // Makes the pushed scene current at once; the next line already looks for the level screen in
    // the running scene.
    Director::shared().applyPendingScene();
    auto* s = dynamic_cast<LevelScreen*>(Running()->getChildren().front());
    ASSERT_NE(s, nullptr);
    game_.wait(0.05);
    // Counted just before the tap, so sounds played earlier do not matter and exactly one new one
    // is expected.
    std::size_t sounds = game_.audio().plays().size();
    tap(s->BackButton);
    ASSERT_EQ(game_.audio().plays().size(), sounds + 1);
    EXPECT_EQ(game_.audio().plays().back().file, "ButtonTapSFX.mp3");
    EXPECT_TRUE(s->TouchLock);
    game_.wait(0.5);
    auto stack = Director::shared().sceneStack();
    // A single entry means the level screen is gone; a main screen pushed on top of it would have
    // left it further down the stack.
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.front()->screenName(), "MainScreen");
}

}  // namespace
