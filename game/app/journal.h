#pragma once
// The game journal's format: what a journal file says, read and written. One journal per game
// on the table: a header with everything the table reads when it is built (format version,
// mode, stake, balance, layout class, the player's name and picture, the host's answers, the
// options chosen and the random engine's whole state), then one record per line, each stamped with its moment in
// engine time (microseconds since the table was built):
//
//   inputs   down X Y | move X Y | up X Y        a touch at design coordinates
//            press KEY | release KEY             a key (back, enter, ...)
//            background | foreground             the application left / came back
//            grant                               the table read a granted rewarded video
//            online 0|1 | video 0|1              the table read a changed host answer
//   marks    deal LEADER CARDS...  redeal  stake COINS  hide SEAT CARD  open SEAT  fuse SEAT
//            declare SEAT SUIT  trick N LEADER C1 C2 C3 C4 WINNER  result TEAM
//   close    end settled|quit|newgame|stored
//
// Inputs are what a replay feeds back; marks are what the game did, written as it did it, and a
// replay checks that it does the same at the same moments. A card is NUMBER-SUIT ("10-2").
// Every line is sealed (engine/io/sealed_log.h), so a torn last line is dropped on reading.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ticks.h"

namespace journal {

inline constexpr int kFormatVersion = 1;
inline constexpr const char* kMagic = "veska-journal";

struct Header {
    int game = 0;         // the game's number in this installation
    int mode = 1;         // 1 hidden trump, 2 cut mode
    double stake = 0;     // BETAMOUNT
    int coins = 0;        // TOTALCOINS when the table was built
    int screen = 0;       // 0 normal, 1 long (IPhone5), 2 very long (IPhone10)
    int avatar = 1;       // PLAYERAVTARNO
    std::string name;     // PLAYERNAME
    std::string photo;    // PLAYERIMAGEPATH
    int sound = 1;        // EFFECTFLAG
    bool online = true;   // ISNETWORK
    bool video = false;   // ISREWARDLOADED
    bool reward = false;  // ISREWARDSHOWN: a grant not yet handled
    double enter = -1;    // the fade the table came in with, in seconds; below 0 none
    std::string random;   // the random engine's state (engine::Random::state)
    // The options panel's choices the table reads ("OPT..." keys of the store, such as its speed,
    // and the computer seats' levels, PARTNERLEVEL and OPPONENTLEVEL).
    std::vector<std::pair<std::string, int>> options;
};

struct Record {
    engine::Ticks t = 0;
    std::string kind;
    std::vector<std::string> args;

    bool IsInput() const;
    bool IsEnd() const { return kind == "end"; }
    // "T KIND ARGS..."
    std::string Line() const;
    bool operator==(const Record& o) const { return t == o.t && kind == o.kind && args == o.args; }
};

// The header's lines, "veska-journal 1" first and "begin" last.
std::vector<std::string> HeaderLines(const Header& h);
std::optional<Record> ParseRecord(const std::string& line, std::string* problem);

struct Contents {
    bool exists = false;
    bool ok = false;      // replayable as far as the file goes
    std::string problem;  // why not, in one line
    Header header;
    std::vector<Record> records;
    bool tornTail = false;  // a last line cut short was dropped
    std::size_t intactBytes = 0;
    bool Ended() const { return !records.empty() && records.back().IsEnd(); }
    // The first mark of that kind, or nullptr.
    const Record* FindMark(const std::string& kind) const;
};

// Reads and checks a journal: the version, every header key, each record's shape and times
// that never go back. A torn last line is dropped; any other damage makes it not ok.
Contents ReadFile(const std::string& path);
Contents Parse(const std::vector<std::string>& lines);

std::string CardText(int number, int suit);

}  // namespace journal
