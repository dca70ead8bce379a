// Whole games through the real table screen: the same seed gives the same game whatever the
// step size or the number of worker processes, and no game breaks a rule or hangs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/duel.h"
#include "hosts/headless/sim_command.h"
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

// veska-sim with these arguments, in-process.
int sim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::istringstream none;
    return headless::RunSim(args, none, out, err);
}

std::string withoutTimings(std::string json) {
    return json.substr(0, json.find(", \"seconds\""));
}

TEST(Simulator, SameSeedSameNumbersWhateverTheJobs) {
    std::ostringstream one, four, err;
    EXPECT_EQ(sim({"games", "--games", "24", "--seed", "11", "--mode", "2"}, one, err), 0)
        << err.str();
    EXPECT_EQ(
        sim({"games", "--games", "24", "--seed", "11", "--mode", "2", "--jobs", "4"}, four, err), 0)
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
        EXPECT_EQ(sim({"games", "--games", "150", "--seed", "5", "--mode", mode, "--jobs", "6"},
                      out, err),
                  0)
            << out.str() << err.str();
    }
}

TEST(Simulator, CommandLineAnswersHelpAndNamesBadOptions) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* output;  // part of stdout for 0, of stderr for 2
    };
    const Case cases[] = {
        {{"--help"}, 0, "games"},
        {{"games", "--help"}, 0, "--jobs"},
        {{"decide", "--help"}, 0, "FILE"},
        {{}, 2, "subcommand"},
        {{"fly"}, 2, "fly"},
        {{"games", "--games", "0"}, 2, "--games: \"0\" is not a whole number from 1"},
        {{"games", "--games", "1e10"}, 2, "--games"},
        {{"games", "--games", "99999999999"}, 2, "--games"},
        {{"games", "--mode", "3"}, 2, "--mode"},
        {{"games", "--seed", "-1"}, 2, "--seed"},
        {{"games", "--seed", "18446744073709551616"}, 2, "--seed"},
        {{"games", "--jobs", "nan"}, 2, "--jobs"},
        {{"games", "--colour", "red"}, 2, "--colour"},
        {{"games", "--games"}, 2, "--games"},
        {{"decide"}, 2, "FILE"},
        {{"decide", "a.json", "b.json"}, 2, "b.json"},
        {{"duel", "--help"}, 0, "--against"},
        {{"decide", "--level", "master", "a.json"}, 2, "--level: \"master\" is not a level"},
        {{"duel", "--team", "master"}, 2, "--team: \"master\" is not a level"},
        {{"duel", "--pairs", "0"}, 2, "--pairs"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(sim(c.args, out, err), c.exitCode) << c.args.size();
        const std::string printed = c.exitCode == 0 ? out.str() : err.str();
        EXPECT_NE(printed.find(c.output), std::string::npos) << printed;
        if (c.exitCode == 2) {
            EXPECT_TRUE(out.str().empty());
            EXPECT_EQ(printed.rfind("veska-sim", 0), 0u) << printed;
        }
    }
}

// The duel's figures without the times (which are this machine's): the games, wins, tens, hands
// and the fingerprint of every card played.
std::string DuelFigures(int jobs, int mode) {
    headless::DuelOptions o;
    o.team = rules::Level::Hard;
    o.against = rules::Level::Normal;
    o.pairs = 6;
    o.mode = mode;
    o.seed = 5;
    o.jobs = jobs;
    std::ostringstream out, err;
    EXPECT_EQ(headless::RunDuel(o, out, err), 0);
    std::string text = out.str();
    const std::size_t times = text.find("\"decisionMs\"");
    const std::size_t print = text.find("\"fingerprint\"");
    const std::size_t seconds = text.find(", \"seconds\"");
    EXPECT_NE(times, std::string::npos);
    return text.substr(0, times) + text.substr(print, seconds - print);
}

TEST(Duel, SameSeedSameFiguresWhateverTheJobs) {
    for (int mode : {1, 2}) {
        const std::string one = DuelFigures(1, mode);
        EXPECT_EQ(one, DuelFigures(3, mode)) << mode;
        EXPECT_NE(one.find("\"games\": 12"), std::string::npos) << one;
    }
}

TEST(Duel, TheSwappedGameGivesTheTeamTheOtherSidesHands) {
    // Normal against Normal: the two games of a pair are the same deal with the roles swapped,
    // so over a pair the team wins exactly one game unless the play differs, and across many
    // pairs the team wins half the games.
    headless::DuelOptions o;
    o.team = o.against = rules::Level::Normal;
    o.pairs = 200;
    for (int pair = 0; pair < 20; ++pair) {
        const headless::DuelGame a = headless::PlayDuelGame(o, pair, false);
        const headless::DuelGame b = headless::PlayDuelGame(o, pair, true);
        EXPECT_NE(a.teamWon, b.teamWon) << pair;
        EXPECT_EQ(a.teamTens + b.teamTens, 4) << pair;
    }
}

}  // namespace
