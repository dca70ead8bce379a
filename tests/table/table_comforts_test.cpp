// The table's comforts from the options panel, headless: the game speed (the same game for a
// seed at either speed, in about half the time, and a tap that brings the result at once), the
// view of the last trick (its cards by seat, the leader and the winner, the game waiting while it
// shows), the cut mode hint, and the shake of a card that may not be played.
#include <vector>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/settings_keys.h"
#include "table_fixture.h"

namespace {

using W = PlayArea::Waiting;

class TableComforts : public TableTest {
  protected:
    void setOption(const char* key, int value) {
        if (!game.started()) game.start();
        engine::SettingsStore::shared().setInt(key, value);
        engine::SettingsStore::shared().flush();
    }
    // Plays on as the bot until `done` holds; false after `limit` seconds of host time.
    bool playUntil(const std::function<bool()>& done, double limit = 400) {
        for (double t = 0; t < limit; t += 1.0 / 60) {
            if (done()) return true;
            if (!botStep()) game.wait(1.0 / 60);
        }
        return done();
    }
    // A whole game by the bot: the tricks as they were played, and the host seconds it took
    // until the game was decided.
    struct Game {
        std::vector<int> tricks;  // per trick: leader, winner and each seat's card
        int result = 0, hands1 = 0, hands2 = 0;
        double seconds = 0;
    };
    Game playWholeGame(int mode, std::uint64_t seed) {
        bot.seed(7);
        open(mode, 0, seed);
        Game g;
        int seen = 0;
        for (double t = 0; t < 600 && RESULT == 0; t += 1.0 / 60) {
            const auto& last = table->LastTrick();
            if (table->State().HandCount != seen && last.winner != 0) {
                seen = table->State().HandCount;
                g.tricks.push_back(last.leader);
                g.tricks.push_back(last.winner);
                for (int seat = 1; seat <= 4; ++seat)
                    g.tricks.push_back(last.card[seat].Sign * 100 + last.card[seat].Number);
            }
            if (!botStep()) {
                game.wait(1.0 / 60);
                g.seconds += 1.0 / 60;
            }
        }
        g.result = RESULT;
        g.hands1 = HANDS_1;
        g.hands2 = HANDS_2;
        return g;
    }
    void tapTrickArea() {
        const engine::Rect a = PlayArea::TrickArea();
        game.tap(table->convertToWorldSpace({a.midX(), a.midY()}));
    }
};

TEST_F(TableComforts, FastPlaysTheSameGameForASeedInAboutHalfTheTime) {
    for (int mode : {1, 2}) {
        for (std::uint64_t seed : {3u, 8u}) {
            setOption(key::OPTSPEED, 0);
            const Game normal = playWholeGame(mode, seed);
            setOption(key::OPTSPEED, 1);
            const Game fast = playWholeGame(mode, seed);
            ASSERT_NE(normal.result, 0) << "mode " << mode << " seed " << seed;
            EXPECT_EQ(fast.tricks, normal.tricks) << "mode " << mode << " seed " << seed;
            EXPECT_EQ(fast.result, normal.result);
            EXPECT_EQ(fast.hands1, normal.hands1);
            EXPECT_EQ(fast.hands2, normal.hands2);
            EXPECT_LT(fast.seconds, 0.6 * normal.seconds) << "mode " << mode << " seed " << seed;
            EXPECT_GT(fast.seconds, 0.4 * normal.seconds) << "mode " << mode << " seed " << seed;
        }
    }
    setOption(key::OPTSPEED, 0);
}

TEST_F(TableComforts, AtFastATapBringsTheResultAtOnceAndAtNormalItWaits) {
    for (int speed : {0, 1}) {
        setOption(key::OPTSPEED, speed);
        playWholeGame(2, 5);
        ASSERT_NE(RESULT, 0);
        game.tap({1024, 700});
        game.wait(0.3);
        const bool pushed = engine::Director::shared().sceneStack().size() > 1;
        EXPECT_EQ(pushed, speed == 1) << "speed " << speed;
        if (speed == 0) {
            // Normal keeps its wait; the result comes all the same.
            EXPECT_TRUE(waitUntil([] { return engine::Director::shared().sceneStack().size() > 1; },
                                  12));
        }
        EXPECT_EQ(engine::Director::shared().getRunningScene()->screenName(), "LevelComp");
    }
    setOption(key::OPTSPEED, 0);
}

TEST_F(TableComforts, TheLastTrickShowsItsCardsByLeaderAndWinnerWhileTheGameWaits) {
    setOption(key::OPTLASTTRICK, 1);
    open(2, 2, 4);
    // Before the first trick is complete there is nothing to show.
    ASSERT_TRUE(playUntil([&] { return table->WaitingFor() == W::CardTap; }));
    tapTrickArea();
    EXPECT_FALSE(table->LastTrickShown());

    ASSERT_TRUE(playUntil([&] {
        return table->LastTrick().winner != 0 && table->WaitingFor() != W::Nothing;
    }));
    const auto trick = table->LastTrick();
    tapTrickArea();
    ASSERT_TRUE(table->LastTrickShown());
    for (int seat = 1; seat <= 4; ++seat) {
        const std::string face = "PA_Card_" + std::to_string(trick.card[seat].Sign) + "_" +
                                 std::to_string(trick.card[seat].Number) + ".png";
        EXPECT_EQ(table->lastTrickCard(seat)->describeFile(), face) << seat;
        const std::string caption = table->lastTrickCaption(seat)->getString();
        EXPECT_EQ(caption.find(" led") != std::string::npos, seat == trick.leader) << caption;
    }
    EXPECT_NE(table->lastTrickWinner()->getString().find("won this hand"), std::string::npos);

    // The game waits: nothing moves while it shows, whatever the time.
    const auto before = table->WaitingFor();
    const auto ticks = engine::Director::shared().now();
    game.wait(5);
    EXPECT_EQ(engine::Director::shared().now(), ticks);
    EXPECT_EQ(table->WaitingFor(), before);
    EXPECT_TRUE(table->LastTrickShown());
    // The next tap closes it, and plays nothing.
    const int cards = table->myCardCount();
    game.tap(table->CardTapPoint(1));
    EXPECT_FALSE(table->LastTrickShown());
    EXPECT_EQ(table->myCardCount(), cards);
    game.wait(0.5);
    EXPECT_GT(engine::Director::shared().now(), ticks);

    // Turned off, the trick area is only felt.
    setOption(key::OPTLASTTRICK, 0);
    tapTrickArea();
    EXPECT_FALSE(table->LastTrickShown());
}

TEST_F(TableComforts, TheCutModeHintShowsWhenTheNextCardDeclaresTrump) {
    // Cut mode until the player, void in the suit led, is to declare trump: with the hint off
    // and on, in the same game of the first seed that gets there.
    auto toDeclare = [&](std::uint64_t seed) {
        bot.seed(7);
        open(2, 0, seed);
        return playUntil([&] { return table->WaitingFor() == W::DeclareTap || RESULT != 0; }) &&
               table->WaitingFor() == W::DeclareTap;
    };
    std::uint64_t seed = 1;
    setOption(key::OPTCUTHINT, 0);
    while (seed < 40 && !toDeclare(seed)) ++seed;
    ASSERT_LT(seed, 40u) << "no game of the first seeds reaches a declaration";
    EXPECT_FALSE(table->cutHint() && table->cutHint()->isVisible()) << "off: no hint";

    setOption(key::OPTCUTHINT, 1);
    ASSERT_TRUE(toDeclare(seed));
    ASSERT_NE(table->cutHint(), nullptr);
    EXPECT_TRUE(table->cutHint()->isVisible());
    ASSERT_TRUE(botStep());  // the declaring card
    EXPECT_FALSE(table->cutHint()->isVisible());
    setOption(key::OPTCUTHINT, 0);
}

TEST_F(TableComforts, ACardThatMayNotBePlayedShakesAndStaysSilent) {
    open(2, 2, 4);
    // A turn where some card of the fan may not be played.
    int illegal = 0;
    ASSERT_TRUE(playUntil([&] {
        if (table->WaitingFor() != W::CardTap) return false;
        auto taps = table->LegalCardTaps();
        for (int i = 1; i <= 13; ++i) {
            if (table->cardSprite(i)->getOpacity() != 255) continue;
            bool legal = false;
            for (auto& t : taps) legal |= t.first == i;
            if (!legal) {
                illegal = i;
                return true;
            }
        }
        return false;
    }));
    const std::size_t sounds = game.audio().plays().size();
    const int cards = table->myCardCount();
    game.tap(table->CardTapPoint(illegal));
    game.wait(0.06);
    EXPECT_NE(table->cardSprite(illegal)->getRotation(), 0) << "it turns";
    game.wait(0.3);
    EXPECT_EQ(table->cardSprite(illegal)->getRotation(), 0) << "and comes back upright";
    EXPECT_EQ(table->myCardCount(), cards) << "nothing was played";
    EXPECT_EQ(game.audio().plays().size(), sounds) << "no sound";
    EXPECT_EQ(table->WaitingFor(), W::CardTap);
}

}  // namespace
