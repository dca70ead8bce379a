// Time from process start until the first frame is presented (the program exits right after
// it), and the peak memory of that process: the game's window against a bare SDL2 + GL window
// on the same machine, the floor no windowed program goes below. Counters carry the min,
// median and max of each; the counter output is one line, so read it with
// --benchmark_counters_tabular=true or --benchmark_format=json.
//
//   taskset -c 14 build/bin/bench_startup          (SDL's offscreen driver unless one is set)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Result {
    double seconds = 0;
    double peakMB = 0;
    bool ok = false;
};

Result runOnce(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 01 /* O_WRONLY */, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Result r;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// Paired runs: each iteration starts the bare window and then the game, so both see the same
// machine; min, median and max of each, and the game against the bare window.
void BM_FirstFrame_VeskaAgainstBare(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto data = std::filesystem::temp_directory_path() / "veska-bench-startup";
    std::vector<std::string> bare = {BARE_WINDOW_BINARY};
    std::vector<std::string> game = {VESKA_BINARY, "--data-dir", data.string(), "--frames", "1"};
    std::vector<double> bareMs, gameMs, barePeak, gamePeak;
    for (auto _ : state) {
        Result b = runOnce(bare);
        Result g = runOnce(game);
        if (!b.ok || !g.ok) return state.SkipWithError(b.ok ? "the game failed" : "bare window failed");
        state.SetIterationTime(g.seconds);
        bareMs.push_back(b.seconds * 1e3);
        gameMs.push_back(g.seconds * 1e3);
        barePeak.push_back(b.peakMB);
        gamePeak.push_back(g.peakMB);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    for (auto [name, v] : {std::pair{"bare_ms", &bareMs}, std::pair{"veska_ms", &gameMs},
                           std::pair{"bare_peak_MB", &barePeak}, std::pair{"veska_peak_MB", &gamePeak}}) {
        state.counters[std::string(name) + "_min"] = percentile(*v, 0);
        state.counters[std::string(name) + "_median"] = percentile(*v, 0.5);
        state.counters[std::string(name) + "_max"] = percentile(*v, 1);
    }
    state.counters["times_bare"] = percentile(gameMs, 0.5) / percentile(bareMs, 0.5);
    state.counters["extra_peak_MB"] = percentile(gamePeak, 0.5) - percentile(barePeak, 0.5);
}
BENCHMARK(BM_FirstFrame_VeskaAgainstBare)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
