// veska-sim replay FILE: plays a game journal again through the real table screen, at full
// speed, and prints what happened as JSON lines: the deal, the trump (hidden, opened, fused,
// declared), each trick with its leader, its four cards in the order played, its winner and the
// tens and hands of both teams after it, the stake and the result. The replay checks every mark
// of the journal; the last line says whether the game went as the journal says.

#include <ostream>
#include <sstream>

#include "engine/core/director.h"
#include "engine/io/json_string.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
#include "hosts/headless/headless_game.h"
#include "hosts/headless/sim_games.h"

namespace headless {

namespace {

using journal::Record;

std::string Seconds(engine::Ticks t) {
    std::ostringstream o;
    o.precision(10);
    o << engine::toSeconds(t);
    return o.str();
}

std::string Quoted(const std::string& s) {
    return engine::jsonQuoted(s);
}

int CardNumber(const std::string& card) {
    return std::atoi(card.c_str());
}

int CardSuit(const std::string& card) {
    const auto dash = card.find('-');
    return dash == std::string::npos ? 0 : std::atoi(card.c_str() + dash + 1);
}

// Turns the marks into JSON lines, keeping the running tens and hands of both teams.
class Printer {
  public:
    explicit Printer(std::ostream& out) : out_(out) {}

    void operator()(const Record& r) {
        std::ostringstream o;
        o << "{\"t\": " << Seconds(r.t) << ", ";
        const auto& a = r.args;
        if (r.kind == "deal") {
            o << "\"deal\": {\"leader\": " << a[0] << ", \"hands\": {";
            for (int seat = 1; seat <= 4; ++seat) {
                o << (seat > 1 ? ", " : "") << "\"" << seat << "\": [";
                for (int i = 0; i < 13; ++i)
                    o << (i ? ", " : "")
                      << Quoted(a[static_cast<std::size_t>(1 + (seat - 1) * 13 + i)]);
                o << "]";
            }
            o << "}}";
        } else if (r.kind == "redeal") {
            o << "\"redeal\": true";
        } else if (r.kind == "stake") {
            o << "\"stake\": {\"coinsAfter\": " << a[0] << "}";
        } else if (r.kind == "hide") {
            hidden_ = a[1];
            o << "\"trump\": \"hidden\", \"seat\": " << a[0] << ", \"card\": " << Quoted(a[1]);
        } else if (r.kind == "open") {
            o << "\"trump\": \"opened\", \"seat\": " << a[0] << ", \"card\": " << Quoted(hidden_)
              << ", \"suit\": " << CardSuit(hidden_);
        } else if (r.kind == "fuse") {
            o << "\"trump\": \"fused\", \"seat\": " << a[0];
        } else if (r.kind == "declare") {
            o << "\"trump\": \"declared\", \"seat\": " << a[0] << ", \"suit\": " << a[1];
        } else if (r.kind == "trick") {
            const int leader = std::atoi(a[1].c_str());
            const int winner = std::atoi(a[6].c_str());
            const int team = winner % 2 == 1 ? 1 : 2;
            o << "\"trick\": " << a[0] << ", \"leader\": " << leader << ", \"cards\": [";
            for (int k = 0; k < 4; ++k) {
                const int seat = (leader - 1 + k) % 4 + 1;
                const std::string& card = a[static_cast<std::size_t>(1 + seat)];
                if (CardNumber(card) == 10) ++tens_[team];
                o << (k ? ", " : "") << "{\"seat\": " << seat << ", \"card\": " << Quoted(card)
                  << "}";
            }
            ++hands_[team];
            o << "], \"winner\": " << winner << ", \"tens\": [" << tens_[1] << ", " << tens_[2]
              << "], \"hands\": [" << hands_[1] << ", " << hands_[2] << "]";
        } else if (r.kind == "result") {
            o << "\"result\": " << a[0] << ", \"tens\": [" << tens_[1] << ", " << tens_[2]
              << "], \"hands\": [" << hands_[1] << ", " << hands_[2] << "]";
        } else {
            o << "\"" << r.kind << "\": true";
        }
        o << "}";
        out_ << o.str() << "\n";
    }

  private:
    std::ostream& out_;
    std::string hidden_;
    int tens_[3] = {}, hands_[3] = {};
};

}  // namespace

int RunReplay(const std::string& path, std::ostream& out, std::ostream& err) {
    const journal::Contents c = journal::ReadFile(path);
    if (!c.ok) {
        err << "veska-sim replay: " << path << ": " << c.problem << "\n";
        return 2;
    }
    HeadlessGame game;  // the store stays in memory; the journal seeds it
    engine::SettingsStore::shared().clear();
    GameJournal& j = GameJournal::Shared();
    j.SetFolder("");
    Printer print(out);
    j.SetMarkListener([&print](const Record& r) { print(r); });
    std::string error;
    const bool ok = j.Watch(path, true, &error);
    j.SetMarkListener(nullptr);
    std::string how = "cut short";
    if (const Record* end = c.records.empty() || !c.Ended() ? nullptr : &c.records.back())
        how = end->args[0];
    out << "{\"replay\": " << (ok ? "\"same\"" : "\"diverged\"") << ", \"game\": " << c.header.game
        << ", \"mode\": " << c.header.mode << ", \"stake\": " << c.header.stake
        << ", \"end\": " << Quoted(how) << ", \"records\": " << c.records.size()
        << ", \"seconds\": " << j.LastReplaySeconds();
    if (!ok) out << ", \"problem\": " << Quoted(error.empty() ? j.ReplayProblem() : error);
    out << "}\n";
    return ok ? 0 : 1;
}

}  // namespace headless
