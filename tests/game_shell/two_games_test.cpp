// Two whole games in one process: stepped in turn on one thread, each plays exactly as it does
// alone — the same cards, the same end, the same final scene, settings store and globals — so
// neither disturbs the other.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/app/globals.h"
#include "hosts/headless/sim_games.h"

namespace {

using headless::GameOptions;
using headless::SimGame;

// What a finished game leaves: its outcome and everything the headless driver can see.
struct Ending {
    headless::GameOutcome outcome;
    std::string scene, settings, globals;
};

Ending EndingOf(SimGame& g) {
    g.game().makeCurrent();
    return {g.outcome(), g.game().dumpJson(), g.game().settingsJson(), GlobalsAsJson()};
}

Ending Alone(const GameOptions& options) {
    SimGame g(options);
    while (g.step()) {
    }
    return EndingOf(g);
}

void ExpectSame(const Ending& got, const Ending& alone) {
    EXPECT_EQ(got.outcome.fingerprint, alone.outcome.fingerprint) << "the cards played";
    EXPECT_EQ(got.outcome.winner, alone.outcome.winner);
    EXPECT_EQ(got.outcome.tricks, alone.outcome.tricks);
    EXPECT_EQ(got.outcome.gameSeconds, alone.outcome.gameSeconds);
    EXPECT_EQ(got.scene, alone.scene);
    EXPECT_EQ(got.settings, alone.settings);
    EXPECT_EQ(got.globals, alone.globals);
}

TEST(TwoGames, SteppedInTurnEachPlaysAsItDoesAlone) {
    struct Case {
        const char* name;
        GameOptions a, b;
    };
    const Case cases[] = {
        {"hidden trump beside cut mode", {.mode = 1, .seed = 3}, {.mode = 2, .seed = 8}},
        {"the same game twice", {.mode = 2, .seed = 5}, {.mode = 2, .seed = 5}},
        {"frames beside events", {.mode = 1, .seed = 9, .frame = 1.0 / 60}, {.mode = 1, .seed = 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ending aloneA = Alone(c.a), aloneB = Alone(c.b);
        ASSERT_NE(aloneA.outcome.winner, 0);
        ASSERT_NE(aloneB.outcome.winner, 0);

        auto a = std::make_unique<SimGame>(c.a);
        auto b = std::make_unique<SimGame>(c.b);
        int steps = 0;
        while (!a->done() || !b->done()) {
            a->step();
            b->step();
            ++steps;
        }
        ASSERT_GT(steps, 10);
        // Each keeps its own globals: the trump mode it was started with.
        a->game().makeCurrent();
        EXPECT_EQ(MODENO, c.a.mode);
        b->game().makeCurrent();
        EXPECT_EQ(MODENO, c.b.mode);

        Ending endA = EndingOf(*a);
        b.reset();  // one game going leaves the other as it was
        ExpectSame(EndingOf(*a), aloneA);
        ExpectSame(endA, aloneA);
        b = std::make_unique<SimGame>(c.b);
        while (b->step()) {
        }
        ExpectSame(EndingOf(*b), aloneB);
    }
}

}  // namespace
