/*
 * Checks the store screen on its own, pushed over an empty scene: leaving it, earning coins from a
 * watched video, telling taps from drags, and its message panel. The fixture builds a new headless
 * game for every opening, and ready also waits out the first quarter second, in which the screen
 * ignores Back. A tap on the video tile sets RewardRequested, and a grant from the host is paid
 * when that request stands and dropped when it does not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/screens/shop_screen.h"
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

// The store pushed over a plain scene, as the main screen and the mode selection push it.
class ShopScreenTest : public ::testing::Test {
  protected:
    // A fresh game each time: the cases of one test do not share a store or a host.
    ShopScreen* open(bool online = true, bool videoReady = true) {
        // The old game must be gone before the new one is built; assigning alone would create the
        // second while the first still lives.
        game_.reset();
        game_ = std::make_unique<HeadlessGame>();
        game_->start();
        Store().setInt(key::TOTALCOINS, 1500);
        game_->host().online = online;
        game_->host().videoReady = videoReady;
        // Puts one plain scene under the store, so a pop leaves a stack of one.
        Director::shared().replaceScene(Scene::create());
        Director::shared().applyPendingScene();
        Director::shared().pushScene(ShopScreen::createScene());
        Director::shared().applyPendingScene();
        // Calls made while opening are dropped, so videosShown counts those of the test.
        game_->host().takeCalls();
        return dynamic_cast<ShopScreen*>(Running()->getChildren().front());
    }
    // Past the opening quarter second, with the host polled.
    ShopScreen* ready(bool online = true, bool videoReady = true) {
        ShopScreen* s = open(online, videoReady);
        game_->wait(0.3);
        return s;
    }
    void tap(const Node* n) { game_->tap(HeadlessGame::screenCentre(n)); }
    int videosShown() {
        int n = 0;
        for (auto& c : game_->host().takeCalls()) n += c.method == "ShowRewardedVideoAd";
        return n;
    }
    std::unique_ptr<HeadlessGame> game_;
};

// Presses at 0 and 0.1 seconds fall inside the quarter second and are ignored, so at 0.2 the store
// is still up; the press at 0.3 leaves. Both the key and the button follow this.
TEST_F(ShopScreenTest, BackWaitsAQuarterSecondThenPops) {
    for (bool key : {false, true}) {
        ShopScreen* s = open();
        auto leave = [&] { key ? game_->back() : tap(s->BackButton); };
        leave();
        game_->wait(0.1);
        leave();
        game_->wait(0.1);
        EXPECT_EQ(Running()->screenName(), "ShopScreen") << key;
        EXPECT_FALSE(ShopReturn) << key;
        game_->wait(0.1);
        leave();
        EXPECT_TRUE(ShopReturn) << key;
        EXPECT_TRUE(s->TouchLock) << key;
        game_->wait(0.05);
        EXPECT_EQ(Director::shared().sceneStack().size(), 1u) << key;
        EXPECT_NE(Running()->screenName(), "ShopScreen") << key;
        // This global outlives the game, and a leftover true would fail the check at the start of
        // the next round.
        ShopReturn = false;
    }
}

TEST_F(ShopScreenTest, WatchedVideoPaysOnce) {
    ShopScreen* s = ready();
    tap(s->VideoTile);
    EXPECT_EQ(videosShown(), 1);
    EXPECT_EQ(s->RewardRequested, 1);
    game_->wait(0.5);  // the video plays; nothing yet
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), 1500);

    game_->host().grantPending = true;
    // One frame is enough: the grant adds 2000 to 1500, and the sum is written to disk as well.
    game_->wait(1.0 / 60);
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), 3500);
    EXPECT_FALSE(Store().dirty());
    EXPECT_EQ(s->CoinLabel->getString(), "3500");
    EXPECT_EQ(s->MsgTitle->getString(), "REWARDED");
    EXPECT_EQ(s->MsgBody->getString(), "Congratulations! 2000 Coins added sucessfully!");
    EXPECT_EQ(s->RewardRequested, 0);

    game_->host().grantPending = true;  // reported again: already paid
    game_->wait(0.5);
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), 3500);
    // The repeated grant is used up even though it pays nothing, so a later request cannot collect
    // it.
    EXPECT_FALSE(ISREWARDSHOWN);
}

TEST_F(ShopScreenTest, AGrantNotAskedForPaysNothing) {
    ShopScreen* s = ready();
    game_->host().grantPending = true;
    game_->wait(0.1);
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), 1500);
    EXPECT_FALSE(ISREWARDSHOWN);
    EXPECT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgClosed);
    // Asking afterwards does not collect the dropped grant.
    tap(s->VideoTile);
    game_->wait(0.5);
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), 1500);
    // The new request stays open, waiting for a grant of its own.
    EXPECT_EQ(s->RewardRequested, 1);
}

TEST_F(ShopScreenTest, ADraggedTouchIsNoTap) {
    // A single move of more than 10 on either axis turns the touch into a drag: 15 or 11 does, but
    // 10 on both axes does not. Moves are not added up, so three steps of 10 end 30 away on each
    // axis and still count as a tap.
    struct Case {
        Vec2 step;
        int steps, videos;
    };
    for (Case c :
         {Case{{15, 0}, 1, 0}, Case{{0, -11}, 1, 0}, Case{{10, 10}, 3, 1}, Case{{-6, 4}, 2, 1}}) {
        ShopScreen* s = ready();
        Vec2 p = HeadlessGame::screenCentre(s->VideoTile);
        game_->touchDown(p);
        for (int i = 0; i < c.steps; ++i) {
            p = p + c.step;
            game_->touchMove(p);
        }
        game_->touchUp(p);
        EXPECT_EQ(videosShown(), c.videos) << c.step.x << "," << c.step.y;
        EXPECT_EQ(s->RewardRequested, c.videos) << c.step.x << "," << c.step.y;
        EXPECT_FALSE(s->Moved);
        // The next touch starts afresh.
        tap(s->VideoTile);
        EXPECT_EQ(videosShown(), 1);
    }
}

TEST_F(ShopScreenTest, MessagesWhenNoVideoCanBeShown) {
    struct Case {
        bool online, videoReady;
        const char* title;
        const char* body;
    };
    for (Case c : {Case{false, true, "NO INTERNET", "Please Connect to Internet!"},
                   Case{true, false, "NO Video", "No video available, please try again!"}}) {
        ShopScreen* s = ready(c.online, c.videoReady);
        tap(s->VideoTile);
        EXPECT_EQ(videosShown(), 0) << c.title;
        EXPECT_EQ(s->RewardRequested, 1) << c.title;  // a grant arriving later still pays
        game_->wait(0.3);
        EXPECT_EQ(s->MsgTitle->getString(), c.title);
        EXPECT_EQ(s->MsgBody->getString(), c.body);
        game_->host().grantPending = true;
        game_->wait(1.0 / 60);
        EXPECT_EQ(Store().getInt(key::TOTALCOINS), 3500) << c.title;
    }
}

// Steps the panel through moving, open, moving and closed, with 0.3 seconds allowed each way. Okay
// counts in the open state alone, and Back works again once the panel is closed.
TEST_F(ShopScreenTest, OkayOnlyOnceTheMessageIsOpen) {
    ShopScreen* s = ready(false);
    tap(s->VideoTile);
    game_->wait(0.1);
    ASSERT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgMoving);
    tap(s->OkayButton);
    EXPECT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgMoving);
    game_->wait(0.2);
    ASSERT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgOpen);
    // While it shows, the tile and the back key and button do nothing.
    game_->back();
    game_->wait(0.05);
    EXPECT_EQ(Running()->screenName(), "ShopScreen");
    EXPECT_FALSE(ShopReturn);
    tap(s->OkayButton);
    EXPECT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgMoving);
    game_->wait(0.3);
    EXPECT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgClosed);
    EXPECT_EQ(s->MsgPanel->getScale(), 0.0f);
    game_->back();
    EXPECT_TRUE(ShopReturn);
}

}  // namespace
