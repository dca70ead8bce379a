#pragma once
// `veska-sim decide`: the decision of the computer seat to move in a position file.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/computer_player.h"
#include "game/rules/game_state.h"
#include "game/rules/levels.h"

namespace headless {

// A position read from its file: the table, the seat to move and the values the random engine
// returns next.
struct Position {
    GameState table;
    int seat = 0;
    std::vector<int> random;
};

// Reads a position file's text. On a fault returns false with `error` naming the field.
bool ReadPosition(std::string_view text, Position& position, std::string& error);

// The seat's decision in the position.
rules::ComputerMove Decide(Position& position, rules::Level level = rules::Level::Normal);

// {"action": "play"|"open"|"fuse"|"declare", "position": P[, "trumpSign": T]}
std::string MoveJson(const rules::ComputerMove& move);

// The subcommand on `path` or - (standard input). Prints one JSON line on `out`; on a bad file
// prints one line on `err` and returns 2.
int RunDecide(const std::string& path, std::istream& in, std::ostream& out, std::ostream& err,
              rules::Level level = rules::Level::Normal);

}  // namespace headless
