// The options panel of the main screen and the rules page, headless: what a fresh installation
// shows, what a tap on a value stores, the close button and the back key, and "How to play".
#include <gtest/gtest.h>

#include <string>

#include "engine/core/director.h"
#include "engine/core/texture.h"
#include "engine/io/file_utils.h"
#include "engine/storage/settings_store.h"
#include "game/app/settings_keys.h"
#include "game/screens/main_screen.h"
#include "game/screens/options_panel.h"
#include "game/screens/rules_screen.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;
using headless::HeadlessGame;

SettingsStore& Store() {
    return SettingsStore::shared();
}

// The running scene's first child as a plain node, or null if there is none. Tests cast it to the
// screen they expect, or compare it with main to see whether the same screen is still there.
Node* Running() {
    Scene* s = Director::shared().getRunningScene();
    return s && !s->getChildren().empty() ? s->getChildren().front() : nullptr;
}

// Fixture that starts each test on a second main screen with the panel closed. Fresh() puts
// another screen in its place, so a test that calls it must assign the result to main: the old
// pointer then belongs to a screen that is no longer shown.
class OptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.start();
        Store().setBool(key::ISTUTORIAL, true);  // no tutorial offer over the panel
        Store().flush();
        main = Fresh();
    }
    MainScreen* Fresh() {
        EXPECT_TRUE(game.showScreen("MainScreen"));
        game.wait(1.0 / 60);
        return dynamic_cast<MainScreen*>(Running());
    }
    void Tap(const Node* n) { game.tap(HeadlessGame::screenCentre(n)); }
    // Opens the panel by the player's own way and waits for it to finish opening. A fatal failure
    // in here leaves only this helper, and the test that called it goes on.
    void OpenPanel() {
        Tap(main->OptionsButton);
        game.wait(0.4);
        ASSERT_TRUE(main->Options.IsOpen());
    }
    std::string Shown(std::size_t row) { return main->Options.ValueLabels[row]->getString(); }

    HeadlessGame game;
    MainScreen* main = nullptr;
};

TEST_F(OptionsTest, AFreshInstallationShowsEveryRowAtItsFirstChoiceAndStoresNothing) {
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->Options.IsShown());
    OpenPanel();
    const auto& rows = OptionRows();
    // Fatal, since the loop uses the row number as an index into the labels.
    ASSERT_EQ(main->Options.ValueLabels.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Shown(i), rows[i].choices.front()) << rows[i].name;
        // A key that is not stored reads as 0, the first choice. The check with has() then shows
        // that this default is worked out on reading and not written to the store.
        EXPECT_EQ(OptionValue(rows[i].key), 0) << rows[i].name;
        EXPECT_FALSE(Store().has(rows[i].key)) << "opening the panel writes nothing";
    }
}

TEST_F(OptionsTest, ATapOnAValueStoresTheNextChoiceUnderItsOwnKey) {
    OpenPanel();
    const auto& rows = OptionRows();
    // Rows are tapped from the top, so those above row i already stand at 1 and those below still
    // at 0. The inner loop therefore looks only at the rows after i.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Tap(main->Options.ValueButtons[i]);
        game.wait(0.25);
        EXPECT_EQ(Store().getInt(rows[i].key), 1) << rows[i].name;
        EXPECT_EQ(Shown(i), rows[i].choices[1]) << rows[i].name;
        // Every other row kept its value.
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_EQ(OptionValue(rows[j].key), 0) << rows[j].name;
    }
    // A later main screen shows what is stored.
    main = Fresh();
    OpenPanel();
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Shown(i), rows[i].choices[1]);

    // The last choice comes round to the first again.
    for (std::size_t k = 1; k < rows[0].choices.size(); ++k) Tap(main->Options.ValueButtons[0]);
    // Row 0 stood at choice 1 before these taps, so one fewer than the number of choices brings it
    // round: with three choices it goes from 1 to 2 and then to 0.
    EXPECT_EQ(Store().getInt(rows[0].key), 0);
    EXPECT_EQ(Shown(0), rows[0].choices[0]);
}

