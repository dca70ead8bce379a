#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_delegate.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "hosts/headless/headless_game.h"

namespace {

using engine::SettingsStore;

// Several cold starts of the game on one settings file, each a game of its own (its own engine
// context); what a launch left is read back from the globals it ended with and, once the game
// has ended (the start's save is written in the background), from the file.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("veska-startup-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        store_ = (dir_ / "settings.veska").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // One launch on a date (day, month 0..11, years since 1900).
    void launch(int day, int month, int year) {
        {
            headless::HeadlessGame game;
            game.setStorePath(store_);
            game.host().date = {day, month, year};
            game.start();
            // The main screen takes the flag at once and opens its rating popup.
            game.wait(0.3);
            engine::Node* title = game.findByText("Loved Playing Veska?");
            showRate_ = title && title->getParent()->getScale() >= 1.0f;
            EXPECT_FALSE(SHOWRATEFLAG) << "consumed by the main screen";
            promoUrl_ = PromoUrl;
        }
        stored_.open(store_);
    }
    // The settings file as the last launch left it.
    SettingsStore& store() { return stored_; }

    std::filesystem::path dir_;
    std::string store_;
    SettingsStore stored_;
    bool showRate_ = false;
    std::array<std::string, 10> promoUrl_;
};

TEST_F(StartupTest, FreshInstallWritesTheFirstRunValues) {
    launch(23, 11, 126);
    EXPECT_EQ(store().getString(key::PLAYERNAME), "Guest");
    EXPECT_EQ(store().getInt(key::PLAYERAVTARNO), 1);
    EXPECT_EQ(store().getInt(key::TOTALCOINS), 2000);
    EXPECT_EQ(store().getDouble(key::BETAMOUNT), 500.0);
    EXPECT_EQ(store().getString(key::PLAYERIMAGEPATH), "");
    EXPECT_EQ(store().getInt(key::RATELEVELCOUNT), 1);
    EXPECT_TRUE(store().getBool(key::ISRATEFIRST));
    EXPECT_TRUE(store().getBool(key::ISTUTORIAL)) << "the first main screen made the offer";
    EXPECT_EQ(store().getInt(key::MUSIC), 1);
    EXPECT_EQ(store().getInt(key::EFFECTFLAG), 1);
    EXPECT_EQ(store().getInt(key::DAY), 23);
    EXPECT_EQ(store().getInt(key::MONTH), 11);
    EXPECT_EQ(store().getInt(key::YEAR), 126);
    EXPECT_FALSE(showRate_);
    EXPECT_EQ(promoUrl_[0], "");
    EXPECT_FALSE(promoUrl_[1].empty());
    EXPECT_FALSE(promoUrl_[4].empty());
    EXPECT_EQ(promoUrl_[5], "");
}

TEST_F(StartupTest, RatingPromptOnTheSecondLaunchThenEveryFourthWithinOneDay) {
    struct Launch {
        bool prompt;
        int storedCount;
    };
    // Launches 1..10 on one date.
    const Launch expected[] = {{false, 1}, {true, 0},  {false, 1}, {false, 2}, {false, 3},
                               {true, 0},  {false, 1}, {false, 2}, {false, 3}, {true, 0}};
    int n = 1;
    for (const Launch& e : expected) {
        launch(5, 3, 126);
        EXPECT_EQ(showRate_, e.prompt) << "launch " << n;
        EXPECT_EQ(store().getInt(key::RATELEVELCOUNT), e.storedCount) << "launch " << n;
        ++n;
    }
    EXPECT_FALSE(store().getBool(key::ISRATEFIRST));
}

TEST_F(StartupTest, ANewDateRestartsTheCountAndAMonthAloneCounts) {
    launch(5, 3, 126);
    launch(5, 3, 126);  // prompt, count 0
    launch(5, 3, 126);  // count 1
    launch(6, 3, 126);  // new day: restarts, this launch counts as 1
    EXPECT_EQ(store().getInt(key::RATELEVELCOUNT), 1);
    EXPECT_FALSE(showRate_);
    launch(6, 4, 126);  // same day number, same year, next month: a new date
    EXPECT_EQ(store().getInt(key::RATELEVELCOUNT), 1);
    EXPECT_EQ(store().getInt(key::MONTH), 4);
    launch(6, 4, 127);  // next year
    EXPECT_EQ(store().getInt(key::YEAR), 127);
    EXPECT_EQ(store().getInt(key::RATELEVELCOUNT), 1);
}

