/*
 * Turns one line of script text into a checked Command, or into an error message. ParseLine cuts
 * the comment, splits the line into words and calls parse, which finds the first word in kWords,
 * checks it against the dialect and fills just the fields that word uses. The helpers report a
 * fault by throwing Bad, which ParseLine catches, so callers see an error string instead of an
 * exception. Reader sits on top: it skips lines that hold no command and adds the script's name
 * and line number to errors.
 */
#include "hosts/script/script_parser.h"

#include "hosts/cli/numbers.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace script {

namespace {

// A word as scripts spell it, with the dialects that accept it; both flags may be set.
struct WordInfo {
    std::string_view name;
    Word word;  // for "touch": TouchDown, refined by the next word
    bool driver, window;
};

// The single list of first words: parse searches it and WordName reads it backwards. The size is
// written out, so a new word needs the 30 raised too. Names must be string literals, because
// WordName hands out their data() as a C string.
constexpr std::array<WordInfo, 30> kWords{{
    {"frame", Word::Frame, true, false},     {"store", Word::Store, true, false},
    {"data", Word::Data, true, false},       {"replay", Word::Replay, true, false},
    {"today", Word::Today, true, false},     {"seed", Word::Seed, true, false},
    {"video", Word::Video, true, false},     {"grant", Word::Grant, true, false},
    {"set", Word::Set, true, false},         {"start", Word::Start, true, false},
    {"mode", Word::Mode, true, false},       {"screen", Word::Screen, true, false},
    {"wait", Word::Wait, true, true},        {"tap", Word::Tap, true, true},
    {"touch", Word::TouchDown, true, true},  {"back", Word::Back, true, true},
    {"pause", Word::Pause, true, true},      {"resume", Word::Resume, true, true},
    {"online", Word::Online, true, true},    {"photo", Word::Photo, true, true},
    {"shot", Word::Shot, true, true},        {"quit", Word::Quit, true, true},
    {"dump", Word::Dump, true, false},       {"settings", Word::Settings, true, false},
    {"globals", Word::Globals, true, false}, {"calls", Word::Calls, true, false},
    {"sounds", Word::Sounds, true, false},   {"click", Word::Click, false, true},
    {"press", Word::Press, true, true},     {"type", Word::Type, false, true},
}};

// Carries a fault from any depth of the helpers up to ParseLine. The message has no line number,
// as Reader::next adds that.
struct Bad {
    std::string message;
};

}  // namespace

// Unknown words give KeyCode::Other, so the check of the word itself is left to the `press` case
// in parse.
engine::KeyCode PressedKey(std::string_view word) {
    using engine::KeyCode;
    // Digit keys are reached by offset, so "7" is Digit0 + 7; this needs Digit0 to Digit9 to be
    // consecutive in KeyCode.
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (word[0] - '0'));
    if (word == "escape") return KeyCode::Back;
    if (word == "enter") return KeyCode::Enter;
    if (word == "backspace") return KeyCode::Backspace;
    if (word == "left") return KeyCode::Left;
    if (word == "right") return KeyCode::Right;
    if (word == "up") return KeyCode::Up;
    if (word == "down") return KeyCode::Down;
    if (word == "f2") return KeyCode::F2;
    return KeyCode::Other;
}

namespace {

// The pieces are views into the line, so they hold only as long as its characters do; parse copies
// what a Command keeps. '\r' counts as a blank, so a script with Windows line ends reads the same:
// "tap 3 4\r" gives three words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    for (;;) {
        pos = line.find_first_not_of(" \t\r", pos);
        if (pos == std::string_view::npos) return out;
        std::size_t end = line.find_first_of(" \t\r", pos);
        if (end == std::string_view::npos) end = line.size();
        out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
}

// The rest of the line after the first `skip` words, as written (paths and texts keep their
// inner spaces).
std::string rest(std::string_view line, std::size_t skip) {
    // Each round moves pos to a word's start and then to the blank after it. For "photo my pic.png
    // " with skip 1, pos goes to 5, then 6, and the last non-blank is at 15, so the result is the
    // 10 characters "my pic.png". A line with nothing after the skipped words gives "".
    std::size_t pos = 0;
    for (std::size_t i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string_view::npos) return "";
    }
    pos = line.find_first_not_of(" \t\r", pos);
    if (pos == std::string_view::npos) return "";
    const std::size_t end = line.find_last_not_of(" \t\r");
    return std::string(line.substr(pos, end - pos + 1));
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A finite number from lo to hi, written in full (no trailing text).
double real(std::string_view s, const char* what, double lo, double hi) {
    if (auto v = cli::FiniteNumber(s, lo, hi)) return *v;
    // An upper limit of the largest double means that there is no real limit, and the message then
    // says so instead of printing huge numbers.
    const std::string range =
        hi == std::numeric_limits<double>::max()
            ? "a finite number"
            : "a number from " + cli::NumberText(lo) + " to " + cli::NumberText(hi);
    throw Bad{std::string("bad ") + what + " " + quoted(s) + " (" + range + ")"};
}

