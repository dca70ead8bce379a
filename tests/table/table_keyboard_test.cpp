// Keyboard play at the table, headless: off (the game as it always played) the keys do nothing
// but Escape's quit popup; on, arrows and digits move a highlight over the cards that may be
// played, Enter plays the highlighted one, and Enter and Escape answer the popups' buttons.
#include <algorithm>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/settings_keys.h"
#include "table_fixture.h"

namespace {

using engine::KeyCode;
using W = PlayArea::Waiting;

class TableKeyboard : public TableTest {
  protected:
    void keyboard(bool on) {
        if (!game.started()) game.start();
        engine::SettingsStore::shared().setInt(key::OPTKEYBOARD, on ? 1 : 0);
    }
    void press(KeyCode k) {
        engine::Director::shared().keyPressed(k);
        engine::Director::shared().keyReleased(k);
    }
    bool playUntil(W what, double limit = 60) {
        for (double t = 0; t < limit; t += 1.0 / 60) {
            if (table->WaitingFor() == what) return true;
            if (!botStep()) game.wait(1.0 / 60);
        }
        return table->WaitingFor() == what;
    }
    // The legal cards' hand positions, left to right.
    std::vector<int> legalLeftToRight() {
        auto taps = table->LegalCardTaps();
        std::sort(taps.begin(), taps.end(),
                  [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
        std::vector<int> out;
        for (auto& t : taps) out.push_back(t.first);
        return out;
    }
};

TEST_F(TableKeyboard, OffTheKeysDoNothingButEscapesQuitPopup) {
    keyboard(false);
    open(2, 1, 4);
    ASSERT_TRUE(playUntil(W::CardTap, 40));
    const int cards = table->myCardCount();
    for (KeyCode k : {KeyCode::Right, KeyCode::Digit1, KeyCode::Enter}) press(k);
    game.wait(0.6);
    EXPECT_EQ(table->keySelected(), 0);
    EXPECT_EQ(table->myCardCount(), cards);
    press(KeyCode::Back);
    game.wait(0.4);
    EXPECT_EQ(table->WaitingFor(), W::Quit);
    press(KeyCode::Back);  // the quit popup takes no key while keyboard play is off
    game.wait(0.4);
    EXPECT_EQ(table->WaitingFor(), W::Quit);
}

TEST_F(TableKeyboard, ArrowsAndDigitsChooseALegalCardAndEnterPlaysIt) {
    keyboard(true);
    open(2, 1, 4);
    ASSERT_TRUE(playUntil(W::CardTap, 40));
    const std::vector<int> legal = legalLeftToRight();
    ASSERT_GE(legal.size(), 2u);
    press(KeyCode::Right);
    EXPECT_EQ(table->keySelected(), legal[0]);
    ASSERT_NE(table->keyMark(legal[0]), nullptr);
    EXPECT_TRUE(table->keyMark(legal[0])->isVisible());
    press(KeyCode::Right);
    EXPECT_EQ(table->keySelected(), legal[1]);
    EXPECT_FALSE(table->keyMark(legal[0])->isVisible()) << "one highlight at a time";
    press(KeyCode::Left);
    press(KeyCode::Left);  // stays on the first
    EXPECT_EQ(table->keySelected(), legal[0]);
    press(KeyCode::Digit0);  // the tenth
    if (legal.size() >= 10) {
        EXPECT_EQ(table->keySelected(), legal[9]);
    } else {
        EXPECT_EQ(table->keySelected(), legal[0]) << "beyond the legal cards: nothing changes";
    }
    press(KeyCode::Digit2);
    EXPECT_EQ(table->keySelected(), legal[1]);

    const CardInfo chosen = table->State().PlayerCard[1][legal[1]];
    const int cards = table->myCardCount();
    press(KeyCode::Enter);
    EXPECT_EQ(table->myCardCount(), cards - 1);
    EXPECT_EQ(table->State().PlayerCard[1][legal[1]].Status, 1) << "the highlighted card is played";
    EXPECT_EQ(table->keySelected(), 0);
    game.wait(0.6);
    EXPECT_EQ(table->playedCard(1)->describeFile(),
              "PA_Card_" + std::to_string(chosen.Sign) + "_" + std::to_string(chosen.Number) +
                  ".png");
}

TEST_F(TableKeyboard, EnterAndEscapeAnswerThePopups) {
    keyboard(true);
    open(2, 2, 4);
    // The re-deal offer: Enter asks for the video (none is ready: the message says so), Enter
    // closes the message and the offer is back; Escape cancels it.
    ASSERT_TRUE(waitFor(W::RedealOffer, 40));
    press(KeyCode::Enter);
    game.wait(0.5);
    ASSERT_EQ(table->WaitingFor(), W::Message);
    EXPECT_EQ(table->MsgTitle->getString(), "NO Video");
    press(KeyCode::Enter);
    game.wait(0.5);
    ASSERT_EQ(table->WaitingFor(), W::RedealOffer);
    press(KeyCode::Back);
    game.wait(0.6);
    EXPECT_FALSE(table->RedealOfferShown());

    // The quit popup: Escape opens it (the back key), Escape answers No, Enter answers Yes.
    ASSERT_TRUE(waitUntil([&] { return !table->QuitPopupShown() && table->MessageIdle(); }));
    press(KeyCode::Back);
    game.wait(0.4);
    ASSERT_EQ(table->WaitingFor(), W::Quit);
    press(KeyCode::Back);
    game.wait(0.4);
    EXPECT_FALSE(table->QuitPopupShown());
    press(KeyCode::Back);
    game.wait(0.4);
    ASSERT_EQ(table->WaitingFor(), W::Quit);
    press(KeyCode::Enter);
    EXPECT_TRUE(table->isQuitting());
}

TEST_F(TableKeyboard, EnterOpensTheHiddenCardAndEscapeThrowsAFuse) {
    keyboard(true);
    for (KeyCode answer : {KeyCode::Enter, KeyCode::Back}) {
        bool reached = false;
        for (std::uint64_t seed = 1; seed < 60 && !reached; ++seed) {
            bot.seed(7);
            open(1, 0, seed);
            for (double t = 0; t < 300 && RESULT == 0; t += 1.0 / 60) {
                if (table->WaitingFor() == W::OpenOrFuse) {
                    reached = true;
                    break;
                }
                if (!botStep()) game.wait(1.0 / 60);
            }
        }
        ASSERT_TRUE(reached);
        press(answer);
        game.wait(2.5);
        EXPECT_EQ(table->TrumpRevealed(), answer == KeyCode::Enter);
        EXPECT_FALSE(table->OpenFusePopupShown());
    }
}

}  // namespace