TEST_F(StartupTest, NoPromptOnceThePlayerChoseToRate) {
    launch(5, 3, 126);
    store().setBool(key::ISRATEACTIVE, true);
    store().flush();
    for (int i = 2; i <= 7; ++i) {
        launch(5, 3, 126);
        EXPECT_FALSE(showRate_) << "launch " << i;
        EXPECT_EQ(store().getInt(key::RATELEVELCOUNT), i) << "the count still rises, never reset";
    }
}

TEST_F(StartupTest, ALaunchCountAtTheEndOfIntStaysThere) {
    launch(5, 3, 126);
    store().setInt(key::RATELEVELCOUNT, std::numeric_limits<int>::max());
    store().flush();
    launch(5, 3, 126);
    EXPECT_EQ(store().getInt(key::RATELEVELCOUNT), std::numeric_limits<int>::max());
    EXPECT_FALSE(showRate_);
}

TEST_F(StartupTest, AnOlderInstallGetsOnlyTheSecondSetOfDefaults) {
    {
        SettingsStore& s = SettingsStore::shared();
        s.open(store_);
        s.setBool(key::FIRSTTIME, true);
        s.setString(key::PLAYERNAME, "Meera");
        s.setInt(key::TOTALCOINS, 750);
        s.setInt(key::GAMEPLAYED, 12);
        s.setString(key::PLAYERIMAGEPATH, "/old/photo.png");
        s.flush();
    }
    launch(5, 3, 126);
    EXPECT_EQ(store().getString(key::PLAYERNAME), "Meera");
    EXPECT_EQ(store().getInt(key::TOTALCOINS), 750);
    EXPECT_EQ(store().getInt(key::GAMEPLAYED), 12);
    EXPECT_TRUE(store().getBool(key::FIRSTTIME3));
    EXPECT_EQ(store().getDouble(key::BETAMOUNT), 500.0);
    EXPECT_EQ(store().getString(key::PLAYERIMAGEPATH), "") << "the second set writes it afresh";
}

// A stored name is cleaned on loading as the profile's field cleans it while typed, so no screen
// ever draws control characters, NUL, bytes that are not UTF-8 or a name of any length.
TEST_F(StartupTest, AStoredNameIsCleanedAsTheFieldCleansATypedOne) {
    struct Case {
        const char* what;
        std::string stored, loaded;
    };
    const Case cases[] = {
        {"plain", "Meera", "Meera"},
        {"controls", "Me\ter\na\x1b[31m", "Meera[31m"},
        {"NUL", std::string("Mee\0ra", 6), "Meera"},
        {"not UTF-8", "Zo\xc3\xab\xff\xfe\xc3", "Zoë"},
        {"long", std::string(100000, 'x'), std::string(9, 'x')},
        {"nine characters, not bytes", "ÅÄÖåäöÆØæ名", "ÅÄÖåäöÆØæ"},
        {"nothing left", "\x01\x02\xff", "Guest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            SettingsStore& s = SettingsStore::shared();
            s.open(store_);
            s.setBool(key::FIRSTTIME, true);
            s.setString(key::PLAYERNAME, c.stored);
            s.flush();
        }
        launch(5, 3, 126);
        EXPECT_EQ(store().getString(key::PLAYERNAME), c.loaded);
        EXPECT_EQ(SettingsStore(store_).getString(key::PLAYERNAME), c.loaded) << "and kept so";
    }
}

TEST(AspectClass, FramesAreClassifiedFromTheSinglePrecisionRatio) {
    struct Case {
        float w, h;
        bool iPhone5, iPhone10;
    };
    const Case cases[] = {
        {1920, 1080, true, false},  {2340, 1080, false, true}, {2048, 1536, false, false},
        {1500, 1000, true, false},  {2280, 1200, true, false},  // exactly 1.9, just below in float
        {1000, 1000, false, false}, {1080, 2340, false, true}, {1080, 1920, true, false},
        {1900, 1000, true, false},
    };
    for (const Case& c : cases) {
        auto a = GameDelegate::ClassifyFrame({c.w, c.h});
        EXPECT_EQ(a.iPhone5, c.iPhone5) << c.w << "x" << c.h;
        EXPECT_EQ(a.iPhone10, c.iPhone10) << c.w << "x" << c.h;
    }
}

TEST_F(StartupTest, BackgroundStopsTheLoopAndPausesAudio) {
    headless::HeadlessGame game;
    game.setStorePath(store_);
    game.start();
    game.pause();
    EXPECT_FALSE(engine::Director::shared().isAnimating());
    EXPECT_EQ(game.audio().pauseCount(), 1);
    game.resume();
    EXPECT_TRUE(engine::Director::shared().isAnimating());
    EXPECT_EQ(game.audio().resumeCount(), 1);
}

}  // namespace
