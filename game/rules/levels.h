#pragma once
// The computer seats' levels. Normal plays by the fixed rules (computer_player.h), exactly as
// the table always has. Hard and Expert see further, never more: at each decision they sample
// deals of the cards the seat cannot see that agree with everything it knows (its own hand,
// every card played, the voids shown by not following suit, the hidden card — the hider knows
// it, the others only that one card of the hider's is hidden — and a trump opened or declared),
// play each candidate out in every sample with the fixed rules as every seat's policy, and take
// the candidate with the best mean outcome for the seat's team: the game won, then tens, then
// hands; the clearly worse candidates stop after a first round of samples. Late in the game, with
// few cards left, an exact search of the remaining tricks on each sample replaces the play-outs.
// The sample counts are fixed per level, so a seed gives the same game on every machine.

#include <string>

#include "engine/random/random.h"
#include "game/rules/computer_player.h"
#include "game/rules/game_state.h"

namespace rules {

enum class Level { Normal = 0, Hard = 1, Expert = 2 };

struct LevelSearch {
    int samples = 0;     // deals sampled per decision (0: the fixed rules alone)
    int exactCards = 0;  // exact search once at most this many cards are left in all hands
    // After the first `firstRound` samples only the `kept` best candidates go on to the rest
    // (0: all of them to the end).
    int firstRound = 0;
    int kept = 0;
};
LevelSearch SearchOf(Level level);

// "normal", "hard", "expert"; and back (false for anything else).
const char* LevelName(Level level);
bool ParseLevel(const std::string& name, Level& level);
// The level stored under a settings key (0, 1, 2); anything else is Normal.
Level LevelFromSetting(int value);

// The decision of the seat to move (TurnPlayerNo) at `level`. Normal is DecideComputerTurn; the
// search levels draw their own random engine's seed from `rng` once per decision. The state is
// only read: the samples are copies.
ComputerMove DecideAtLevel(GameState& s, Level level, engine::Random& rng);

// Hidden-trump mode, a hider at a search level, before the first card: the hider looks at its
// new hand and hides the card whose suit makes the best trump for its team, by the same sampling
// (the fixed rules hide blind, a position drawn before the deal). Does nothing at Normal.
void ChooseHiddenCard(GameState& s, Level level, engine::Random& rng);

// What the seat to move knows, as the search levels read it: deals sampled with the same random
// seed are the same for every state that the seat cannot tell apart. Exposed for the tests.
GameState SampleDeal(const GameState& s, int seat, engine::Random& rng);

}  // namespace rules
