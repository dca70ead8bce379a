// Running many games: worker threads take the next game until none is left, each game on an
// engine context of its own; the outcomes are gathered back in game order, so the totals do not
// depend on how many workers ran them or in which order they finished.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

#include "hosts/headless/sim_games.h"

namespace headless {

std::uint64_t GameSeed(std::uint64_t runSeed, int index) {
    // splitmix64 of the pair: neighbouring games get unrelated seeds.
    std::uint64_t z = runSeed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RunGames(const RunOptions& o, std::ostream& out, std::ostream& err) {
    auto started = std::chrono::steady_clock::now();

    // One slot per game, written by whichever worker played it.
    std::vector<GameOutcome> results(static_cast<std::size_t>(o.games));
    std::atomic<int> next = 0;
    auto work = [&] {
        for (int i = next++; i < o.games; i = next++) {
            GameOptions g;
            g.mode = o.mode;
            g.seed = GameSeed(o.seed, i);
            g.frame = o.frame;
            results[static_cast<std::size_t>(i)] = PlayOneGame(g);
        }
    };
    int jobs = std::min(o.jobs, o.games);
    if (jobs <= 1) {
        work();
    } else {
        std::vector<std::thread> workers;
        try {
            for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
        } catch (const std::system_error& e) {
            next = o.games;  // the started workers finish the game in hand and stop
            for (auto& w : workers) w.join();
            err << "veska-sim games: cannot start " << jobs << " workers: " << e.what() << "\n";
            return 1;
        }
        for (auto& w : workers) w.join();
    }

    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int wins[3] = {}, band[3] = {}, unfinished = 0, illegal = 0, duplicates = 0;
    std::map<std::string, int> split;
    std::map<int, int> hands;
    long long tricks = 0;
    std::uint64_t print = 1469598103934665603ull;
    for (const GameOutcome& g : results) {
        if (g.winner == 1 || g.winner == 2) {
            ++wins[g.winner];
            split[std::to_string(g.tens1) + "-" + std::to_string(g.tens2)]++;
            hands[g.hands1]++;
            if (g.tens1 == 4) ++band[1];
            if (g.tens2 == 4) ++band[2];
        } else {
            ++unfinished;
        }
        tricks += g.tricks;
        illegal += g.illegalPlays;
        duplicates += g.duplicateCards;
        print = (print ^ g.fingerprint) * 1099511628211ull;
    }

    out << "{\"games\": " << o.games << ", \"mode\": " << o.mode << ", \"seed\": " << o.seed
        << ", \"wins\": {\"1\": " << wins[1] << ", \"2\": " << wins[2] << "}"
        << ", \"veskaband\": {\"1\": " << band[1] << ", \"2\": " << band[2] << "}"
        << ", \"tensSplit\": {";
    bool first = true;
    for (const char* k : {"4-0", "3-1", "2-2", "1-3", "0-4"}) {
        out << (first ? "" : ", ") << "\"" << k << "\": " << split[k];
        first = false;
    }
    out << "}, \"hands\": {";
    for (int h = 0; h <= 13; ++h) out << (h ? ", " : "") << "\"" << h << "\": " << hands[h];
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.4f", o.games ? static_cast<double>(tricks) / o.games : 0.0);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", seconds > 0 ? o.games / seconds : 0.0);
    out << "}, \"meanTricks\": " << mean << ", \"illegalPlays\": " << illegal
        << ", \"duplicateCards\": " << duplicates << ", \"unfinished\": " << unfinished
        << ", \"fingerprint\": \"" << std::hex << print << std::dec << "\""
        << ", \"seconds\": " << seconds << ", \"gamesPerSecond\": " << rate << "}\n";
    return (illegal || duplicates || unfinished) ? 1 : 0;
}

}  // namespace headless
