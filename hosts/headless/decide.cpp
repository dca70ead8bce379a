/*
 * Turns a JSON description of a card table into the computer seat's move, printed as one JSON
 * line. The text is parsed, then checked field by field into a Position: mode, seat and turn count
 * first, then the hands, the trump and the trick, which are checked against what was read before
 * them. FieldReader keeps the first fault met, and that becomes the error reported. The listed
 * random values are then queued on a fresh engine, which goes to the rules with the table. Seats,
 * suits and card slots count from 1 in the table, while the arrays of the file count from 0.
 */
#include "hosts/headless/decide.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>

#include "engine/random/random.h"
#include "game/rules/rules_cards.h"
#include "hosts/headless/json.h"

namespace headless {

namespace {

using json::Type;
using json::Value;

// Reads the fields of a position, remembering the first fault with the field's path.
class FieldReader {
  public:
    // Empty as long as no fault was met.
    std::string error;

    // Returns false in every case, so a check can record its fault and leave in one statement. A
    // later fault does not replace the first.
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = path + ": " + what;
        return false;
    }

    bool type(const Value& v, Type want, const std::string& path) {
        if (json::TypeOf(v) == want) return true;
        return fail(path, std::string("must be ") + json::TypeName(want) + ", not " +
                              json::TypeName(json::TypeOf(v)));
    }

