/*
 * Plays the main screen through a headless host: a test starts a game, taps the centre of a node,
 * lets simulated time pass, then reads back node state, the settings store and the calls the host
 * received. Panels open and close by scale, so 0 means closed and the checks wait for the
 * animation before they expect the full size. The settings store, the director and globals such as
 * SHOWRATEFLAG and ShopReturn are shared by the whole process. Values a screen reads while it is
 * built must therefore be set before showScreen, and values it polls need a frame to pass before
 * they are checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/render_queue.h"
#include "engine/core/texture.h"
#include "engine/io/image.h"
#include "engine/render/quad_cull.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/screens/main_screen.h"
#include "hosts/headless/headless_game.h"
#include "tests/engine_io/temp_dir.h"

namespace {

using namespace engine;
using headless::HeadlessGame;

// The store the running game itself uses: a value set here is what the next screen built will
// read, and what a tap saved can be read back at once.
SettingsStore& Store() {
    return SettingsStore::shared();
}

// Fixture holding one headless game that is not yet started. A test calls start() first, or leaves
// game_ alone and makes its own HeadlessGame for each case when every case needs a fresh install.
// The static screen() serves both, because it asks the shared director and not game_.
class MainScreenTest : public ::testing::Test {
  protected:
    // Start-up shows the first main screen (which offers the tutorial on a fresh install).
    void start(float w = 2048, float h = 1536) {
        // The frame size has to be known before start-up, since the first screen is laid out for
        // it while it is built.
        game_.setFrame(w, h);
        game_.start();
        // Tests that check delays count from here: these 0.05 s are already part of the time the
        // first screen has been up.
        game_.wait(0.05);
    }
    // A main screen built afresh after start-up, as when another screen returns to it.
    MainScreen* fresh() {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns a pointer.
        EXPECT_TRUE(game_.showScreen("MainScreen"));
        // A sixtieth of a second, so that the new screen has had an update before a test looks at
        // it.
        game_.wait(1.0 / 60);
        return screen();
    }
    // Gives the running scene's first child if that is a main screen. The result is null when no
    // scene runs, when the scene is empty or when another kind of screen is on top, and tests use
    // that last case to see that the main screen is covered.
    static MainScreen* screen() {
        Scene* s = Director::shared().getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<MainScreen*>(s->getChildren().front());
    }
    // The tap goes to a place on the screen and not to the node, so a control that is covered or
    // locked is tried just as a player's finger would try it.
    void tap(const Node* n) { game_.tap(HeadlessGame::screenCentre(n)); }
    // Calls to one host method since the last look.
    std::vector<bridge::HostCall> callsTo(const std::string& method) {
        std::vector<bridge::HostCall> out;
        // Taking the calls empties the whole log, so calls to other methods are lost here as well.
        // A test that wants two methods from the same stretch has to take the log once and sort it
        // itself.
        for (auto& c : game_.host().takeCalls())
            if (c.method == method) out.push_back(c);
        return out;
    }
    // Counts without clearing anything, so the number adds up over a test and a later check
    // compares with the running total.
    int plays(const std::string& file) {
        int n = 0;
        for (const auto& p : game_.audio().plays()) n += p.file == file;
        return n;
    }
    HeadlessGame game_;
};

TEST_F(MainScreenTest, TutorialIsOfferedOnceOnTheFirstMainScreen) {
    start();
    MainScreen* first = screen();
    ASSERT_NE(first, nullptr);
    // The flag is stored while the panel is still closed: the offer counts as made from the moment
    // the first screen is up, not from the moment it is seen.
    EXPECT_TRUE(Store().getBool(key::ISTUTORIAL));
    game_.wait(0.4);  // 0.45 s in: still waiting
    EXPECT_EQ(first->TutorialPanel->getScale(), 0.0f);
    // 0.80 s in: the delay is over and the panel has finished growing.
    game_.wait(0.35);
    EXPECT_FLOAT_EQ(first->TutorialPanel->getScale(), 1.0f);
    EXPECT_EQ(first->MsgBG->getOpacity(), 255);

    // Skip closes it; a later main screen does not offer it again.
    tap(first->SkipButton);
    game_.wait(0.3);
    EXPECT_EQ(first->TutorialPanel->getScale(), 0.0f);
    MainScreen* second = fresh();
    // Longer than the 0.80 s the first offer needed, so a second offer would be visible by now.
    game_.wait(1.0);
    EXPECT_EQ(second->TutorialPanel->getScale(), 0.0f);
    EXPECT_EQ(second->MsgBG->getOpacity(), 0);
}

// The pictures a window has decoded while it opens are the first frame's largest, in the order
// it draws them, for a new player and returning ones (whom start-up shows the rating prompt at
// the second start), on every screen shape; the first two show in every first frame, and none
// is listed that no first frame shows.
TEST_F(MainScreenTest, TheLargePicturesAreTheFirstFramesLargestInItsOrder) {
    const std::vector<std::string> large = MainScreen::LargePictures();
    // The first two names are compared as a pair below, which needs begin() + 2 to exist.
    ASSERT_GE(large.size(), 2u);
    for (Size frame : {Size{2048, 1536}, Size{2340, 1080}, Size{2436, 1125}}) {
        // One store folder for each frame shape: start 1 finds it empty and is a new player, while
        // starts 2 and 3 read what the earlier ones left. The pictures drawn are gathered over all
        // three.
        testing_support::TempDir dir;
        std::vector<std::string> everDrawn;
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + " x " +
                         std::to_string(static_cast<int>(frame.height)) + ", start " +
                         std::to_string(start));
            HeadlessGame game;
            game.setStorePath(dir.file("settings.veska"));
            game.setFrame(frame.width, frame.height);
            game.start();
            game.wait(1.0 / 60);  // a popup opening at once has grown from scale 0 by then
            RenderQueue q;
            // Collects the draw commands of one frame. With the identity transform the vertices
            // come out in design coordinates, the space in which they are compared with the design
            // resolution below.
            Director::shared().getRunningScene()->visit(q, Affine::identity());
            std::vector<std::string> drawnLarge;
            // -1 stands for no listed picture seen yet. The check that at least two were drawn
            // comes before the comparison of sizes, so the mark cannot reach it.
            long smallestLarge = -1, largestOther = 0;
            for (const DrawCommand& cmd : q.commands) {
                // (A picture of one colour, the dim layer, is drawn as its colour: no decoding.)
                if (cmd.kind != DrawCommand::Kind::Quads || !cmd.texture || cmd.texture->isFlat())
                    continue;
                // A quad has four vertices, so quad k of a command begins at vertex (firstQuad +
                // k) * 4: with firstQuad 3 and k 1 that is vertex 16. One quad that covers
                // something is enough for the picture to count as shown.
                bool shown = false;
                for (std::uint32_t k = 0; k < cmd.quadCount; ++k)
                    shown = shown || !coversNothing(&q.vertices[(cmd.firstQuad + k) * 4],
                                                    Director::shared().getDesignResolution());
                if (!shown) continue;
                const long pixels = static_cast<long>(cmd.texture->width()) * cmd.texture->height();
                const std::string& name = cmd.texture->name();
                if (std::find(large.begin(), large.end(), name) != large.end()) {
                    // A picture drawn several times counts once, at the place where it is first
                    // drawn.
                    if (std::find(drawnLarge.begin(), drawnLarge.end(), name) == drawnLarge.end())
                        drawnLarge.push_back(name);
                    smallestLarge = smallestLarge < 0 ? pixels : std::min(smallestLarge, pixels);
                } else {
                    largestOther = std::max(largestOther, pixels);
                }
            }
            ASSERT_GE(drawnLarge.size(), 2u);
            EXPECT_EQ(std::vector<std::string>(drawnLarge.begin(), drawnLarge.begin() + 2),
                      std::vector<std::string>(large.begin(), large.begin() + 2));
            // Each search begins where the last one ended, so names may be skipped but not taken
            // backwards. With a list A, B, C the drawn order A, C passes, while C, A fails because
            // A is not found from C onwards. After one failure the position stays at the end and
            // the remaining names fail too.
            auto at = large.begin();
            for (const std::string& name : drawnLarge) {
                at = std::find(at, large.end(), name);
                EXPECT_NE(at, large.end()) << name << " drawn out of the list's order";
            }
            // Strictly less: an unlisted picture of the same size as the smallest listed one fails
            // as well.
            EXPECT_LT(largestOther, smallestLarge) << "a larger picture is left to the first frame";
            for (const std::string& name : drawnLarge)
                if (std::find(everDrawn.begin(), everDrawn.end(), name) == everDrawn.end())
                    everDrawn.push_back(name);
        }
        // Comparing sizes is enough, because everDrawn holds only names from the list and each of
        // them once.
        EXPECT_EQ(everDrawn.size(), large.size()) << "a listed picture no first frame shows";
    }
}

TEST_F(MainScreenTest, TutorialButtonPushesTheTutorialWithoutTransition) {
    start();
    // By 1.0 s the offer has opened fully, so its button is in its final place when the tap lands.
    game_.wait(1.0);
    tap(screen()->TutorialButton);
    game_.wait(0.3);
    // Two scenes on the stack show that the tutorial was pushed over the main screen and did not
    // replace it.
    EXPECT_EQ(Director::shared().sceneStack().size(), 2u);
    EXPECT_EQ(screen(), nullptr);  // the tutorial is on top
}

TEST_F(MainScreenTest, RatingPromptButtons) {
    struct Case {
        const char* name;
        bool rateNow;
    };
    for (Case c : {Case{"Later", false}, Case{"Rate Now!", true}}) {
        SCOPED_TRACE(c.name);
        HeadlessGame game;  // each case on a fresh install
        game.start();
        game.wait(0.05);
        // Set after start-up, so that it is the main screen built by the next line that finds the
        // flag. That screen lowers it again, which keeps the prompt from coming back on later
        // screens.
        SHOWRATEFLAG = true;
        ASSERT_TRUE(game.showScreen("MainScreen"));
        MainScreen* s = screen();
        EXPECT_FALSE(SHOWRATEFLAG);
        game.wait(0.3);
        EXPECT_FLOAT_EQ(s->RatePanel->getScale(), 1.0f);
        // Throws away the calls made so far, so that the count of showReview at the end covers
        // only the taps below.
        game.host().takeCalls();

        // Taps beside its buttons do nothing while it is open.
        game.tap(HeadlessGame::screenCentre(s->PlayButton));
        EXPECT_FLOAT_EQ(s->RatePanel->getScale(), 1.0f);
        game.tap(HeadlessGame::screenCentre(c.rateNow ? s->RateNowButton : s->LaterButton));
        game.wait(0.3);
        EXPECT_EQ(s->RatePanel->getScale(), 0.0f);
        EXPECT_EQ(s->MsgBG->getOpacity(), 0);
        // Rate Now sets the stored flag and the global of the same name together. Later leaves
        // both false, so the prompt has not been answered for good.
        EXPECT_EQ(Store().getBool(key::ISRATEACTIVE), c.rateNow);
        EXPECT_EQ(ISRATEACTIVE, c.rateNow);
        int reviews = 0;
        for (const auto& call : game.host().takeCalls()) reviews += call.method == "showReview";
        EXPECT_EQ(reviews, c.rateNow ? 1 : 0);
    }
}

TEST_F(MainScreenTest, SoundSwitchIgnoresASecondPressWithinAFifthOfASecond) {
    start();
    // A second main screen makes no tutorial offer, so no popup opens over the sound button during
    // the waits.
    MainScreen* s = fresh();
    tap(s->SoundButton);
    // The opacity doubles as the mark of the pause: 253 while presses are ignored, 255 once the
    // button takes them again.
    EXPECT_EQ(s->SoundButton->getOpacity(), 253);
    game_.wait(0.1);
    tap(s->SoundButton);  // too soon: no switch back
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(EFFECTFLAG, 0);
    EXPECT_EQ(Store().getInt(key::MUSIC), 0);
    EXPECT_EQ(Store().getInt(key::EFFECTFLAG), 0);
    EXPECT_EQ(s->SoundButton->getFile(), "MS_Mute.png");
    EXPECT_EQ(plays("ButtonTapSFX.mp3"), 1);  // heard while switching off only

    // 0.25 s after the first press and 0.15 s after the ignored one. That the button is ready
    // shows that an ignored press does not start the pause anew, which would have lasted until 0.3
    // s.
    game_.wait(0.15);
    EXPECT_EQ(s->SoundButton->getOpacity(), 255);
    tap(s->SoundButton);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(Store().getInt(key::EFFECTFLAG), 1);
    EXPECT_EQ(s->SoundButton->getFile(), "MS_Sound.png");
    EXPECT_EQ(plays("ButtonTapSFX.mp3"), 1);
}

TEST_F(MainScreenTest, CoinLabelIsFittedToItsRoom) {
    start();
    // Stored before the screen is built, because the label takes its text and its scale from the
    // balance at that time.
    Store().setInt(key::TOTALCOINS, 2000000000);
    MainScreen* s = fresh();
    EXPECT_EQ(s->CoinLabel->getString(), "2000000000");
    // Makes sure the text really is too wide at full size, or the check of the fitted width would
    // prove nothing.
    ASSERT_GT(s->CoinLabel->getContentSize().width, 225.0f);
    EXPECT_NEAR(s->CoinLabel->getContentSize().width * s->CoinLabel->getScale(), 225.0f, 0.01f);

    // Back from the store: the next update shows the stored balance at full size.
    Store().setInt(key::TOTALCOINS, 75);
    // The flag asks the main screen to read the balance again. Its next update does so and lowers
    // the flag. Checking for scale 1 afterwards shows that the shrinking done for the long number
    // does not stick to a short one.
    ShopReturn = true;
    game_.wait(1.0 / 60);
    EXPECT_FALSE(ShopReturn);
    EXPECT_EQ(s->CoinLabel->getString(), "75");
    EXPECT_FLOAT_EQ(s->CoinLabel->getScale(), 1.0f);
}

// A saved game with neither copy intact: what could be read back is kept (the coins are not
// reset to a new player's) and the first main screen says so, once; when nothing could be read
// it says that a new game has begun.
TEST(MainScreenSavedGame, ADamagedSavedGameIsReportedOnceAndWhatRemainsIsKept) {
    // One way of damaging the file with what the player must find afterwards: the balance and a
    // phrase from the message.
    struct Case {
        const char* what;
        bool cutAfterCoins;  // else the file is garbage
        int coins;
        const char* body;
    };
    // 750 is the balance written to the file below, and 2000 is what a new player starts with, so
    // the number tells which of the two happened.
    const Case cases[] = {
        {"cut after the coins", true, 750, "What could be read of it is kept."},
        {"nothing readable", false, 2000, "A new one has begun."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("veska-main-damaged-" + std::to_string(::getpid()));
        // Each case begins with an empty folder, whatever the case before it left.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "settings").string();
        {
            // Entries are kept sorted: the cut after TOTALCOINS loses only what follows it.
            SettingsStore s(path);
            s.setBool(key::FIRSTTIME, true);
            s.setBool(key::FIRSTTIME3, true);
            s.setInt(key::TOTALCOINS, 750);
            s.setString("ZZ", "after the coins");
            // The entries have to be in the file before it is read back and cut below.
            s.flush();
        }
        std::string text;
        {
            std::ifstream in(path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Looks for the entry's name, then for the end of its line, and keeps that newline so the
        // coin entry stays whole. If the name were not in the file, both searches would give npos,
        // npos + 1 would wrap to 0 and the text would come out empty.
        text = c.cutAfterCoins ? text.substr(0, text.find("\n", text.find("TOTALCOINS")) + 1)
                               : "torn";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        // The backup has to be spoilt too, or there would still be an intact copy of the saved
        // game to fall back on.
        std::ofstream(path + ".bak", std::ios::binary | std::ios::trunc) << "also torn";

        HeadlessGame game;
        game.setStorePath(path);
        // Keeps whatever start-up writes to the error stream about the damaged file out of the
        // test's output. The second call drops the text and gives the stream back, so the two
        // belong together around start().
        testing::internal::CaptureStderr();
        game.start();
        testing::internal::GetCapturedStderr();
        game.wait(0.5);
        EXPECT_EQ(Store().getInt(key::TOTALCOINS), c.coins);
        auto* home = dynamic_cast<MainScreen*>(
            Director::shared().getRunningScene()->getChildren().front());
        ASSERT_NE(home, nullptr);
        EXPECT_FLOAT_EQ(home->MsgPanel->getScale(), 1.0f);
        EXPECT_EQ(home->MsgTitle->getString(), "SAVED GAME");
        EXPECT_NE(home->MsgBody->getString().find(c.body), std::string::npos);
        // Not again on the next main screen.
        ASSERT_TRUE(game.showScreen("MainScreen"));
        game.wait(0.5);
        auto* again = dynamic_cast<MainScreen*>(
            Director::shared().getRunningScene()->getChildren().front());
        EXPECT_EQ(again->MsgPanel->getScale(), 0.0f);
        std::filesystem::remove_all(dir);
    }
}

TEST_F(MainScreenTest, PlayerPictureShowsThePhotoOrTheAvatar) {
    start();
    // A folder of this process alone: the suite may run beside another one on the machine.
    std::string dir = std::filesystem::temp_directory_path() /
                      ("veska-main-photo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string photo = dir + "/wide.png";
    Image img;
    // 394 is twice the 197 units the picture takes up on the screen, hence the expected scale of
    // 0.5. The height plays no part in it.
    img.width = 394;
    img.height = 300;
    img.rgba.assign(static_cast<std::size_t>(img.width * img.height * 4), 200);
    ASSERT_TRUE(encodePng(img, photo));
    // Opening a pipe for reading blocks until someone writes to it. Code that opened the path
    // without asking what it is would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
    std::filesystem::path broken = std::filesystem::path(dir) / "broken.png";
    {
        std::FILE* f = std::fopen(broken.c_str(), "w");
        std::fputs("not a picture", f);
        std::fclose(f);
    }

    struct Case {
        std::string path;
        std::string shown;
        float scale;
    };
    for (const Case& c : {Case{photo, photo, 0.5f}, Case{"", "PA_PlayerIcon_7.png", 1.0f},
                          Case{broken.string(), "PA_PlayerIcon_7.png", 1.0f},
                          Case{dir + "/gone.png", "PA_PlayerIcon_7.png", 1.0f},
                          // A folder or a pipe where the photo was: no throw, no wait.
                          Case{dir, "PA_PlayerIcon_7.png", 1.0f},
                          Case{dir + "/pipe.png", "PA_PlayerIcon_7.png", 1.0f}}) {
        SCOPED_TRACE(c.path);
        // Path and avatar are stored before each fresh screen, which chooses between them while it
        // is built. When the path gives no picture, avatar 7 must show at its own size.
        Store().setString(key::PLAYERIMAGEPATH, c.path);
        Store().setInt(key::PLAYERAVTARNO, 7);
        MainScreen* s = fresh();
        EXPECT_EQ(s->PlayerPicture->getFile(), c.shown);
        EXPECT_FLOAT_EQ(s->PlayerPicture->getScale(), c.scale);
        // The picture has to hang below the clipping node, or the stencil would not cut it to
        // shape.
        EXPECT_EQ(s->PlayerPicture->getParent(), s->PictureClip);
        EXPECT_EQ(s->PictureClip->getAlphaThreshold(), 0.0f);
        EXPECT_FALSE(s->PictureClip->isInverted());
        EXPECT_FLOAT_EQ(s->PictureClip->getStencil()->getScale(), 0.85f);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(MainScreenTest, LayoutFollowsTheScreenShape) {
    // A frame size with the places and the horizontal scale expected for its shape. The three
    // cases have width to height ratios of about 2.17, 1.78 and 1.33.
    struct Case {
        float w, h;
        float topY, playerX, coinX, freeY, scaleX;
    };
    for (Case c : {Case{2340, 1080, 1275, 200, 1900, 250, 0.8f},
                   Case{1920, 1080, 1275, 300, 1750, 250, 0.93f},
                   // At 4:3 the player panel comes in from 300 so its frame is not cut.
                   Case{2048, 1536, 1375, 360, 1750, 100, 1.0f}}) {
        SCOPED_TRACE(c.w);
        HeadlessGame game;
        game.setFrame(c.w, c.h);
        game.start();
        MainScreen* s = screen();
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->SoundButton->getPositionY(), c.topY);
        EXPECT_FLOAT_EQ(s->CoinPanel->getPositionY(), c.topY);
        EXPECT_FLOAT_EQ(s->PlayerPanel->getPositionX(), c.playerX);
        EXPECT_FLOAT_EQ(s->CoinPanel->getPositionX(), c.coinX);
        EXPECT_FLOAT_EQ(s->FreeCoinButton->getPositionY(), c.freeY);
        EXPECT_FLOAT_EQ(s->getScaleX(), c.scaleX);
    }
}

TEST_F(MainScreenTest, PlayNeedsTheNetwork) {
    start();
    MainScreen* s = fresh();
    // The screen learns of the change in an update, hence the short wait before the tap, here and
    // again when the network is back.
    game_.host().online = false;
    game_.wait(1.0 / 60);
    tap(s->PlayButton);
    game_.wait(0.3);
    EXPECT_EQ(s->MsgTitle->getString(), "NO INTERNET");
    EXPECT_EQ(s->MsgPanel->getTag(), ScreenLayer::kMsgOpen);
    // Still one scene: the message opened and no table was pushed.
    EXPECT_EQ(Director::shared().sceneStack().size(), 1u);

    tap(s->OkayButton);
    game_.wait(0.3);
    game_.host().online = true;
    game_.wait(1.0 / 60);
    tap(s->PlayButton);
    tap(s->PlayButton);  // the touch lock keeps a second tap from pushing twice
    game_.wait(0.5);
    EXPECT_EQ(Director::shared().sceneStack().size(), 2u);
}

TEST_F(MainScreenTest, FreeCoinsForAWatchedVideo) {
    start();
    MainScreen* s = fresh();
    const int before = Store().getInt(key::TOTALCOINS);

    // A grant nobody asked for pays nothing.
    game_.host().grantPending = true;
    // The updates see the grant while RewardRequested is not set, so it must be used up without
    // changing the balance.
    game_.wait(2.0 / 60);
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), before);

    tap(s->FreeCoinButton);
    game_.wait(0.3);
    EXPECT_FLOAT_EQ(s->FreeCoinPanel->getScale(), 1.0f);
    // Clears the log so that the ad request counted next can only come from the tap on
    // WatchVideoButton.
    game_.host().takeCalls();
    tap(s->WatchVideoButton);
    EXPECT_EQ(callsTo("ShowRewardedVideoAd").size(), 1u);
    EXPECT_FLOAT_EQ(s->FreeCoinPanel->getScale(), 1.0f);  // stays open while the video plays

    game_.host().grantPending = true;
    // The grant is noticed by the next update, which in the same step pays the coins, renews the
    // label, closes the panel and opens the message.
    game_.wait(1.0 / 60);
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), before + 2000);
    EXPECT_EQ(s->CoinLabel->getString(), std::to_string(before + 2000));
    EXPECT_EQ(s->FreeCoinPanel->getScale(), 0.0f);
    EXPECT_EQ(s->MsgTitle->getString(), "REWARDED");
    EXPECT_EQ(s->MsgBody->getString(), "Congratulations! 2000 Coins added sucessfully!");
    // The request is used up by the payment. This is what makes the second grant below worthless.
    EXPECT_EQ(s->RewardRequested, 0);
    game_.host().grantPending = true;  // a second grant in a row pays nothing
    game_.wait(2.0 / 60);
    EXPECT_EQ(Store().getInt(key::TOTALCOINS), before + 2000);
}

TEST_F(MainScreenTest, WatchVideoOfflineOrWithoutVideoShowsAMessage) {
    // One thing is missing in each case: offline while a video is ready, or online without a
    // video. The title then tells which of the two checks stopped the tap.
    struct Case {
        bool online, ready;
        const char* title;
    };
    for (Case c : {Case{false, true, "NO INTERNET"}, Case{true, false, "NO Video"}}) {
        SCOPED_TRACE(c.title);
        HeadlessGame game;
        game.start();
        game.wait(0.05);
        ASSERT_TRUE(game.showScreen("MainScreen"));
        MainScreen* s = screen();
        game.host().online = c.online;
        game.host().videoReady = c.ready;
        game.wait(1.0 / 60);
        game.tap(HeadlessGame::screenCentre(s->FreeCoinButton));
        game.wait(0.3);
        game.host().takeCalls();
        game.tap(HeadlessGame::screenCentre(s->WatchVideoButton));
        // Read straight after the tap with no wait, so the panel has to close at once and not by
        // an animation.
        EXPECT_EQ(s->FreeCoinPanel->getScale(), 0.0f);
        EXPECT_EQ(s->MsgTitle->getString(), c.title);
        for (const auto& call : game.host().takeCalls())
            EXPECT_NE(call.method, "ShowRewardedVideoAd");
    }
}

TEST_F(MainScreenTest, BackKeyLeavesWithOneNotification) {
    start();
    fresh();
    // Empties the log first, so that exactly one notification can be blamed on the back key.
    game_.host().takeCalls();
    game_.back();
    auto calls = callsTo("showLocalNotification");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<bridge::Arg>{std::string(), 1, 1}));
    EXPECT_TRUE(Director::shared().hasEnded());
}

TEST_F(MainScreenTest, PromoPopupOpensAndCloses) {
    start();
    MainScreen* s = fresh();
    // Fatal checks, because the number is used as an index into PromoUrl at the end and forms the
    // picture's name: 3 gives P3_Btn.png and PromoUrl[3].
    ASSERT_GE(PROMOVAL, 1);
    ASSERT_LE(PROMOVAL, 4);
    EXPECT_EQ(s->PromoButton->getFile(), "P" + std::to_string(PROMOVAL) + "_Btn.png");
    tap(s->PromoButton);
    game_.wait(0.4);
    // This panel is open at scale 2, unlike the other popups here, which stop at 1.
    EXPECT_FLOAT_EQ(s->PromoPanel->getScale(), 2.0f);
    EXPECT_EQ(s->PromoBG->getOpacity(), 255);
    tap(s->PromoClose);
    game_.wait(0.4);
    EXPECT_EQ(s->PromoPanel->getScale(), 0.0f);
    EXPECT_FALSE(s->TouchLock);

    // A tap on the panel itself opens the title's store page.
    tap(s->PromoButton);
    game_.wait(0.4);
    game_.host().takeCalls();
    // The middle of the 2048 x 1536 frame, where the open panel lies.
    game_.tap({1024, 768});
    auto urls = callsTo("openURL");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].args,
              (std::vector<bridge::Arg>{PromoUrl[static_cast<std::size_t>(PROMOVAL)]}));
}

}  // namespace
