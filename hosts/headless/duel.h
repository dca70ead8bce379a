#pragma once
// `veska-sim duel`: two levels measured against each other in seat-swapped duplicate. Each
// pair is one deal played twice through the bare game state, all four seats by the bots: first
// with the team in seats 1 and 3, then with the team in seats 2 and 4 holding the hands the
// other side held. Prints the team's games won with a 95 % interval, its tens and hands per
// game, and each level's decision time (the deciding thread's processor time). The figures
// depend only on the options (the times aside), whatever --jobs.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/rules/levels.h"

namespace headless {

struct DuelOptions {
    rules::Level team = rules::Level::Expert;
    rules::Level partner = rules::Level::Expert;  // the team's second seat (3, then 4)
    bool partnerGiven = false;                    // else the partner plays at the team's level
    rules::Level against = rules::Level::Normal;
    int pairs = 100;
    int mode = 1;
    std::uint64_t seed = 1;
    int jobs = 1;
};

CLI::App* AddDuelCommand(CLI::App& app, DuelOptions& options);
// `NAME LEVEL` (normal, hard or expert) into `target`; `given` (if any) is set when it is given.
void LevelOption(CLI::App& app, const std::string& name, rules::Level& target, bool* given,
                 const std::string& description);
int RunDuel(const DuelOptions& options, std::ostream& out, std::ostream& err);

// One game of a pair: the team's seats (1 and 3, or 2 and 4 when `swapped`).
struct DuelGame {
    bool teamWon = false;
    int teamTens = 0, teamHands = 0;
    std::uint64_t fingerprint = 0;  // the cards in the order played
};
DuelGame PlayDuelGame(const DuelOptions& options, int pair, bool swapped,
                      std::vector<double>* microsByLevel = nullptr);

}  // namespace headless
