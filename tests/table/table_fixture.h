#pragma once
// The card table, headless: the real start-up on the null renderer with a scripted host, then
// a fresh table in a chosen trump mode, optionally with the first-turn draw forced so a chosen
// seat leads. Time is stepped in 1/60 s frames and taps arrive at design coordinates.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

#include "engine/core/director.h"
#include "engine/random/random.h"
#include "game/app/globals.h"
#include "game/game/play_area.h"
#include "hosts/headless/headless_game.h"

class TableTest : public ::testing::Test {
  protected:
    headless::HeadlessGame game;
    PlayArea* table = nullptr;
    std::mt19937 bot{7};

    // A new table. leader 0 leaves the draw to chance; 1..4 forces that seat to win it.
    void open(int mode, int leader = 0, std::uint64_t seed = 1) {
        game.host().online = true;
        game.host().videoReady = false;
        game.setSeed(seed);
        if (!game.started()) game.start();
        MODENO = mode;
        RESULT = 0;  // the last table's result
        engine::Random& rng = engine::Random::shared();
        rng.clearScript();
        if (leader != 0) {
            // Seat identities (k, name, avatar for seats 2..4), then the draw: the leader draws
            // the 10, the others 2, 3 and 4.
            rng.script({1, 1, 1, 1, 2, 2, 1, 3, 3});
            int low = 2;
            for (int seat = 1; seat <= 4; ++seat) {
                rng.pushScripted(seat == leader ? 10 : low++);
                rng.pushScripted(seat);
            }
        }
        // A result pushed over the last table goes first.
        while (engine::Director::shared().sceneStack().size() > 1) {
            engine::Director::shared().popScene();
            engine::Director::shared().applyPendingScene();
        }
        engine::Director::shared().replaceScene(PlayArea::createScene());
        engine::Director::shared().applyPendingScene();
        table = runningTable();
        ASSERT_NE(table, nullptr);
    }

    static PlayArea* runningTable() {
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<PlayArea*>(scene->getChildren().front());
    }

    void wait(double seconds) { game.wait(seconds); }

    // Steps frames until the predicate holds; false after `limit` seconds.
    bool waitUntil(const std::function<bool()>& done, double limit = 60) {
        for (double t = 0; t < limit; t += 1.0 / 60) {
            if (done()) return true;
            game.wait(1.0 / 60);
        }
        return done();
    }

    bool waitFor(PlayArea::Waiting what, double limit = 60) {
        return waitUntil([&] { return table->WaitingFor() == what; }, limit);
    }

    // The deal is over and the first decision is up (the offer, the hide, or a turn).
    void toFirstDecision() {
        ASSERT_TRUE(
            waitUntil([&] { return table->WaitingFor() != PlayArea::Waiting::Nothing; }, 40));
    }

    void cancelOffer() {
        ASSERT_TRUE(waitFor(PlayArea::Waiting::RedealOffer, 40));
        game.tap(table->RedealCancelPoint());
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(bot); }

    // One decision of a player who taps a random legal card, hides a random card, and opens
    // or fuses at random; the re-deal offer is cancelled and messages are closed. False when
    // nothing waits for the player.
    bool botStep() {
        using W = PlayArea::Waiting;
        switch (table->WaitingFor()) {
            case W::CardTap:
            case W::HideTap:
            case W::DeclareTap: {
                auto taps = table->LegalCardTaps();
                if (taps.empty()) return false;
                game.tap(taps[pick(static_cast<int>(taps.size()))].second);
                return true;
            }
            case W::OpenOrFuse:
                game.tap(pick(2) ? table->OpenButtonPoint() : table->FuseButtonPoint());
                return true;
            case W::RedealOffer:
                game.tap(table->RedealCancelPoint());
                return true;
            case W::Message:
                game.tap(table->MessageOkayPoint());
                return true;
            case W::Quit:
                game.tap(table->QuitNoPoint());
                return true;
            case W::Nothing:
                return false;
        }
        return false;
    }
};