    // Both bounds are allowed values. The result is written only after the checks pass, so a
    // refused value leaves the target as it was.
    bool integer(const Value& v, const std::string& path, int lo, int hi, int& out) {
        if (!json::IsInteger(v))
            return fail(path, "must be a whole number from " + std::to_string(lo) + " to " +
                                  std::to_string(hi));
        const int n = static_cast<int>(v.get<double>());
        if (n < lo || n > hi)
            return fail(path, "must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                                  ", not " + std::to_string(n));
        out = n;
        return true;
    }

    bool boolean(const Value& v, const std::string& path, bool& out) {
        if (!type(v, Type::Bool, path)) return false;
        out = v.get<bool>();
        return true;
    }

    // An array of exactly `count` elements.
    bool arrayOf(const Value& v, const std::string& path, std::size_t count) {
        if (!type(v, Type::Array, path)) return false;
        if (v.size() != count)
            return fail(path, "must have " + std::to_string(count) + " entries, not " +
                                  std::to_string(v.size()));
        return true;
    }

    // An object whose keys are seats "1".."4".
    bool seatKeys(const Value& v, const std::string& path) {
        // This refuses foreign keys but does not ask for all four seats: an empty object passes.
        // Callers that need a certain seat look for it themselves. Once it has passed, key[0] -
        // '0' is a valid index from 1 to 4.
        if (!type(v, Type::Object, path)) return false;
        for (const auto& [key, value] : v.items())
            if (key.size() != 1 || key[0] < '1' || key[0] > '4')
                return fail(path, "unknown seat \"" + key + "\" (seats are \"1\" to \"4\")");
        return true;
    }
};

// The top-level names a position file may use. A field that is read in ReadPosition but not listed
// here would be refused as unknown before it is reached.
const char* kFields[] = {"mode",          "seat",        "turnCount", "currentSign",
                         "trump",         "hands",       "trick",     "trumpThrownSign",
                         "isTrumpThrown", "veskaThrown", "aceThrown", "kingThrown",
                         "queenThrown",   "random"};

std::string cardName(int number, int suit) {
    return std::to_string(number) + " of suit " + std::to_string(suit);
}

// Reads 13 entries of [number, suit, status] for each of the four seats. Since 4 x 13 is 52 and no
// card may appear twice, a file that passes holds each of the 52 cards once. An entry with status
// 0 takes part in that check as well, so the cards already played must stay listed.
bool readHands(FieldReader& r, const Value& hands, GameState& t) {
    if (!r.seatKeys(hands, "hands")) return false;
    std::string dealtAt[5][14];  // by suit and number: where the card was seen
    for (int seat = 1; seat <= 4; ++seat) {
        const std::string key(1, static_cast<char>('0' + seat));
        const Value* hand = json::Find(hands, key);
        if (hand == nullptr) return r.fail("hands", "seat \"" + key + "\" is missing");
        const std::string path = "hands." + key;
        if (!r.arrayOf(*hand, path, 13)) return false;
        for (int i = 0; i < 13; ++i) {
            const std::string cardPath = path + "[" + std::to_string(i) + "]";
            const Value& entry = (*hand)[static_cast<std::size_t>(i)];
            if (!r.arrayOf(entry, cardPath, 3)) return false;
            // Entry 0 of the file goes to slot 1 and entry 12 to slot 13; slot 0 is not filled.
            CardInfo& c = t.PlayerCard[seat][i + 1];
            if (!r.integer(entry[0], cardPath + " number", 1, 13, c.Number) ||
                !r.integer(entry[1], cardPath + " suit", 1, 4, c.Sign) ||
                !r.integer(entry[2], cardPath + " status", 0, 1, c.Status))
                return false;
            // Both indexes were range-checked just above. The path stored here lets the message
            // for a second copy name the place of the first.
            std::string& seen = dealtAt[c.Sign][c.Number];
            if (!seen.empty())
                return r.fail(cardPath, "the " + cardName(c.Number, c.Sign) +
                                            " is dealt twice (also at " + seen + ")");
            seen = cardPath;
        }
    }
    return true;
}

// Needs the seat to move and the turn count already read. At turnCount 3 two cards must be on the
// table, from the two seats before the one to move; a card from another seat is a fault, and so is
// a missing one. At turnCount 1 the trick may be left out or empty, but may hold no card.
bool readTrick(FieldReader& r, const Value* trick, Position& p) {
    GameState& t = p.table;
    const int played = t.TurnCount - 1;
    if (trick == nullptr) {
        if (played > 0)
            return r.fail("trick", "is missing; turnCount " + std::to_string(t.TurnCount) +
                                       " needs " + std::to_string(played) + " cards");
        return true;
    }
    if (!r.seatKeys(*trick, "trick")) return false;
    // The seats that played before the seat to move in this trick.
    bool before[5] = {};
    for (int back = 1; back <= played; ++back) before[rules::SeatBefore(p.seat, back)] = true;
    for (const auto& [key, value] : trick->items()) {
        const int seat = key[0] - '0';
        const std::string path = "trick." + key;
        if (!before[seat])
            return r.fail(path, "seat " + key + " has not played in this trick (seat " +
                                    std::to_string(p.seat) + " is to move at place " +
                                    std::to_string(t.TurnCount) + ")");
        if (!r.arrayOf(value, path, 2) ||
            !r.integer(value[0], path + " number", 1, 13, t.PlayedNumber[seat]) ||
            !r.integer(value[1], path + " suit", 1, 4, t.ThrowCardSign[seat]))
            return false;
    }
    // A suit of 0 means no card was read for the seat, because the suits accepted above start at 1
    // and the table was reset before reading.
    for (int seat = 1; seat <= 4; ++seat)
        if (before[seat] && t.ThrowCardSign[seat] == 0)
            return r.fail("trick", "seat " + std::to_string(seat) + "'s card is missing");
    return true;
}

// The four entries belong to suits 1 to 4, so entry 0 is stored in out[1]. When the field is left
// out, the flags keep the values of a fresh table.
bool readSuitFlags(FieldReader& r, const Value* v, const char* name, bool (&out)[5]) {
    if (v == nullptr) return true;
    if (!r.arrayOf(*v, name, 4)) return false;
    for (int s = 1; s <= 4; ++s)
        if (!r.boolean((*v)[static_cast<std::size_t>(s - 1)],
                       std::string(name) + "[" + std::to_string(s - 1) + "]", out[s]))
            return false;
    return true;
}

// Must run after the mode and the hands are read, since it looks at both. Mode 1 needs a trump
// card at position 1 to 13. In mode 2 the whole object may be missing, or its position may be 0
// for no trump card.
bool readTrump(FieldReader& r, const Value* trump, GameState& t) {
    if (trump == nullptr) {
        if (t.MODENO == 1)
            return r.fail("trump", "is missing (hidden-trump mode has a trump card)");
        return true;
    }
    if (!r.type(*trump, Type::Object, "trump")) return false;
    for (const auto& [key, value] : trump->items())
        if (key != "seat" && key != "position" && key != "revealed")
            return r.fail("trump." + key, "unknown field");
    const Value* seat = json::Find(*trump, "seat");
    const Value* position = json::Find(*trump, "position");
    const Value* revealed = json::Find(*trump, "revealed");
    if (seat == nullptr) return r.fail("trump.seat", "is missing");
    if (position == nullptr) return r.fail("trump.position", "is missing");
    if (!r.integer(*seat, "trump.seat", 1, 4, t.SJPlayerNo) ||
        !r.integer(*position, "trump.position", 0, 13, t.SJCardNo))
        return false;
    if (revealed != nullptr && !r.boolean(*revealed, "trump.revealed", t.TrumpRevealed))
        return false;
    if (t.SJCardNo == 0 && t.MODENO == 1)
        return r.fail("trump.position", "must be 1 to 13 in hidden-trump mode");
    if (t.SJCardNo == 0 && t.TrumpRevealed)
        return r.fail("trump.revealed", "cannot be true without a trump card (position 0)");
    // The position counts from 1 here as in the table, so position 5 is entry 4 of that seat's
    // hand, and the message names it that way. The two checks above have already ruled out
    // position 0 in mode 1.
    if (t.MODENO == 1 && !t.TrumpRevealed && t.PlayerCard[t.SJPlayerNo][t.SJCardNo].Status != 1)
        return r.fail("trump", "the hidden card (hands." + std::to_string(t.SJPlayerNo) + "[" +
                                   std::to_string(t.SJCardNo - 1) +
                                   "]) must have status 1 while the trump is hidden");
    if (t.MODENO == 2 && t.SJCardNo != 0 && !t.TrumpRevealed)
        return r.fail("trump.revealed", "a declared trump is revealed in cut mode");
    return true;
}

// A stream buffer may throw when the read beneath it fails. That is turned into false here, so the
// caller reports unreadable input instead of ending with an exception.
bool readStream(std::istream& in, std::string& text) {
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return false;
    }
    return !in.bad();
}

// fread returns 0 both at the end of the file and on an error, so the loop cannot tell them apart
// and ferror is asked afterwards.
bool readFile(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool ok = std::ferror(f) == 0;  // a directory opens but cannot be read
    std::fclose(f);
    return ok;
}

}  // namespace