TEST_F(OptionsTest, AStoredValueOutsideTheChoicesCountsAsTheFirst) {
    const OptionRow& row = OptionRows().front();
    // One value past the end and one below zero, so that both ends of the range are tried.
    for (int stored : {7, -2}) {
        Store().setInt(row.key, stored);
        EXPECT_EQ(OptionValue(row.key), 0) << stored;
        main = Fresh();
        OpenPanel();
        EXPECT_EQ(Shown(0), row.choices[0]);
        Tap(main->Options.CloseButton);
        game.wait(0.4);
    }
    OpenPanel();
    Tap(main->Options.ValueButtons[0]);
    // The store still holds -2 before this tap. The step is taken from the value as it is read, 0,
    // and not from the stored number, which would have given -1.
    EXPECT_EQ(Store().getInt(row.key), 1);
    EXPECT_EQ(OptionValue("NOSUCHOPTION"), 0);
}

// The colour at the middle of a card face as the game loads it now.
Color3B FaceMiddle(const std::string& file) {
    Texture* t = TextureCache::shared().get(file);
    // Index of the first byte of the middle pixel, at four bytes a pixel with rows stored one
    // after another. For a picture 100 wide and 140 high it is (70 * 100 + 50) * 4 = 28200. The
    // fourth byte, alpha, is left out of the result.
    const std::size_t i =
        (static_cast<std::size_t>(t->height() / 2) * t->width() + t->width() / 2) * 4;
    return {t->pixels()[i], t->pixels()[i + 1], t->pixels()[i + 2]};
}

// Asks where the file would be found now, without loading it, so the answer follows the search
// paths and not what the texture cache holds.
bool FromDeck4(const std::string& file) {
    return FileUtils::shared().fullPathFor(file).find("deck4/") != std::string::npos;
}

TEST_F(OptionsTest, TheFourColourDeckPaintsDiamondsBlueAndClubsGreenFromTheNextCardOn) {
    // The aces show one big pip in the middle: diamonds red and clubs black at first.
    Color3B diamond = FaceMiddle("PA_Card_2_1.png"), club = FaceMiddle("PA_Card_4_1.png");
    EXPECT_GT(diamond.r, 150);
    EXPECT_LT(diamond.b, 90);
    EXPECT_LT(club.g, 60);

    OpenPanel();
    // Finds the row by its key, so the test does not depend on the order of the rows. The loop has
    // no other end, so the option must be in the table.
    std::size_t row = 0;
    while (std::string(OptionRows()[row].key) != key::OPTFOURCOLOUR) ++row;
    Tap(main->Options.ValueButtons[row]);
    EXPECT_EQ(Store().getInt(key::OPTFOURCOLOUR), 1);
    // find() only looks, while get() in FaceMiddle loads. This check has to come before the next
    // FaceMiddle, which would put the face back into the cache.
    EXPECT_EQ(TextureCache::shared().find("PA_Card_2_1.png"), nullptr) << "loaded faces forgotten";
    EXPECT_TRUE(FromDeck4("PA_Card_2_1.png"));
    diamond = FaceMiddle("PA_Card_2_1.png");
    club = FaceMiddle("PA_Card_4_1.png");
    EXPECT_GT(diamond.b, 150);
    EXPECT_LT(diamond.r, 90);
    EXPECT_GT(club.g, 100);
    EXPECT_LT(club.r, 60);
    EXPECT_FALSE(FromDeck4("PA_CardBack.png")) << "one back for both decks";

    // Off again, the usual deck comes back.
    game.wait(0.3);
    Tap(main->Options.ValueButtons[row]);
    EXPECT_FALSE(FromDeck4("PA_Card_2_1.png"));
    EXPECT_GT(FaceMiddle("PA_Card_2_1.png").r, 150);
}

TEST(OptionsStartUp, AStoredFourColourDeckHoldsFromTheFirstScreen) {
    HeadlessGame game;
    // The store is opened at the game's own path and flushed before start(), so that start-up
    // finds the choice already made, as on a second run.
    SettingsStore::shared().open(game.storePath());
    SettingsStore::shared().setInt(key::OPTFOURCOLOUR, 1);
    SettingsStore::shared().flush();
    game.start();
    EXPECT_TRUE(FromDeck4("PA_Card_2_1.png"));
    // Counts the folders of this deck among the search paths: applying the stored choice at
    // start-up must add its folder once and not again for a later step.
    std::size_t deckPaths = 0;
    for (const auto& p : FileUtils::shared().searchPaths())
        deckPaths += p.find("deck4/") != std::string::npos;
    EXPECT_EQ(deckPaths, 1u);
}

