// Whole games through the real table screen: the same seed gives the same game whatever the
// step size or the number of worker processes, and no game breaks a rule or hangs.
#include <gtest/gtest.h>

#include <sstream>

#include "hosts/headless/sim_games.h"

namespace {

using headless::GameOptions;
using headless::GameOutcome;
using headless::PlayOneGame;

void expectSameGame(const GameOutcome& a, const GameOutcome& b) {
    EXPECT_EQ(a.fingerprint, b.fingerprint);
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_EQ(a.tens1, b.tens1);
    EXPECT_EQ(a.tens2, b.tens2);
    EXPECT_EQ(a.hands1, b.hands1);
    EXPECT_EQ(a.hands2, b.hands2);
    EXPECT_EQ(a.tricks, b.tricks);
}

TEST(Simulator, EventSteppingPlaysTheSameGameAsSixtiethOfASecondFrames) {
    for (int mode : {1, 2}) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " seed " + std::to_string(seed));
            GameOptions events{mode, seed, 0};
            GameOptions frames{mode, seed, 1.0 / 60};
            GameOutcome a = PlayOneGame(events), b = PlayOneGame(frames);
            ASSERT_NE(a.winner, 0) << "finished";
            expectSameGame(a, b);
            // The frames overshoot the end by less than one frame.
            EXPECT_NEAR(a.gameSeconds, b.gameSeconds, 1.0 / 60 + 1e-6);
        }
    }
}

std::string withoutTimings(std::string json) {
    return json.substr(0, json.find(", \"seconds\""));
}

TEST(Simulator, SameSeedSameNumbersWhateverTheJobs) {
    std::ostringstream one, four, err;
    EXPECT_EQ(headless::RunGames({"--games", "24", "--seed", "11", "--mode", "2"}, one, err), 0)
        << err.str();
    EXPECT_EQ(headless::RunGames({"--games", "24", "--seed", "11", "--mode", "2", "--jobs", "4"},
                                 four, err),
              0)
        << err.str();
    EXPECT_EQ(withoutTimings(one.str()), withoutTimings(four.str()));
    EXPECT_NE(one.str().find("\"illegalPlays\": 0, \"duplicateCards\": 0, \"unfinished\": 0"),
              std::string::npos)
        << one.str();
}

TEST(Simulator, ManyGamesInBothModesKeepEveryRule) {
    for (const char* mode : {"1", "2"}) {
        std::ostringstream out, err;
        // Exit code 1 reports an illegal play, a card dealt twice or a game that did not end.
        EXPECT_EQ(headless::RunGames(
                      {"--games", "150", "--seed", "5", "--mode", mode, "--jobs", "6"}, out, err),
                  0)
            << out.str() << err.str();
    }
}

TEST(Simulator, BadOptionsAreNamed) {
    std::ostringstream out, err;
    EXPECT_EQ(headless::RunGames({"--games", "0"}, out, err), 2);
    EXPECT_NE(err.str().find("--games"), std::string::npos);
    EXPECT_EQ(headless::RunGames({"--mode", "3"}, out, err), 2);
    EXPECT_EQ(headless::RunGames({"--colour", "red"}, out, err), 2);
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