bool ReadPosition(std::string_view text, Position& p, std::string& error) {
    // Fields the file leaves out keep these fresh values, and nothing stays from an earlier use of
    // the same object. After a fault the position may be partly filled, so it must not be used.
    p = Position{};
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
    std::string parseError;
    const std::optional<Value> doc = json::Parse(text, parseError);
    if (!doc) {
        error = "not valid JSON: " + parseError;
        return false;
    }
    FieldReader r;
    // Each return passes through here, so the recorded fault reaches the caller. On success the
    // caller's error string is left untouched.
    const auto done = [&](bool ok) {
        if (!ok) error = r.error;
        return ok;
    };
    if (!r.type(*doc, Type::Object, "position file")) return done(false);
    for (const auto& [key, value] : doc->items()) {
        bool known = false;
        for (const char* f : kFields) known = known || key == f;
        if (!known) return done(r.fail(key, "unknown field"));
    }
    // Records the missing field itself, so a caller that gets null only has to return done(false).
    const auto required = [&](const char* name) -> const Value* {
        const Value* v = json::Find(*doc, name);
        if (v == nullptr) r.fail(name, "is missing");
        return v;
    };

    GameState& t = p.table;
    const Value* mode = required("mode");
    if (mode == nullptr || !r.integer(*mode, "mode", 1, 2, t.MODENO)) return done(false);
    const Value* seat = required("seat");
    // Seat 1 is refused as the seat to move, although it must have a hand and may have a card in
    // the trick.
    if (seat == nullptr || !r.integer(*seat, "seat", 2, 4, p.seat)) return done(false);
    const Value* turnCount = required("turnCount");
    if (turnCount == nullptr || !r.integer(*turnCount, "turnCount", 1, 4, t.TurnCount))
        return done(false);
    t.TurnPlayerNo = p.seat;

    // The order matters: the trump check reads the mode and the status of a card in the hands.
    const Value* hands = required("hands");
    if (hands == nullptr || !readHands(r, *hands, t)) return done(false);
    if (!readTrump(r, json::Find(*doc, "trump"), t)) return done(false);
    if (!readTrick(r, json::Find(*doc, "trick"), p)) return done(false);

    // The suit led is the leader's card's suit; a given currentSign must agree with it.
    const int leader = rules::SeatBefore(p.seat, t.TurnCount - 1);
    // The leader is the seat turnCount - 1 places back: at turnCount 4, three places. Its card was
    // checked by readTrick, so the suit is 1 to 4 here. At turnCount 1 nobody has led and the
    // value is 0.
    const int led = t.TurnCount > 1 ? t.ThrowCardSign[leader] : 0;
    t.CurrentSign = led;
    if (const Value* cs = json::Find(*doc, "currentSign")) {
        int given = 0;
        if (!r.integer(*cs, "currentSign", 0, 4, given)) return done(false);
        if (t.TurnCount > 1 && given != led)
            return done(r.fail("currentSign",
                               "is " + std::to_string(given) + " but the leader (seat " +
                                   std::to_string(leader) + ") led suit " + std::to_string(led)));
        // With no card led there is nothing to compare with, so the file's value from 0 to 4 is
        // taken as it stands.
        if (t.TurnCount == 1) t.CurrentSign = given;
    }

    // Seats may be left out here; they keep the value of a fresh table. A suit of 0 is accepted
    // too.
    if (const Value* tts = json::Find(*doc, "trumpThrownSign")) {
        if (!r.seatKeys(*tts, "trumpThrownSign")) return done(false);
        for (const auto& [key, value] : tts->items())
            if (!r.integer(value, "trumpThrownSign." + key, 0, 4, t.TrumpThrownSign[key[0] - '0']))
                return done(false);
    }
    if (const Value* itt = json::Find(*doc, "isTrumpThrown"))
        if (!r.boolean(*itt, "isTrumpThrown", t.IsTrumpThrown)) return done(false);
    // These are the numbers 0 and 1 in the file, not true and false as in the suit flags below.
    // Entry 0 belongs to suit 1.
    if (const Value* vt = json::Find(*doc, "veskaThrown")) {
        if (!r.arrayOf(*vt, "veskaThrown", 4)) return done(false);
        for (int s = 1; s <= 4; ++s)
            if (!r.integer((*vt)[static_cast<std::size_t>(s - 1)],
                           "veskaThrown[" + std::to_string(s - 1) + "]", 0, 1, t.VeskaThrown[s]))
                return done(false);
    }
    if (!readSuitFlags(r, json::Find(*doc, "aceThrown"), "aceThrown", t.AceThrown) ||
        !readSuitFlags(r, json::Find(*doc, "kingThrown"), "kingThrown", t.KingThrown) ||
        !readSuitFlags(r, json::Find(*doc, "queenThrown"), "queenThrown", t.QueenThrown))
        return done(false);
    // The list may have any length, and its order is kept because the engine is given the values
    // in that order.
    if (const Value* rnd = json::Find(*doc, "random")) {
        if (!r.type(*rnd, Type::Array, "random")) return done(false);
        for (std::size_t i = 0; i < rnd->size(); ++i) {
            int value = 0;
            if (!r.integer((*rnd)[i], "random[" + std::to_string(i) + "]", -1000000, 1000000,
                           value))
                return done(false);
            p.random.push_back(value);
        }
    }

    // Comes last because it needs the hands and the trump together. A seat with no card in hand is
    // still accepted when its hidden trump card is the last one it has.
    const TableView v = t.view();
    if (rules::CardsInHand(v, p.seat) == 0 && !rules::HiddenCardIsLastCard(v, p.seat))
        return done(r.fail("hands." + std::to_string(p.seat),
                           "seat " + std::to_string(p.seat) + " holds no card to play"));
    return done(true);
}

