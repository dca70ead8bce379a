/*
 * Checks the result screen: how it settles a finished game into the settings store, what it shows,
 * how its free-coins video pays, and how it leaves. FinishGame puts the outcome into the globals
 * and the store, and must run before the screen is opened, because opening it settles the game at
 * once. Tests then tap buttons, let game time pass with wait, and read back the store, the
 * screen's nodes and the calls the host received.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/texture.h"
#include "engine/io/file_utils.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_delegate.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/screens/level_comp.h"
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

// The last frame drawn showed this picture.
bool Drew(const std::string& file) {
    for (const DrawCommand& cmd : Director::shared().lastQueue().commands)
        if (cmd.texture && cmd.texture->name().ends_with(file)) return true;
    return false;
}

// The game just finished: team 1 took 8 hands and the tens of suits 1 and 3 and 4, team 2 the
// rest. Seats wear avatars 11 to 14 and the computer seats names 5 to 7.
void FinishGame(int result, double stake, int balance) {
    RESULT = result;
    // The two sides add up to a full game: 8 and 5 make 13 hands, and the tens below make 3 and 1
    // of 4.
    HANDS_1 = 8;
    HANDS_2 = 5;
    // Suits and seats count from 1, so slot 0 is filler in these lists.
    VESKA_1 = {0, 1, 0, 1, 1};
    VESKA_2 = {0, 0, 1, 0, 0};
    PLAYERIMAGENO = {0, 11, 12, 13, 14};
    PLAYERNAMENO = {0, 0, 5, 6, 7};
    Store().setDouble(key::BETAMOUNT, stake);
    Store().setInt(key::TOTALCOINS, balance);
    Store().flush();
}

// Holds one game per test. By default open settles a win with a stake of 1000 on a balance of
// 4000, so tests built on it start from 6000 coins.
class LevelCompTest : public ::testing::Test {
  protected:
    LevelComp* open(int result = 1) {
        game_.start();
        FinishGame(result, 1000, 4000);
        EXPECT_TRUE(game_.showScreen("LevelComp"));
        game_.wait(0.05);
        return screen();
    }
    static LevelComp* screen() {
        return dynamic_cast<LevelComp*>(Running()->getChildren().front());
    }
    void tap(const Node* n) { game_.tap(HeadlessGame::screenCentre(n)); }
    // Taking the calls also empties the host's list, so each count covers what happened since the
    // one before.
    int callsTo(const std::string& method) {
        int n = 0;
        for (auto& c : game_.host().takeCalls()) n += c.method == method;
        return n;
    }
    // Opens the free-coins panel and waits until it stands open.
    void openFreeCoins(LevelComp* s) {
        tap(s->FreeCoinButton);
        game_.wait(0.3);
        ASSERT_FLOAT_EQ(s->FreeCoinPanel->getScale(), 1.0f);
    }
    HeadlessGame game_;
};

TEST(LevelCompSettle, StakeAndCountersAndColumns) {
    // left and right give the seats in each column from left to right. A win pays twice the stake,
    // 4000 + 2 * 1000 = 6000, while a loss leaves the balance alone, as the stake is not taken
    // here.
    struct Case {
        int result, balanceAfter, won, lost;
        int left[2], right[2];
        const char* handsLeft;
        std::vector<int> tensLeft;
    };
    const std::vector<Case> cases = {
        {1, 6000, 1, 0, {1, 3}, {2, 4}, "Hands : 8", {1, 0, 1, 1}},
        {2, 4000, 0, 1, {2, 4}, {1, 3}, "Hands : 5", {0, 1, 0, 0}},
        {0, 4000, 0, 1, {2, 4}, {1, 3}, "Hands : 5", {0, 1, 0, 0}},  // anything but 1 is a loss
    };
    for (const Case& c : cases) {
        HeadlessGame game;
        game.start();
        FinishGame(c.result, 1000, 4000);
        // Three different starting counts make a mix-up visible: a win must give 4, 3 and 1, a
        // loss 4, 2 and 2.
        Store().setInt(key::GAMEPLAYED, 3);
        Store().setInt(key::GAMEWON, 2);
        Store().setInt(key::GAMELOST, 1);
        ASSERT_TRUE(game.showScreen("LevelComp"));
        auto* s = dynamic_cast<LevelComp*>(Running()->getChildren().front());
        ASSERT_NE(s, nullptr);

        EXPECT_EQ(Store().getInt(key::TOTALCOINS), c.balanceAfter) << c.result;
        EXPECT_EQ(Store().getInt(key::GAMEPLAYED), 4) << c.result;
        EXPECT_EQ(Store().getInt(key::GAMEWON), 2 + c.won) << c.result;
        EXPECT_EQ(Store().getInt(key::GAMELOST), 1 + c.lost) << c.result;
        // Settled for good: it is on disk, and time passing settles nothing more.
        EXPECT_FALSE(Store().dirty());
        game.wait(1);
        EXPECT_EQ(Store().getInt(key::TOTALCOINS), c.balanceAfter) << c.result;

        const float leftX[2] = {710, 1060}, rightX[2] = {1740, 2090};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(s->PlayerFrame[c.left[i]]->getPosition(), Vec2(leftX[i], 725)) << c.result;
            EXPECT_EQ(s->PlayerFrame[c.right[i]]->getPosition(), Vec2(rightX[i], 725)) << c.result;
        }
        // Winners' amounts on the left, losers' on the right, whichever side the player is on.
        std::vector<std::string> amounts;
        for (Label* l : s->AmountLabel) amounts.push_back(l->getString());
        EXPECT_EQ(amounts, (std::vector<std::string>{"1000", "1000", "-1000", "-1000"}));
        EXPECT_EQ(s->HandsLeft->getString(), c.handsLeft) << c.result;
        std::vector<int> tens;
        // Reads suits 1 to 4 as a row. The left column takes the winners' tens, so a loss shows
        // team 2's single ten, in suit 2: 0, 1, 0, 0.
        for (int suit = 1; suit <= 4; ++suit)
            tens.push_back(std::stoi(s->TenCountLeft[suit]->getString()));
        EXPECT_EQ(tens, c.tensLeft) << c.result;

        EXPECT_EQ(s->Avatar[3]->describeFile(), "PA_PlayerIcon_13.png");
        EXPECT_EQ(s->NameLabel[2]->getString(), GameDelegate::GetName("5"));
        // Two empty names would pass the comparison above, so the name must also hold text.
        EXPECT_FALSE(s->NameLabel[2]->getString().empty());
        bool collected = false;
        for (const auto& p : game.audio().plays()) collected |= p.file == "magic_collect.mp3";
        EXPECT_TRUE(collected) << c.result;
    }
}

// Counts and a balance at the end of int stay there, and a stake the store cannot hold as
// whole coins pays nothing, where a sum or a cast would have run out of int.
TEST(LevelCompSettle, NumbersAtTheEndsOfIntStayThere) {
    const int most = std::numeric_limits<int>::max();
    // With most at 2147483647, the first win would reach 2147483637 + 2000 and stops at the limit.
    // A stake of 1e300 fills the balance to the limit too, while a stake that is not a number
    // leaves 4000 as it was.
    struct Case {
        const char* name;
        int result;
        double stake;
        int balance, balanceAfter;
    };
    const Case cases[] = {
        {"a win at the most coins", 1, 1000, most - 10, most},
        {"a win with a stake beyond int", 1, 1e300, 4000, most},
        {"a win with no number as the stake", 1, std::numeric_limits<double>::quiet_NaN(), 4000,
         4000},
        {"a loss", 2, 1000, most, most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame game;
        game.start();
        FinishGame(c.result, c.stake, c.balance);
        // A game adds to the played count and to one of the other two; starting all three at the
        // limit covers both without knowing the result.
        for (const char* count : {key::GAMEPLAYED, key::GAMEWON, key::GAMELOST})
            Store().setInt(count, most);
        ASSERT_TRUE(game.showScreen("LevelComp"));
        EXPECT_EQ(Store().getInt(key::TOTALCOINS), c.balanceAfter);
        for (const char* count : {key::GAMEPLAYED, key::GAMEWON, key::GAMELOST})
            EXPECT_EQ(Store().getInt(count), most) << count;
    }
}

TEST(LevelCompNames, GuestIsCalledYouAndAPhotoIsFittedToTheFrame) {
    // A photo that is gone shows the avatar, as everywhere else.
    enum Photo { None, Present, Gone };
    // The name match is exact: Guest becomes You, but guest in lower case is shown as stored.
    struct Case {
        const char* stored;
        const char* shown;
        Photo photo;
    };
    for (Case c : {Case{"Guest", "You", None}, Case{"Mira", "Mira", Present},
                   Case{"guest", "guest", None}, Case{"Mira", "Mira", Gone}}) {
        HeadlessGame game;
        game.start();
        FinishGame(1, 500, 0);
        Store().setString(key::PLAYERNAME, c.stored);
        // Any picture on disk stands in for the player's photo: the 2560 wide background,
        // kept at 1024 on its long side once loaded.
        const std::string photo = FileUtils::shared().fullPathFor("PA_BG.jpg");
        ASSERT_FALSE(photo.empty());
        // The suffix on a real path makes one with no file behind it, which must fall back to
        // avatar 11 of seat 1.
        Store().setString(key::PLAYERIMAGEPATH, c.photo == Present ? photo
                                                : c.photo == Gone  ? photo + ".gone.png"
                                                                   : "");
        ASSERT_TRUE(game.showScreen("LevelComp"));
        auto* s = dynamic_cast<LevelComp*>(Running()->getChildren().front());
        EXPECT_EQ(s->NameLabel[1]->getString(), c.shown);
        if (c.photo == Present) {
            EXPECT_EQ(s->Avatar[1]->describeFile(), photo);
            // The long side of 1024 comes down to 197, a scale of about 0.192; the avatar pictures
            // are drawn at full size.
            EXPECT_FLOAT_EQ(s->Avatar[1]->getScale(), 197.0f / 1024);
        } else {
            EXPECT_EQ(s->Avatar[1]->describeFile(), "PA_PlayerIcon_11.png");
            EXPECT_FLOAT_EQ(s->Avatar[1]->getScale(), 1.0f);
        }
    }
}

// Follows one request from tap to payment: the tap sets RewardRequested and calls the host, and
// the grant pays 2000 on 6000, clears the request and swaps the panel for a message.
TEST_F(LevelCompTest, WatchedVideoPaysOnceAndSaysSo) {
    LevelComp* s = open();
    ASSERT_EQ(Store().getInt(key::TOTALCOINS), 6000);
    openFreeCoins(s);
    callsTo("");
    tap(s->WatchButton);
    EXPECT_EQ(callsTo("ShowRewardedVideoAd"), 1);
    EXPECT_FLOAT_EQ(s->FreeCoinPanel->getScale(), 1.0f);  // open until the grant
    EXPECT_EQ(s->RewardRequested, 1);

    game_.host().grantPending = true;
    game_.wait(1.0 / 60);
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), 8000);
    EXPECT_EQ(s->RewardRequested, 0);
    EXPECT_EQ(s->FreeCoinPanel->getScale(), 0.0f);
    EXPECT_EQ(s->MsgTitle->getString(), "REWARDED");
    EXPECT_EQ(s->MsgBody->getString(), "Congratulations! 2000 Coins added sucessfully!");

    game_.host().grantPending = true;  // a second grant nobody asked for
    game_.wait(0.3);
    // RewardRequested was back at 0, so the second grant finds no request to pay and the balance
    // stays at 8000.
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), 8000);
    ASSERT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgOpen);
    game_.tap(HeadlessGame::screenCentre(s->OkayButton));
    game_.wait(0.3);
    EXPECT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgClosed);
    EXPECT_EQ(s->MsgBG->getOpacity(), 0);
    EXPECT_EQ(s->FreeCoinPanel->getScale(), 0.0f);
}

// The missing connection is reported first: offline gives NO INTERNET whether or not a video is
// ready.
TEST(LevelCompWatch, NoVideoOrNoConnectionExplains) {
    struct Case {
        bool online, videoReady;
        const char* title;
    };
    for (Case c : {Case{true, false, "NO Video"}, Case{false, true, "NO INTERNET"},
                   Case{false, false, "NO INTERNET"}}) {
        HeadlessGame game;
        game.start();
        FinishGame(1, 1000, 4000);
        game.host().online = c.online;
        game.host().videoReady = c.videoReady;
        ASSERT_TRUE(game.showScreen("LevelComp"));
        game.wait(0.05);
        auto* s = dynamic_cast<LevelComp*>(Running()->getChildren().front());
        game.tap(HeadlessGame::screenCentre(s->FreeCoinButton));
        game.wait(0.3);
        game.host().takeCalls();
        game.tap(HeadlessGame::screenCentre(s->WatchButton));
        EXPECT_EQ(s->FreeCoinPanel->getScale(), 0.0f) << c.title;  // hidden at once
        game.wait(0.3);
        EXPECT_EQ(s->MsgTitle->getString(), c.title);
        for (auto& call : game.host().takeCalls())
            EXPECT_NE(call.method, "ShowRewardedVideoAd") << c.title;
        EXPECT_EQ(Store().getInt(key::TOTALCOINS), 6000) << c.title;
    }
}

TEST_F(LevelCompTest, CancelClosesAndTheButtonsAnswerAgain) {
    LevelComp* s = open();
    openFreeCoins(s);
    tap(s->NextButton);  // under the open panel: only Watch and Cancel answer
    // Leaving sets TouchLock, so false here shows that Next did not start an exit.
    EXPECT_FALSE(s->TouchLock);
    tap(s->CancelButton);
    game_.wait(0.3);
    EXPECT_EQ(s->FreeCoinPanel->getScale(), 0.0f);
    EXPECT_EQ(s->MsgBG->getOpacity(), 0);
    tap(s->FreeCoinDecoration);  // the badge opens it too
    game_.wait(0.3);
    EXPECT_FLOAT_EQ(s->FreeCoinPanel->getScale(), 1.0f);
}

// Covers Home, Next, and Home tapped while the free-coins panel is still opening. Whatever the
// route, the three scenes must shrink to the one being opened, and the result must not be settled
// a second time.
TEST(LevelCompLeave, EachExitLeavesOneSceneOnTheStack) {
    struct Case {
        bool home, duringOpening;
        const char* to;
    };
    for (Case c : {Case{true, false, "MainScreen"}, Case{false, false, "LevelScreen"},
                   Case{true, true, "MainScreen"}}) {
        HeadlessGame game;
        game.start();
        FinishGame(1, 1000, 4000);
        // As after a game: the main screen, the finished table, and the result over it.
        Director& d = Director::shared();
        d.pushScene(Scene::create());
        d.applyPendingScene();
        d.pushScene(LevelComp::createScene());
        d.applyPendingScene();
        game.wait(0.05);
        auto* s = dynamic_cast<LevelComp*>(Running()->getChildren().front());
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(d.sceneStack().size(), 3u);
        if (c.duringOpening) {
            game.tap(HeadlessGame::screenCentre(s->FreeCoinButton));
            // The panel gets 0.3 seconds to open elsewhere, so after 0.1 it is still growing and
            // Home must still answer.
            game.wait(0.1);
        }
        // Cleared first so the check below reads what this exit did: Home sets it, Next leaves it
        // false.
        ShopReturn = false;
        game.tap(HeadlessGame::screenCentre(c.home ? s->HomeButton : s->NextButton));
        EXPECT_TRUE(s->TouchLock);
        EXPECT_EQ(ShopReturn, c.home);
        // The result itself fades out (the scenes let go beneath it never show).
        game.wait(0.1);
        ASSERT_TRUE(d.isInTransition());
        game.drawFrame();
        EXPECT_TRUE(Drew("LC_Popup.png")) << c.to;
        // Together with the wait above this makes 0.5 seconds, by which time the fade is over and
        // the new stack is in place.
        game.wait(0.4);
        auto stack = d.sceneStack();
        ASSERT_EQ(stack.size(), 1u) << c.to;
        EXPECT_EQ(stack.front()->screenName(), c.to);
        EXPECT_EQ(Store().getInt(key::TOTALCOINS), 6000) << "settled once";
        EXPECT_EQ(Store().getInt(key::GAMEPLAYED), 1);
    }
}

}  // namespace
