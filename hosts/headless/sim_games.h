#pragma once
// veska-sim games: whole games through the real table screen, headless, with a bot in seat 1
// that taps a random legal card through the touch path, hides a random card and picks open or
// fuse at random. The host is online with no video, so every re-deal offer is cancelled.

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

#include "game/rules/card_info.h"
#include "hosts/headless/headless_game.h"

class PlayArea;

namespace headless {

struct GameOutcome {
    int winner = 0;                 // 1 or 2; 0 when the game did not finish
    int tens1 = 0, tens2 = 0;       // tens won by team 1 and team 2
    int hands1 = 0, hands2 = 0;     // tricks won
    int tricks = 0;                 // tricks played
    int illegalPlays = 0;           // cards that broke the follow-suit rule
    int duplicateCards = 0;         // cards dealt twice (any deal of the game)
    double gameSeconds = 0;         // game time until the result
    std::uint64_t fingerprint = 0;  // every card played, in order: equal games, equal prints
};

struct GameOptions {
    int mode = 1;
    std::uint64_t seed = 1;
    // 0: step from one due event to the next; else fixed frames of this many seconds.
    double frame = 0;
    double timeLimit = 900;  // game seconds before a game counts as unfinished
    // Game seconds the game goes on once the result popup is pushed (its fade and first frames,
    // for benchmarks that draw them); the bot does nothing meanwhile. 0: over at once.
    double resultSeconds = 0;
    // Called after every step, once the bot has acted and time has moved (benchmarks draw and
    // time the frame here). Changes nothing in the game.
    std::function<void()> afterStep;
};

// One game, a step at a time: the bot's move, then time on to the next event (or frame).
// Each step makes the game current on its thread, so several may be stepped in turn.
class SimGame {
  public:
    explicit SimGame(const GameOptions& options);
    ~SimGame();
    SimGame(const SimGame&) = delete;
    SimGame& operator=(const SimGame&) = delete;

    // False once the game is over (or out of time); the outcome is complete then.
    bool step();
    bool done() const { return done_; }
    const GameOutcome& outcome() const { return out_; }
    HeadlessGame& game() { return game_; }

    // The hands and the trick's state as a step found them, to see what the step played.
    struct Hands {
        CardInfo cards[5][15];
        int turnCount, currentSign;
    };

  private:
    void finish();

    GameOptions options_;
    HeadlessGame game_;
    std::mt19937_64 bot_;
    PlayArea* table_ = nullptr;
    GameOutcome out_;
    std::uint64_t print_ = 1469598103934665603ull;
    double elapsed_ = 0;
    double resultAt_ = -1;  // when the result popup was pushed; -1: not yet
    Hands before_;
    bool beforeKnown_ = false;  // before_ holds the hands as they are now
    bool done_ = false;
};

// One game with its own seed; the outcome depends on nothing else.
GameOutcome PlayOneGame(const GameOptions& options);

// The seed of game `index` of a run seeded with `runSeed`.
std::uint64_t GameSeed(std::uint64_t runSeed, int index);

// A run of many games, as `veska-sim games` reads it from its command line.
struct RunOptions {
    int games = 100;
    int mode = 1;
    std::uint64_t seed = 1;
    int jobs = 1;
    double frame = 0;  // as in GameOptions
};

// Plays the run and prints its statistics as one JSON line. Returns 1 when a game broke a rule
// or did not finish.
int RunGames(const RunOptions& options, std::ostream& out, std::ostream& err);

// veska-sim replay FILE: a game journal played again, as JSON lines.
int RunReplay(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace headless
