// Running many games: split over worker processes (the engine is one per process), gathered
// back in game order so the totals do not depend on how many workers ran them.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "hosts/headless/sim_games.h"

namespace headless {

namespace {

std::string encode(int index, const GameOutcome& g) {
    std::ostringstream o;
    o << index << ' ' << g.winner << ' ' << g.tens1 << ' ' << g.tens2 << ' ' << g.hands1 << ' '
      << g.hands2 << ' ' << g.tricks << ' ' << g.illegalPlays << ' ' << g.duplicateCards << ' '
      << g.gameSeconds << ' ' << g.fingerprint << '\n';
    return o.str();
}

bool decode(const std::string& line, int& index, GameOutcome& g) {
    std::istringstream in(line);
    return static_cast<bool>(in >> index >> g.winner >> g.tens1 >> g.tens2 >> g.hands1 >>
                             g.hands2 >> g.tricks >> g.illegalPlays >> g.duplicateCards >>
                             g.gameSeconds >> g.fingerprint);
}

}  // namespace

std::uint64_t GameSeed(std::uint64_t runSeed, int index) {
    // splitmix64 of the pair: neighbouring games get unrelated seeds.
    std::uint64_t z = runSeed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RunGames(const RunOptions& o, std::ostream& out, std::ostream& err) {
    auto started = std::chrono::steady_clock::now();

    std::map<int, GameOutcome> results;
    auto play = [&](int index) {
        GameOptions g;
        g.mode = o.mode;
        g.seed = GameSeed(o.seed, index);
        g.frame = o.frame;
        return PlayOneGame(g);
    };

    int jobs = std::min(o.jobs, o.games);
    if (jobs <= 1) {
        for (int i = 0; i < o.games; ++i) results[i] = play(i);
    } else {
        std::vector<std::pair<pid_t, FILE*>> workers;
        for (int j = 0; j < jobs; ++j) {
            int fds[2];
            if (pipe(fds) != 0) {
                err << "veska-sim games: cannot start workers\n";
                return 1;
            }
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                FILE* w = fdopen(fds[1], "w");
                for (int i = j; i < o.games; i += jobs) std::fputs(encode(i, play(i)).c_str(), w);
                std::fclose(w);
                _exit(0);
            }
            close(fds[1]);
            workers.emplace_back(pid, fdopen(fds[0], "r"));
        }
        for (auto& [pid, r] : workers) {
            char line[512];
            while (std::fgets(line, sizeof line, r)) {
                int index = 0;
                GameOutcome g;
                if (decode(line, index, g)) results[index] = g;
            }
            std::fclose(r);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }

    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int wins[3] = {}, band[3] = {}, unfinished = 0, illegal = 0, duplicates = 0;
    std::map<std::string, int> split;
    std::map<int, int> hands;
    long long tricks = 0;
    std::uint64_t print = 1469598103934665603ull;
    for (const auto& [index, g] : results) {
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
    int missing = o.games - static_cast<int>(results.size());
    unfinished += missing;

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