// A whole number of type T from lo to hi, in decimal digits with an optional '-'.
template <typename T>
T whole(std::string_view s, const std::string& what, T lo, T hi) {
    if (auto v = cli::WholeNumber<T>(s, lo, hi)) return *v;
    // Here `what` opens the message as it stands, while real() puts "bad" before it; callers word
    // it accordingly, as in "bad seed" and "not an int:".
    throw Bad{what + " " + quoted(s) + " (a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi) + ")"};
}

bool boolean(std::string_view s) {
    if (s == "true") return true;
    if (s == "false") return false;
    throw Bad{"expected true or false, got " + quoted(s)};
}

// The month must already be 1 to 12, since it indexes the table. Century years are leap only when
// 400 divides them: February has 28 days in 1900 and 29 in 2000.
int daysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

Date date(std::string_view s) {
    // Built up front so that each way to fail below reports the same message.
    const Bad bad{"bad date " + quoted(s) + " (YYYY-MM-DD, a real day from 1900 to 9999)"};
    Date d;
    int* parts[] = {&d.year, &d.month, &d.day};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The third part runs to the end of the text instead of to a dash. An empty part, as in
        // "2024--05" or "2024-05-", has dash == pos and is refused.
        const std::size_t dash = i < 2 ? s.find('-', pos) : s.size();
        if (dash == std::string_view::npos || dash == pos) throw bad;
        const std::string_view part = s.substr(pos, dash - pos);
        auto n = cli::WholeNumber<int>(part, 0, 9999);
        if (!n) throw bad;
        *parts[i] = *n;
        pos = dash + 1;
    }
    // The order matters: the month is checked before daysIn uses it, and || stops at the first
    // failure. 2023-02-29 gets as far as the last test and fails it, as 29 > 28.
    if (d.year < 1900 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > daysIn(d.year, d.month))
        throw bad;
    return d;
}

// n counts the command word too: `tap X Y` needs 3.
void need(const std::vector<std::string_view>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw Bad{std::string("usage: ") + usage};
}

void point(Command& c, std::string_view x, std::string_view y) {
    c.x = real(x, "x", -kMaxCoordinate, kMaxCoordinate);
    c.y = real(y, "y", -kMaxCoordinate, kMaxCoordinate);
}

std::string pathArgument(std::string_view line, const char* usage) {
    std::string path = rest(line, 1);
    if (path.empty()) throw Bad{std::string("usage: ") + usage};
    return path;
}

// The type of the returned value picks the variant's alternative, so `set K int 1` and `set K
// double 1` store different kinds of value.
SetValue setValue(const std::vector<std::string_view>& w, std::string_view line) {
    if (w.size() < 4) throw Bad{"usage: set KEY bool|int|double|text VALUE"};
    const std::string_view type = w[2];
    if (type == "bool") {
        need(w, 4, "set KEY bool true|false");
        return boolean(w[3]);
    }
    if (type == "int") {
        need(w, 4, "set KEY int N");
        return whole<int>(w[3], "not an int:", std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max());
    }
    if (type == "double") {
        need(w, 4, "set KEY double X");
        return real(w[3], "double", -std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max());
    }
    // Taken from the line, not from w, so that inner spaces survive. The check for four words
    // above means that it is not empty.
    if (type == "text") return rest(line, 3);
    throw Bad{"TYPE must be bool, int, double or text, not " + quoted(type)};
}

