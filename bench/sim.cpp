// Simulator throughput: whole games per second through the real table screen, headless. In
// this process on one thread (pin it to one core: `taskset -c 14 build/bin/bench_sim
// --benchmark_filter=InProcess`), and as `veska-sim games` runs over 1, 2, 4, 8 and 14 jobs,
// a fixed number of games per job, so near-linear scaling shows as games per second growing
// with the jobs (start-up of the process included). With VESKA_SIM_REFERENCE naming another
// veska-sim (an older build, say), each round runs that one too, right after ours with the same
// arguments, and reports its figures beside ours: paired runs on a machine whose load moves.
//
//   build/bin/bench_sim
//   VESKA_SIM_REFERENCE=/path/to/old/bin/veska-sim build/bin/bench_sim --benchmark_filter=Jobs

#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/headless/sim_games.h"

extern char** environ;

namespace {

void BM_SimInProcess(benchmark::State& state) {
    int mode = static_cast<int>(state.range(0));
    int game = 0;
    for (auto _ : state) {
        headless::GameOptions o;
        o.mode = mode;
        o.seed = headless::GameSeed(1, game++ % 2000);
        headless::GameOutcome out = headless::PlayOneGame(o);
        if (out.winner == 0) return state.SkipWithError("a game did not finish");
    }
    state.counters["games_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimInProcess)->Arg(1)->Arg(2)->MinTime(3.0)->Unit(benchmark::kMicrosecond);

constexpr int kGamesPerJob = 500;

// Seconds one run of `binary` took with these arguments (its output thrown away), or a
// negative number when it failed.
double TimeRun(const std::string& binary, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), binary);
    std::vector<char*> args;
    for (auto& a : arguments) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01 /* O_WRONLY */, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int status = 0;
    bool ok = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0 &&
              waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SimJobs(benchmark::State& state) {
    int mode = static_cast<int>(state.range(0));
    int jobs = static_cast<int>(state.range(1));
    int games = kGamesPerJob * jobs;
    const std::vector<std::string> args = {"games", "--games", std::to_string(games), "--seed",
                                           "1",     "--mode",  std::to_string(mode),  "--jobs",
                                           std::to_string(jobs)};
    const char* reference = std::getenv("VESKA_SIM_REFERENCE");
    double seconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        double s = TimeRun(VESKA_SIM_BINARY, args);
        double r = reference && *reference ? TimeRun(reference, args) : 0;
        if (s < 0 || r < 0) {
            state.SkipWithError(s < 0 ? "veska-sim failed" : "the reference veska-sim failed");
            break;
        }
        state.SetIterationTime(s);
        seconds += s;
        referenceSeconds += r;
    }
    auto rate = [&](double total) {
        return static_cast<double>(games) * static_cast<double>(state.iterations()) / total;
    };
    if (seconds > 0) {
        state.counters["games_per_s"] = rate(seconds);
        state.counters["per_job"] = rate(seconds) / jobs;
    }
    if (referenceSeconds > 0) {
        state.counters["ref_games_per_s"] = rate(referenceSeconds);
        state.counters["ref_per_job"] = rate(referenceSeconds) / jobs;
    }
}
BENCHMARK(BM_SimJobs)
    ->ArgsProduct({{1, 2}, {1, 2, 4, 8, 14}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
