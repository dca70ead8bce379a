/*
 * Plays three whole games through the real screens of a headless game and checks coins, counters
 * and scene stack after each. RunningScreen finds the screen layer on top, PlayTable answers
 * whatever the table waits for until the table gives way to another screen, and the test ties them
 * into a loop that begins and ends each round on the selection screen. The settings store is
 * shared with the screens, so balance and stake must be read before Play is tapped.
 */
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/game/play_area.h"
#include "game/screens/level_comp.h"
#include "game/screens/level_screen.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;
using headless::HeadlessGame;

// Expects the screen layer to be the first child of the running scene, and gives null for no
// scene, an empty scene or a layer of another type, so callers can use it to ask which screen is
// up.
template <class S>
S* RunningScreen() {
    Scene* s = Director::shared().getRunningScene();
    return s && !s->getChildren().empty() ? dynamic_cast<S*>(s->getChildren().front()) : nullptr;
}

// Plays the table to its end with the first legal card every time; false if it never ends.
bool PlayTable(HeadlessGame& game) {
    // t adds up what stepToNextEvent returns, and the loop gives up with false once the sum
    // reaches 1200.
    for (double t = 0; t < 1200;) {
        PlayArea* table = RunningScreen<PlayArea>();
        if (!table) return RunningScreen<LevelComp>() != nullptr;
        using W = PlayArea::Waiting;
        switch (table->WaitingFor()) {
            case W::CardTap:
            case W::HideTap:
            case W::DeclareTap:
                // With no legal card yet nothing is tapped, and the step below moves the game on.
                if (auto taps = table->LegalCardTaps(); !taps.empty())
                    game.tap(taps.front().second);
                break;
            case W::OpenOrFuse:
                game.tap(table->OpenButtonPoint());
                break;
            case W::RedealOffer:
                game.tap(table->RedealCancelPoint());
                break;
            case W::Message:
                game.tap(table->MessageOkayPoint());
                break;
            case W::Quit:
                game.tap(table->QuitNoPoint());
                break;
            case W::Nothing:
                break;
        }
        t += game.stepToNextEvent(1.0);
    }
    return false;
}

// Game after game through the real screens: selection, table, result, Next. Each game is
// settled once, and the scene stack stays one scene deep between games.
TEST(GameLoop, GamesInARowSettleOnceAndKeepTheStackFlat) {
    HeadlessGame game;
    game.setSeed(11);
    game.host().videoReady = false;
    game.start();
    ASSERT_TRUE(game.showScreen("LevelScreen"));
    SettingsStore& store = SettingsStore::shared();
    for (int played = 1; played <= 3; ++played) {
        SCOPED_TRACE("game " + std::to_string(played));
        game.wait(0.05);
        LevelScreen* level = RunningScreen<LevelScreen>();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(Director::shared().sceneStack().size(), 1u);
        const int balance = store.getInt(key::TOTALCOINS);
        const int stake = level->Stake();
        game.tap(HeadlessGame::screenCentre(level->PlayButton));
        game.wait(0.5);
        ASSERT_NE(RunningScreen<PlayArea>(), nullptr);

        ASSERT_TRUE(PlayTable(game));
        game.wait(0.5);
        LevelComp* result = RunningScreen<LevelComp>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(Director::shared().sceneStack().size(), 2u);  // over the finished table
        EXPECT_EQ(store.getInt(key::GAMEPLAYED), played);
        EXPECT_EQ(store.getInt(key::GAMEWON) + store.getInt(key::GAMELOST), played);
        // Play costs the stake and a win returns it twice: from 5000 with a stake of 1000 a win
        // ends at 6000, and any other RESULT at 4000.
        EXPECT_EQ(store.getInt(key::TOTALCOINS), balance - stake + (RESULT == 1 ? 2 * stake : 0));

        game.tap(HeadlessGame::screenCentre(result->NextButton));
        game.wait(0.5);
    }
    EXPECT_EQ(Director::shared().sceneStack().size(), 1u);
    EXPECT_NE(RunningScreen<LevelScreen>(), nullptr);
    EXPECT_EQ(store.getInt(key::GAMEPLAYED), 3);
}

}  // namespace
