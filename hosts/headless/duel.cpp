/*
 * Measures one team of computer players against another by playing each deal twice with the seats
 * swapped, so that luck in the cards weighs on both sides alike. The command line fills a
 * DuelOptions, and RunDuel shares the pairs out among threads, which play them through
 * PlayDuelGame. Each pair writes to its own slot, and the slots are added up in pair order once
 * the threads have joined. That order, and seeds drawn from the pair's number, keep the
 * fingerprint the same however many threads ran.
 */
#include "hosts/headless/duel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <thread>
#include <vector>

#include "game/rules/rules_cards.h"
#include "hosts/cli/command_line.h"
#include "hosts/headless/sim_games.h"

namespace headless {

namespace {

// The processor time of the calling thread: a decision's cost on its core, whatever else the
// machine runs meanwhile.
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Folds one value into a running hash. The result depends on the order of the values, so the same
// cards played in another order normally give another print; the unsigned product wraps by design.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}

// Both games of one deal, written by the one thread that took the pair. micros is indexed by the
// level's integer value, so those values must stay within 0 to 2.
struct PairResult {
    DuelGame games[2];
    std::vector<double> micros[3];  // decision times by level
};

struct TimeSummary {
    long long decisions = 0;
    double mean = 0, p99 = 0, max = 0;  // milliseconds
};

// Takes its own copy because it sorts it. Input is in microseconds, results in milliseconds; an
// empty list gives zeros before anything is divided or indexed.
TimeSummary Summarize(std::vector<double> micros) {
    TimeSummary t;
    t.decisions = static_cast<long long>(micros.size());
    if (micros.empty()) return t;
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double m : micros) sum += m;
    t.mean = sum / static_cast<double>(micros.size()) / 1000.0;
    // Nearest-rank percentile: 250 decisions give ceil(247.5) = 248, so index 247; a single
    // decision gives index 0.
    const std::size_t at =
        std::min(micros.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * micros.size())) - 1);
    t.p99 = micros[at] / 1000.0;
    t.max = micros.back() / 1000.0;
    return t;
}

}  // namespace

void LevelOption(CLI::App& app, const std::string& name, rules::Level& target, bool* given,
                 const std::string& description) {
    // The callback runs during parsing, after this function has returned: target and given must
    // still exist then, while name is copied. given is set only once the text has proved to be a
    // level.
    app.add_option_function<std::string>(
           name,
           [&target, given, name](const std::string& text) {
               if (!rules::ParseLevel(text, target))
                   throw CLI::ValidationError(
                       name, "\"" + text + "\" is not a level (normal, hard or expert)");
               if (given) *given = true;
           },
           description)
        ->type_name("LEVEL");
}

CLI::App* AddDuelCommand(CLI::App& app, DuelOptions& o) {
    CLI::App* duel = app.add_subcommand(
        "duel", "Plays two levels against each other in seat-swapped duplicate and prints JSON.");
    LevelOption(*duel, "--team", o.team, nullptr, "the team's level (default expert)");
    LevelOption(*duel, "--partner", o.partner, &o.partnerGiven,
                "the team's second seat, the human's partner (default: the team's level)");
    LevelOption(*duel, "--against", o.against, nullptr, "the opponents' level (default normal)");
    cli::WholeOption(*duel, "--pairs", o.pairs, 1, 10'000'000,
                     "deals, each played twice with the seats swapped (default 100)");
    cli::WholeOption(*duel, "--mode", o.mode, 1, 2, "1: hidden trump, 2: cut mode (default 1)");
    cli::WholeOption<std::uint64_t>(
        *duel, "--seed", o.seed, 0, std::numeric_limits<std::uint64_t>::max(),
        "seed of the run; pair i gets its own seed from it (default 1)");
    cli::WholeOption(*duel, "--jobs", o.jobs, 1, 256, "worker threads (default 1)");
    return duel;
}