// Needs at least one word in w, and w must have been split from this same line, because rest()
// counts words in it again.
Command parse(std::string_view line, const std::vector<std::string_view>& w, Dialect dialect) {
    const WordInfo* info = nullptr;
    for (const WordInfo& i : kWords)
        if (i.name == w[0]) info = &i;
    if (info == nullptr) throw Bad{"unknown command " + quoted(w[0])};
    // The dialect is checked before the arguments, so a word of the other host gets this message
    // even when its arguments are wrong.
    if (dialect == Dialect::Driver && !info->driver)
        throw Bad{quoted(w[0]) + " is a command of the window's script, not of the driver"};
    if (dialect == Dialect::Window && !info->window)
        throw Bad{quoted(w[0]) + " is a command of the headless driver, not of the window"};

    // Fields that the word does not use keep their defaults, and line stays 0 until Reader::next
    // sets it.
    Command c;
    c.word = info->word;
    switch (c.word) {
        case Word::Frame:
            need(w, 3, "frame W H");
            c.x = real(w[1], "width", 1, kMaxFrameSide);
            c.y = real(w[2], "height", 1, kMaxFrameSide);
            break;
        case Word::Store:
            c.text = pathArgument(line, "store PATH");
            break;
        case Word::Data:
            c.text = pathArgument(line, "data DIR");
            break;
        case Word::Replay:
            c.text = pathArgument(line, "replay FILE");
            break;
        case Word::Photo:
            c.text = pathArgument(line, "photo PATH");
            break;
        case Word::Shot:
            c.text = pathArgument(line, "shot FILE.png");
            break;
        case Word::Today:
            need(w, 2, "today YYYY-MM-DD");
            c.today = date(w[1]);
            break;
        case Word::Seed:
            need(w, 2, "seed N");
            c.seed = whole<std::uint64_t>(w[1], "bad seed", 0,
                                          std::numeric_limits<std::uint64_t>::max());
            break;
        case Word::Online:
            need(w, 2, "online true|false");
            c.on = boolean(w[1]);
            break;
        case Word::Video:
            need(w, 2, "video true|false");
            c.on = boolean(w[1]);
            break;
        case Word::Set:
            // setValue comes first because it refuses lines of fewer than four words, which makes
            // w[1] below valid.
            c.value = setValue(w, line);
            c.text = std::string(w[1]);
            break;
        case Word::Mode:
            need(w, 2, "mode 1|2");
            // Compared as text, so "01" or "+1" is refused.
            if (w[1] != "1" && w[1] != "2") throw Bad{"mode must be 1 or 2"};
            c.mode = w[1] == "1" ? 1 : 2;
            break;
        case Word::Screen:
            need(w, 2, "screen NAME");
            c.text = std::string(w[1]);
            break;
        case Word::Wait:
            need(w, 2, "wait SECONDS");
            c.x = real(w[1], "duration", 0, kMaxWaitSeconds);
            break;
        case Word::Tap:
            need(w, 3, "tap X Y");
            point(c, w[1], w[2]);
            break;
        // The table yields just TouchDown for "touch"; the second word then settles which of the
        // three it is.
        case Word::TouchDown:
        case Word::TouchMove:
        case Word::TouchUp:
            need(w, 4, "touch down|move|up X Y");
            if (w[1] == "down")
                c.word = Word::TouchDown;
            else if (w[1] == "move")
                c.word = Word::TouchMove;
            else if (w[1] == "up")
                c.word = Word::TouchUp;
            else
                throw Bad{"usage: touch down|move|up X Y"};
            point(c, w[2], w[3]);
            break;
        case Word::Click:
            need(w, 3, "click X Y (window pixels)");
            point(c, w[1], w[2]);
            break;
        case Word::Press:
        {
            static const char* kUsage =
                "usage: press escape|enter|backspace|left|right|up|down|0..9|f2";
            need(w, 2, kUsage);
            // Keep these names in step with PressedKey: one added here alone would pass and then
            // map to KeyCode::Other.
            static const std::array<std::string_view, 8> named = {
                "escape", "enter", "backspace", "left", "right", "up", "down", "f2"};
            const bool digit = w[1].size() == 1 && w[1][0] >= '0' && w[1][0] <= '9';
            if (!digit && std::find(named.begin(), named.end(), w[1]) == named.end())
                throw Bad{kUsage};
            c.text = std::string(w[1]);
        }
            break;
        case Word::Type:
            c.text = rest(line, 1);
            if (c.text.empty()) throw Bad{"usage: type TEXT"};
            break;
        case Word::Grant:
        case Word::Start:
        case Word::Back:
        case Word::Pause:
        case Word::Resume:
        case Word::Quit:
        case Word::Dump:
        case Word::Settings:
        case Word::Globals:
        case Word::Calls:
        case Word::Sounds:
            if (w.size() != 1) throw Bad{std::string("usage: ") + std::string(w[0])};
            break;
    }
    return c;
}

}  // namespace

const char* WordName(Word word) {
    for (const WordInfo& i : kWords)
        if (i.word == word) return i.name.data();
    // The table lists "touch" once, under TouchDown, so the other two phases are named here.
    switch (word) {
        case Word::TouchMove:
        case Word::TouchUp:
            return "touch";
        default:
            return "?";
    }
}

std::optional<Command> ParseLine(std::string_view line, Dialect dialect, std::string& error) {
    error.clear();
    // The cut comes before any splitting, so a '#' ends paths and texts as well: `type a#b` types
    // "a".
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> w = words(line);
    if (w.empty()) return std::nullopt;
    try {
        return parse(line, w, dialect);
    } catch (const Bad& bad) {
        error = bad.message;
        return std::nullopt;
    }
}

// Both the end of the script and a bad line return false, so the caller must look at error to tell
// them apart. In both cases command is left as it was.
bool Reader::next(Command& command, std::string& error) {
    for (std::string line; std::getline(in_, line);) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++line_;
        auto c = ParseLine(line, dialect_, error);
        if (!error.empty()) {
            error = name_ + ":" + std::to_string(line_) + ": " + error;
            return false;
        }
        if (c) {
            command = std::move(*c);
            // Set after the move, which would otherwise overwrite it with the parsed command's 0.
            command.line = line_;
            return true;
        }
    }
    error.clear();
    return false;
}

}  // namespace script
