/*
 * Turns a game journal into lines of text and back. HeaderLines and Record::Line produce the text,
 * while ReadFile takes the intact lines of a sealed log and hands them to Parse, which checks the
 * header, then passes each later line to ParseRecord. Two tables of word counts tell inputs from
 * marks and fix the length of each record, so writer and reader have to agree with them. Bad text
 * is reported through a problem message rather than an exception.
 */
#include "game/app/journal.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "engine/io/sealed_log.h"

namespace journal {

namespace {

// How many words each kind of record carries after its kind.
const std::map<std::string, int>& InputArity() {
    // Whether a kind is listed here is also what makes it an input for Record::IsInput, so a kind
    // moved to the other table changes its role as well as its length check.
    static const std::map<std::string, int> arity = {
        {"down", 2},  {"move", 2},       {"up", 2},         {"press", 1},  {"release", 1},
        {"grant", 0}, {"background", 0}, {"foreground", 0}, {"online", 1}, {"video", 1},
    };
    return arity;
}

const std::map<std::string, int>& MarkArity() {
    // -1: any number of words.
    static const std::map<std::string, int> arity = {
        {"deal", 53}, {"redeal", 0},  {"stake", 1}, {"hide", 2},   {"open", 1},
        {"fuse", 1},  {"declare", 2}, {"trick", 7}, {"result", 1}, {"end", 1},
    };
    return arity;
}

// Splits on runs of whitespace, so a blank line gives an empty list and a word can't itself
// contain a space.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string Number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// The rest of the line after "key ", as written.
std::string RestAfter(const std::string& line, const std::string& key) {
    // The key's length plus one skips the single space: "stake 5" with key "stake" gives "5". A
    // bare key, or a key with nothing after its space, gives "". Spaces inside the value survive,
    // which names need and Words would lose.
    return line.size() > key.size() + 1 ? line.substr(key.size() + 1) : "";
}

bool ToInt(const std::string& s, int& out) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(s, &used);
        // Requiring the whole text to be used refuses "12x", which stoll alone would read as 12.
        // The range is symmetric, so -2147483648 is refused too. On failure out keeps its old
        // value.
        if (used != s.size() || v < -2147483647LL || v > 2147483647LL) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

bool ToDouble(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        // stod accepts "nan" and "inf", so finiteness is tested separately. Unlike ToInt, out may
        // already have been overwritten when this returns false.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool ToFlag(const std::string& s, bool& out) {
    if (s != "0" && s != "1") return false;
    out = s == "1";
    return true;
}

// With no options the line is just "options", which Parse reads back as a present key with an
// empty value.
std::string OptionsLine(const std::vector<std::pair<std::string, int>>& options) {
    std::string line = "options";
    for (const auto& [k, v] : options) line += " " + k + "=" + std::to_string(v);
    return line;
}

bool ParseOptions(const std::string& text, std::vector<std::pair<std::string, int>>& out) {
    for (const std::string& w : Words(text)) {
        const auto eq = w.find('=');
        int v = 0;
        // The split is at the first '=', so "a=1" gives a and 1, while "=1", "a" and "a=b=1" are
        // refused. Empty text is valid and adds nothing.
        if (eq == std::string::npos || eq == 0 || !ToInt(w.substr(eq + 1), v)) return false;
        out.emplace_back(w.substr(0, eq), v);
    }
    return true;
}

// A line break inside a name or photo would split its header line in two, and the second half
// would be read as a key of its own. Each break becomes one space, so the length stays the same.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

bool Record::IsInput() const {
    return InputArity().count(kind) > 0;
}

// Words are joined by single spaces and split again on whitespace by ParseRecord, so an argument
// must be neither empty nor contain a space, or the count no longer matches.
std::string Record::Line() const {
    std::string out = std::to_string(t) + " " + kind;
    for (const std::string& a : args) out += " " + a;
    return out;
}

std::string CardText(int number, int suit) {
    return std::to_string(number) + "-" + std::to_string(suit);
}

// Parse needs the magic line first and "begin" last but takes the keys between in any order. A new
// key needs a line here, a branch in Parse and a place in its list of required keys.
std::vector<std::string> HeaderLines(const Header& h) {
    return {
        std::string(kMagic) + " " + std::to_string(kFormatVersion),
        "game " + std::to_string(h.game),
        "mode " + std::to_string(h.mode),
        "stake " + Number(h.stake),
        "coins " + std::to_string(h.coins),
        "screen " + std::to_string(h.screen),
        "avatar " + std::to_string(h.avatar),
        "name " + OneLine(h.name),
        "photo " + OneLine(h.photo),
        "sound " + std::to_string(h.sound),
        "online " + std::string(h.online ? "1" : "0"),
        "video " + std::string(h.video ? "1" : "0"),
        "reward " + std::string(h.reward ? "1" : "0"),
        "enter " + Number(h.enter),
        OptionsLine(h.options),
        "random " + h.random,
        "begin",
    };
}

// Reads one line such as "120 down 0.5 0.25": moment 120, kind "down", two arguments. The problem
// pointer may be null; the message quotes at most 60 characters of the line.
std::optional<Record> ParseRecord(const std::string& line, std::string* problem) {
    auto fail = [&](const std::string& why) -> std::optional<Record> {
        if (problem) *problem = why + ": \"" + line.substr(0, 60) + "\"";
        return std::nullopt;
    };
    std::vector<std::string> w = Words(line);
    if (w.size() < 2) return fail("a record needs a moment and a kind");
    Record r;
    try {
        std::size_t used = 0;
        r.t = std::stoll(w[0], &used);
        if (used != w[0].size() || r.t < 0) return fail("bad moment");
    } catch (...) {
        return fail("bad moment");
    }
    r.kind = w[1];
    r.args.assign(w.begin() + 2, w.end());
    // -2 means the kind is in neither table, kept apart from -1, which lifts the length check.
    int arity = -2;
    if (auto in = InputArity().find(r.kind); in != InputArity().end()) arity = in->second;
    if (auto m = MarkArity().find(r.kind); m != MarkArity().end()) arity = m->second;
    if (arity == -2) return fail("unknown record");
    // "120 down 0.5" fails here, with one argument where two are due. Passing this check is what
    // makes the args[0] and args[1] reads below valid.
    if (arity >= 0 && static_cast<int>(r.args.size()) != arity) return fail("wrong length");
    if (r.kind == "down" || r.kind == "move" || r.kind == "up") {
        double x, y;
        if (!ToDouble(r.args[0], x) || !ToDouble(r.args[1], y)) return fail("bad point");
    }
    if (r.kind == "online" || r.kind == "video") {
        bool b;
        if (!ToFlag(r.args[0], b)) return fail("bad flag");
    }
    return r;
}

// Gives the first match in journal order, or null. The pointer goes into records, so it lasts only
// as long as that vector is left unchanged.
const Record* Contents::FindMark(const std::string& kind) const {
    for (const Record& r : records)
        if (r.kind == kind) return &r;
    return nullptr;
}

Contents Parse(const std::vector<std::string>& lines) {
    Contents c;
    c.exists = true;
    // Whatever was read before the failure stays in the returned contents, so a caller has to look
    // at ok before using the header or records.
    auto fail = [&](const std::string& why) {
        c.ok = false;
        c.problem = why;
        return c;
    };
    if (lines.empty()) return fail("the journal is empty");
    const std::vector<std::string> first = Words(lines[0]);
    if (first.size() != 2 || first[0] != kMagic) return fail("not a game journal");
    if (first[1] != std::to_string(kFormatVersion))
        return fail("journal format " + first[1] + ", this game reads format " +
                    std::to_string(kFormatVersion));

    Header& h = c.header;
    // Keys met so far, used both to refuse a repeated key and, after the loop, to find a missing
    // one.
    std::set<std::string> seen;
    std::size_t i = 1;
    for (; i < lines.size() && lines[i] != "begin"; ++i) {
        const std::string& line = lines[i];
        const std::string key = line.substr(0, line.find(' '));
        const std::string value = RestAfter(line, key);
        bool good = true;
        if (key == "game")
            good = ToInt(value, h.game);
        else if (key == "mode")
            good = ToInt(value, h.mode) && (h.mode == 1 || h.mode == 2);
        else if (key == "stake")
            good = ToDouble(value, h.stake) && h.stake >= 0;
        else if (key == "coins")
            good = ToInt(value, h.coins);
        else if (key == "screen")
            good = ToInt(value, h.screen) && h.screen >= 0 && h.screen <= 2;
        else if (key == "avatar")
            good = ToInt(value, h.avatar);
        else if (key == "name")
            h.name = value;
        else if (key == "photo")
            h.photo = value;
        else if (key == "sound")
            good = ToInt(value, h.sound);
        else if (key == "online")
            good = ToFlag(value, h.online);
        else if (key == "video")
            good = ToFlag(value, h.video);
        else if (key == "reward")
            good = ToFlag(value, h.reward);
        else if (key == "enter")
            good = ToDouble(value, h.enter);
        else if (key == "random")
            h.random = value;
        else if (key == "options")
            good = ParseOptions(value, h.options);
        else
            return fail("unknown header line \"" + key + "\"");
        if (!good) return fail("bad header line \"" + line.substr(0, 60) + "\"");
        if (!seen.insert(key).second) return fail("header line \"" + key + "\" twice");
    }
    // The loop ran out of lines without meeting "begin", so the header was cut short.
    if (i >= lines.size()) return fail("the header has no end");
    for (const char* key : {"game", "mode", "stake", "coins", "screen", "avatar", "name", "photo",
                            "sound", "online", "video", "reward", "enter", "options", "random"})
        if (!seen.count(key)) return fail(std::string("the header has no \"") + key + "\"");

    // The first ++i steps over "begin"; everything after it must be a record.
    for (++i; i < lines.size(); ++i) {
        std::string why;
        auto r = ParseRecord(lines[i], &why);
        if (!r) return fail(why);
        // Equal moments are allowed, since several records can share one; only a smaller moment
        // than the previous record's is refused.
        if (!c.records.empty() && r->t < c.records.back().t)
            return fail("a moment goes back in time");
        if (!c.records.empty() && c.records.back().IsEnd()) return fail("a record after the end");
        c.records.push_back(std::move(*r));
    }
    // Neither an end record nor any record at all is required, so the journal of a game cut short
    // parses as well as a closed one.
    c.ok = true;
    return c;
}

Contents ReadFile(const std::string& path) {
    const engine::SealedLogContents log = engine::readSealedLog(path);
    Contents c;
    if (!log.exists) {
        c.problem = "cannot read " + path;
        return c;
    }
    // Damage is reported by line number and nothing is parsed, whereas a torn tail doesn't stop
    // the reading: the intact lines are parsed and the tear is noted.
    if (log.damagedLine != 0) {
        c.exists = true;
        c.problem = "line " + std::to_string(log.damagedLine) + " is damaged";
        return c;
    }
    c = Parse(log.lines);
    // Set after Parse because its result replaces the whole of c. Both values are filled in even
    // when parsing failed.
    c.tornTail = log.tornTail;
    c.intactBytes = log.intactBytes;
    return c;
}

}  // namespace journal