// The engine is built anew on each call and p.random is not used up, so a second call starts again
// at the first listed value.
rules::ComputerMove Decide(Position& p, rules::Level level) {
    engine::Random rng(0);  // only used once the listed values run out; fixed, so runs repeat
    for (int value : p.random) rng.pushScripted(value);
    return rules::DecideAtLevel(p.table, level, rng);
}

std::string MoveJson(const rules::ComputerMove& move) {
    // Indexed by move.action, so the order must match the values of that enum, and a new action
    // needs its word here.
    static const char* kActions[] = {"play", "open", "fuse", "declare"};
    std::string out = "{\"action\": \"";
    out += kActions[move.action];
    out += "\", \"position\": " + std::to_string(move.position);
    // Only a declaration carries a suit, for example {"action": "declare", "position": 5,
    // "trumpSign": 2}; the other actions leave the key out.
    if (move.action == rules::ComputerMove::Declare)
        out += ", \"trumpSign\": " + std::to_string(move.trumpSign);
    out += "}";
    return out;
}

// An unreadable input and a faulty position both return 2 and write nothing to out, so a caller
// can take a line there as a decision.
int RunDecide(const std::string& path, std::istream& in, std::ostream& out, std::ostream& err,
              rules::Level level) {
    std::string text;
    if (!(path == "-" ? readStream(in, text) : readFile(path, text))) {
        err << "decide: cannot read " << (path == "-" ? std::string("standard input") : path)
            << "\n";
        return 2;
    }
    Position p;
    std::string error;
    if (!ReadPosition(text, p, error)) {
        err << "decide: " << (path == "-" ? std::string("standard input") : path) << ": " << error
            << "\n";
        return 2;
    }
    out << MoveJson(Decide(p, level)) << "\n";
    return 0;
}

}  // namespace headless