TEST_F(OptionsTest, CloseButtonAndBackKeyCloseThePanelAndOtherControlsWaitMeanwhile) {
    OpenPanel();
    // While it is open, the screen's own controls do not react.
    Tap(main->CoinPanel);
    game.wait(0.1);
    // The same screen still runs, so the tap on the coin panel opened nothing.
    EXPECT_EQ(Running(), main);
    Tap(main->Options.CloseButton);
    game.wait(0.4);
    EXPECT_FALSE(main->Options.IsShown());
    EXPECT_EQ(main->MsgBG->getOpacity(), 0);

    OpenPanel();
    // With the panel open the key is used up by closing it. On the bare main screen the same key
    // ends the game, which is why hasEnded is checked below.
    game.back();
    game.wait(0.4);
    EXPECT_FALSE(main->Options.IsShown());
    EXPECT_FALSE(Director::shared().hasEnded()) << "the back key closed the panel, not the game";
}

TEST_F(OptionsTest, HowToPlayOpensTheRulesAndTheirCloseButtonComesBack) {
    OpenPanel();
    Tap(main->Options.RulesButton);
    game.wait(0.1);
    auto* rules = dynamic_cast<RulesScreen*>(Running());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->Body->getString(), RulesScreen::Text());
    for (const char* topic : {"three or four", "seven", "ace, king, queen, jack", "follow suit",
                              "hides one card", "throw a fuse", "Cut mode"})
        EXPECT_NE(std::string(RulesScreen::Text()).find(topic), std::string::npos) << topic;
    Tap(rules->CloseButton);
    game.wait(0.1);
    // The same object as before, not a new main screen: the rules lie on top of it and are taken
    // away again, which is also why the options panel is still open.
    EXPECT_EQ(Running(), main);
    EXPECT_TRUE(main->Options.IsOpen()) << "back where the player was";

    // The back key leaves the rules too.
    Tap(main->Options.RulesButton);
    game.wait(0.1);
    ASSERT_NE(dynamic_cast<RulesScreen*>(Running()), nullptr);
    game.back();
    game.wait(0.1);
    EXPECT_EQ(Running(), main);
}

}  // namespace

namespace {

// A whole key stroke with no frame between press and release. The tests wait afterwards for the
// popup to close.
void Press(KeyCode k) {
    Director::shared().keyPressed(k);
    Director::shared().keyReleased(k);
}

// Opens each popup directly, without its button, and answers it by key. The part with the option
// off comes first, because the setting stays on for the rest of the test.
TEST_F(OptionsTest, KeyboardPlayAnswersTheMainScreensPopupsWithEnterAndEscape) {
    // Off: Enter does nothing to an open popup.
    main->OpenPopup(main->FreeCoinPanel);
    game.wait(0.4);
    Press(KeyCode::Enter);
    game.wait(0.4);
    EXPECT_FLOAT_EQ(main->FreeCoinPanel->getScale(), 1.0f);

    // No new screen is built after this, so the choice has to take effect on the one already
    // running.
    Store().setInt(key::OPTKEYBOARD, 1);
    Press(KeyCode::Back);  // the free-coins popup's Cancel
    game.wait(0.4);
    EXPECT_EQ(main->FreeCoinPanel->getScale(), 0.0f);
    EXPECT_FALSE(Director::shared().hasEnded());

    main->ShowNoInternet();
    game.wait(0.4);
    Press(KeyCode::Enter);  // OKAY
    game.wait(0.4);
    EXPECT_TRUE(main->MessageIdle());

    main->OpenPopup(main->RatePanel);
    game.wait(0.4);
    Press(KeyCode::Back);  // Later: nothing stored
    game.wait(0.4);
    EXPECT_EQ(main->RatePanel->getScale(), 0.0f);
    EXPECT_FALSE(Store().getBool(key::ISRATEACTIVE));

    main->OpenPopup(main->TutorialPanel);
    game.wait(0.4);
    Press(KeyCode::Enter);  // Tutorial
    game.wait(0.4);
    EXPECT_EQ(std::string(Running()->typeName()), "Tutorial");
}

}  // namespace