// The deal's seed comes from the run's seed and the pair, not from swapped, so both games of a
// pair start from the same cards. Each call keeps its state and generators local, which lets
// threads play different pairs at once.
DuelGame PlayDuelGame(const DuelOptions& o, int pair, bool swapped,
                      std::vector<double>* microsByLevel) {
    const std::uint64_t seed = GameSeed(o.seed, pair);
    engine::Random dealRng(seed);
    GameState s;
    rules::StartGame(s, o.mode, dealRng);
    // Seat 1 hides blind as the computer hiders do: a position drawn before its cards are seen.
    if (o.mode == 1 && s.SJCardNo == 0)
        rules::Step(s, rules::Move::hide(1, dealRng.uniformInt(1, 13)));

    // Unswapped, the team holds seats 1 and 3 and the opponents 2 and 4; swapped, it is the
    // reverse. o.partner counts only when it was given, otherwise both team seats play at o.team.
    const int teamSeat = swapped ? 2 : 1, partnerSeat = swapped ? 4 : 3;
    rules::Level levels[5];
    for (int seat = 1; seat <= 4; ++seat)
        levels[seat] = seat == teamSeat      ? o.team
                       : seat == partnerSeat ? (o.partnerGiven ? o.partner : o.team)
                                             : o.against;
    // A second generator for the players' choices, kept apart from the one that deals, and seeded
    // alike in both games of the pair.
    engine::Random rng(seed ^ 0x9a3e5d0c1b7f2468ull);
    // A hider at a search level hides by looking at its hand.
    if (o.mode == 1) rules::ChooseHiddenCard(s, levels[s.SJPlayerNo], rng);
    DuelGame out;
    std::uint64_t print = 1469598103934665603ull;
    // The cap of 120 turns ends a game that never finds a winner. Winner is then still 0, so the
    // game is not counted as won.
    for (int guard = 0; s.Winner == 0 && guard < 120; ++guard) {
        const int seat = s.TurnPlayerNo;
        const double started = ThreadMicros();
        const rules::ComputerMove m = rules::DecideAtLevel(s, levels[seat], rng);
        // The clock is read again before the move is applied, so the time covers the decision
        // alone.
        if (microsByLevel)
            microsByLevel[static_cast<int>(levels[seat])].push_back(ThreadMicros() - started);
        const rules::StepEvents e = rules::ApplyComputerMove(s, m);
        if (!e.applied) break;  // never for the levels' moves; a broken game counts as lost
        print = Mix(Mix(Mix(print, static_cast<std::uint64_t>(seat)),
                        static_cast<std::uint64_t>(e.card.Number)),
                    static_cast<std::uint64_t>(e.card.Sign));
    }
    const int team = rules::TeamOf(teamSeat);
    out.teamWon = s.Winner == team;
    out.teamTens = team == 1 ? s.TeamVeska1 : s.TeamVeska2;
    out.teamHands = s.TeamHands[team];
    out.fingerprint = Mix(print, static_cast<std::uint64_t>(s.Winner));
    return out;
}

int RunDuel(const DuelOptions& o, std::ostream& out, std::ostream&) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<PairResult> results(static_cast<std::size_t>(o.pairs));
    std::atomic<int> next{0};
    const auto work = [&] {
        // The atomic counter hands each index to one thread, and results never changes size, so
        // the slots need no lock. A slow pair holds up only the thread playing it.
        for (int i = next++; i < o.pairs; i = next++) {
            PairResult& r = results[static_cast<std::size_t>(i)];
            r.games[0] = PlayDuelGame(o, i, false, r.micros);
            r.games[1] = PlayDuelGame(o, i, true, r.micros);
        }
    };
    // No more threads than pairs: 3 pairs with 8 jobs start two workers, and the calling thread is
    // the third.
    const int jobs = std::min(o.jobs, o.pairs);
    std::vector<std::thread> workers;
    for (int j = 1; j < jobs; ++j) workers.emplace_back(work);
    work();
    for (std::thread& w : workers) w.join();

    long long games = 0, won = 0, tens = 0, hands = 0;
    std::uint64_t print = 1469598103934665603ull;
    std::vector<double> micros[3];
    for (const PairResult& r : results) {
        for (const DuelGame& g : r.games) {
            ++games;
            won += g.teamWon ? 1 : 0;
            tens += g.teamTens;
            hands += g.teamHands;
            print = Mix(print, g.fingerprint);
        }
        for (int l = 0; l < 3; ++l)
            micros[l].insert(micros[l].end(), r.micros[l].begin(), r.micros[l].end());
    }
    // Wilson score interval of the share of games won.
    const double n = static_cast<double>(games), p = static_cast<double>(won) / n, z = 1.96;
    // 120 wins in 200 games give p = 0.6, a centre of 0.5981 and a half width of 0.0673, so the
    // interval is 0.5308 to 0.6654. It keeps some width even when every game is won or lost.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "{\"mode\": %d, \"seed\": %llu, \"pairs\": %d, \"games\": %lld, \"team\": \"%s\", "
        "\"partner\": \"%s\", \"against\": \"%s\", \"teamWins\": %lld, "
        "\"winRate\": %.4f, \"ci95\": [%.4f, %.4f], \"meanTens\": %.4f, "
        "\"meanHands\": %.4f, ",
        o.mode, static_cast<unsigned long long>(o.seed), o.pairs, games, rules::LevelName(o.team),
        rules::LevelName(o.partnerGiven ? o.partner : o.team), rules::LevelName(o.against), won, p,
        centre - half, centre + half, static_cast<double>(tens) / n,
        static_cast<double>(hands) / n);
    out << buf << "\"decisionMs\": {";
    bool first = true;
    for (int l = 0; l < 3; ++l) {
        // A level that made no decision is left out of the object, so the comma depends on first
        // and not on l.
        if (micros[l].empty()) continue;
        const TimeSummary t = Summarize(micros[l]);
        std::snprintf(
            buf, sizeof buf,
            "%s\"%s\": {\"decisions\": %lld, \"mean\": %.3f, \"p99\": %.3f, \"max\": %.3f}",
            first ? "" : ", ", rules::LevelName(static_cast<rules::Level>(l)), t.decisions, t.mean,
            t.p99, t.max);
        out << buf;
        first = false;
    }
    // Closes decisionMs and then the whole object. The fingerprint is a hex string because many
    // JSON readers would round a 64-bit number.
    std::snprintf(buf, sizeof buf, "}, \"fingerprint\": \"%llx\", \"seconds\": %.2f}\n",
                  static_cast<unsigned long long>(print), seconds);
    out << buf;
    return 0;
}

}  // namespace headless
