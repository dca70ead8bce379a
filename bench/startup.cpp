// Time from process start until the first frame is presented (the program exits right after
// it), the CPU time that took, and the peak memory of that process: the game's window against
// a bare SDL2 + GL window on the same machine, the floor no windowed program goes below.
// Counters carry the min, median and max of each; the counter output is one line, so read it
// with --benchmark_counters_tabular=true or --benchmark_format=json. The CPU time is the
// steadier figure where other work shares the machine.
//
//   taskset -c 14 build/bin/bench_startup          (SDL's offscreen driver unless one is set)
//
// With VESKA_STARTUP_REFERENCE naming another build's veska (it finds its own pictures beside
// it), that one starts in turn with the two, on a data folder of its own: "ref_" counters.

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
    double cpuSeconds = 0;  // user and system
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
        auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
        };
        r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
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

// Paired runs: each iteration starts the bare window and then the game (and the reference),
// so all see the same machine; min, median and max of each, and the game against the bare
// window. The first iteration is a new player's start, the others a returning player's.
void BM_FirstFrame_VeskaAgainstBare(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto folder = std::filesystem::temp_directory_path();
    const std::string data = (folder / "veska-bench-startup").string();
    const std::string refData = (folder / "veska-bench-startup-reference").string();
    std::error_code ec;
    for (const auto& d : {data, refData}) std::filesystem::remove_all(d, ec);
    const char* reference = std::getenv("VESKA_STARTUP_REFERENCE");
    const bool withReference = reference && *reference;

    struct Series {
        const char* name;
        std::vector<std::string> argv;
        std::vector<double> ms, cpuMs, peakMB;
    };
    std::vector<Series> series = {
        {"bare", {BARE_WINDOW_BINARY}, {}, {}, {}},
        {"veska", {VESKA_BINARY, "--data-dir", data, "--frames", "1"}, {}, {}, {}},
    };
    if (withReference)
        series.push_back({"ref", {reference, "--data-dir", refData, "--frames", "1"}, {}, {}, {}});
    for (auto _ : state) {
        for (Series& s : series) {
            Result r = runOnce(s.argv);
            if (!r.ok) return state.SkipWithError((std::string(s.name) + " failed").c_str());
            if (&s == &series[1]) state.SetIterationTime(r.seconds);
            s.ms.push_back(r.seconds * 1e3);
            s.cpuMs.push_back(r.cpuSeconds * 1e3);
            s.peakMB.push_back(r.peakMB);
        }
    }
    for (const auto& d : {data, refData}) std::filesystem::remove_all(d, ec);
    for (Series& s : series) {
        for (auto [what, v] : {std::pair{"_ms", &s.ms}, std::pair{"_cpu_ms", &s.cpuMs},
                               std::pair{"_peak_MB", &s.peakMB}}) {
            const std::string name = s.name + std::string(what);
            state.counters[name + "_min"] = percentile(*v, 0);
            state.counters[name + "_median"] = percentile(*v, 0.5);
            state.counters[name + "_max"] = percentile(*v, 1);
        }
    }
    const Series &bare = series[0], &game = series[1];
    state.counters["times_bare"] = percentile(game.ms, 0.5) / percentile(bare.ms, 0.5);
    state.counters["times_bare_cpu"] = percentile(game.cpuMs, 0.5) / percentile(bare.cpuMs, 0.5);
    state.counters["extra_peak_MB"] = percentile(game.peakMB, 0.5) - percentile(bare.peakMB, 0.5);
    if (withReference) {
        const Series& ref = series[2];
        state.counters["ref_times_bare"] = percentile(ref.ms, 0.5) / percentile(bare.ms, 0.5);
        state.counters["ref_times_bare_cpu"] =
            percentile(ref.cpuMs, 0.5) / percentile(bare.cpuMs, 0.5);
    }
}
BENCHMARK(BM_FirstFrame_VeskaAgainstBare)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
