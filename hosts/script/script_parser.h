#pragma once
// The script language of the headless driver and of the desktop window's --script: one command
// per line, '#' starts a comment. Both hosts read their scripts through this one parser, so a
// command word means the same in both and every argument is checked in one place: numbers must
// be finite and in range (a seed of -1, a wait of inf or an int of 1e10 is a bad line, never a
// cast), and every fault names the line.
//
// Each host runs only its own part of the language (its dialect): the driver sets up and looks
// at the game (frame, store, seed, set, dump, ...), the window takes input as a person would
// (click in window pixels, press a key, type text). Words of the other dialect are refused with
// a message that says where they belong.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/events.h"

namespace script {

enum class Dialect { Driver, Window };

// The engine's key for a word of `press` (escape is the back key).
engine::KeyCode PressedKey(std::string_view word);

enum class Word {
    // Setting up (driver).
    Frame,   // frame W H
    Store,   // store PATH
    Data,    // data DIR: the data folder (journals), instead of the store's folder
    Replay,  // replay FILE: plays a game journal on the table; wait moves it on
    Today,   // today YYYY-MM-DD
    Seed,    // seed N
    Video,   // video true|false
    Grant,   // grant
    Set,     // set KEY bool|int|double|text VALUE
    Start,   // start
    Mode,    // mode 1|2
    Screen,  // screen NAME
    // Input and time (both).
    Wait,       // wait SECONDS
    Tap,        // tap X Y
    TouchDown,  // touch down X Y
    TouchMove,  // touch move X Y
    TouchUp,    // touch up X Y
    Back,
    Pause,
    Resume,
    Online,  // online true|false
    Photo,   // photo PATH
    Shot,    // shot FILE.png
    Quit,
    // Looking (driver).
    Dump,
    Settings,
    Globals,
    Calls,
    Sounds,
    // The window's own input.
    Click,  // click X Y (window pixels, origin top left)
    Press,  // press escape|enter|backspace|left|right|up|down|0..9 (and f2, in the window)
    Type,   // type TEXT
};

// The longest a single `wait` may be: an hour of game time.
inline constexpr double kMaxWaitSeconds = 3600;
// Coordinates (design units or window pixels) lie within this distance of the origin.
inline constexpr double kMaxCoordinate = 100000;
// A frame is at least 1 and at most this many design units on each side.
inline constexpr double kMaxFrameSide = 16384;

using SetValue = std::variant<bool, int, double, std::string>;

struct Date {
    int year = 0, month = 0, day = 0;  // month 1..12, day 1..the month's last
};

struct Command {
    Word word = Word::Quit;
    int line = 0;
    double x = 0, y = 0;  // frame W H; tap, touch and click X Y; wait: the seconds in x
    bool on = false;      // online, video
    std::uint64_t seed = 0;
    int mode = 1;
    Date today;
    // store, photo and shot: the path (the rest of the line, spaces kept); screen: the name;
    // press: the key; type: the text (the rest of the line); set: the key.
    std::string text;
    SetValue value;  // set
};

// The name of a command word as written in scripts.
const char* WordName(Word word);

// One line of a script. nullopt for a blank or comment line; sets `error` (no line prefix) and
// returns nullopt for a bad one.
std::optional<Command> ParseLine(std::string_view line, Dialect dialect, std::string& error);

// Reads a script one line at a time, so a driver on standard input acts on each line as it
// comes. Errors are "NAME:LINE: what is wrong".
class Reader {
  public:
    Reader(std::istream& in, std::string name, Dialect dialect)
        : in_(in), name_(std::move(name)), dialect_(dialect) {}

    // The next command; false at the end of the script or on a bad line (then `error` is set).
    bool next(Command& command, std::string& error);

  private:
    std::istream& in_;
    std::string name_;
    Dialect dialect_;
    int line_ = 0;
};

}  // namespace script
