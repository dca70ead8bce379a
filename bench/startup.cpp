// Time from process start until the first frame is presented (the program exits right after
// it), and the peak memory of that process: the game's window against a bare SDL2 + GL window
// on the same machine, the floor no windowed program goes below.
//
//   SDL_VIDEODRIVER=offscreen build/bin/bench_startup      (or under xvfb-run)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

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

void measure(benchmark::State& state, const std::vector<std::string>& argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double peak = 0;
    for (auto _ : state) {
        Result r = runOnce(argv);
        if (!r.ok) return state.SkipWithError(("failed: " + argv[0]).c_str());
        state.SetIterationTime(r.seconds);
        peak = std::max(peak, r.peakMB);
    }
    state.counters["peak_MB"] = peak;
}

void BM_FirstFrame_BareWindow(benchmark::State& state) {
    measure(state, {BARE_WINDOW_BINARY});
}
BENCHMARK(BM_FirstFrame_BareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_FirstFrame_Veska(benchmark::State& state) {
    auto data = std::filesystem::temp_directory_path() / "veska-bench-startup";
    measure(state, {VESKA_BINARY, "--data-dir", data.string(), "--frames", "1"});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_FirstFrame_Veska)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
