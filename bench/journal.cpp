// The game journal: its size per game and the time a replay takes (a resume replays the same way,
// invisibly at full speed). Whole games in both modes are played once by the journal tests' bot
// and recorded; each iteration replays one of them through the real table screen.
//
// BM_ResultPopupFrame: the step that builds the result popup, which stores the game's outcome,
// in whole games played by the same bot with the store and the journal on disk and synced as a
// player's are (in the system's temporary folder, or $VESKA_BENCH_DATA_DIR): its wall time and
// this thread's CPU time; and the wall time of the popup's Next, whose mode screen saves the
// store again at once, so it waits for whatever of the outcome's saves is still under way (a
// player takes a second or more to tap it; the bot taps it after 1.5 s of game time).
//
//   build/bin/bench_journal
//   taskset -c 5-6 build/bin/bench_journal --benchmark_filter=ResultPopupFrame
//
// Counters: journal_bytes (mean size of a whole game's journal), records (mean lines after the
// header); the time per iteration is one replay. popup_wall_ms_* and popup_cpu_ms_* (min,
// median and max over the games), next_wall_ms_median.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
#include "game/app/settings_keys.h"
#include "tests/journal/journal_bot.h"

namespace {

namespace fs = std::filesystem;

// The store a game here starts from: a player past the first start and the tutorial offer, with
// 2000 coins.
void WriteReturningPlayer(const std::string& path) {
    engine::SettingsStore store(path);
    store.setBool(key::FIRSTTIME, true);
    store.setString(key::PLAYERNAME, "Guest");
    store.setInt(key::TOTALCOINS, 2000);
    store.setBool(key::ISTUTORIAL, true);
    store.setBool(key::ISRATEACTIVE, true);
    store.flush();
}

journal_test::Plan PlanFor(int seed, int mode) {
    journal_test::Plan plan;
    plan.seed = static_cast<std::uint64_t>(seed);
    plan.mode = mode;
    return plan;
}

// Starts the game on the store at `path` with the plan's seed, online, and opens its table.
bool StartAtTable(headless::HeadlessGame& g, const std::string& path,
                  const journal_test::Plan& plan) {
    g.setStorePath(path);
    g.setSeed(plan.seed);
    g.host().online = true;
    g.start();
    journal_test::WaitExact(1.0);
    return journal_test::OpenTable(g, plan.mode);
}

struct Recorded {
    std::vector<std::string> paths;
    double bytes = 0, records = 0;
};

// One whole game per seed, recorded as a player would leave it.
Recorded Record(int mode) {
    Recorded r;
    const fs::path root = fs::temp_directory_path() / ("veska-bench-journal-" + std::to_string(mode));
    fs::remove_all(root);
    for (int seed = 1; seed <= 20; ++seed) {
        const fs::path dir = root / std::to_string(seed);
        fs::create_directories(dir);
        WriteReturningPlayer((dir / "settings.veska").string());
        headless::HeadlessGame g;
        GameJournal::Shared().SetSync(false);
        const journal_test::Plan plan = PlanFor(seed, mode);
        if (!StartAtTable(g, (dir / "settings.veska").string(), plan)) continue;
        for (int step = 0; journal_test::RunningTable() && step < 20000; ++step)
            journal_test::Step(g, plan);
        engine::SettingsStore::shared().waitForSave();  // the journal is filed after it
        const std::string path = (dir / "journals" / "game-000001.journal").string();
        const journal::Contents c = journal::ReadFile(path);
        if (!c.ok) continue;
        r.paths.push_back(path);
        r.bytes += static_cast<double>(fs::file_size(path));
        r.records += static_cast<double>(c.records.size());
    }
    if (!r.paths.empty()) {
        r.bytes /= static_cast<double>(r.paths.size());
        r.records /= static_cast<double>(r.paths.size());
    }
    return r;
}

void BM_ReplayWholeGame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    static Recorded recorded[3];
    if (recorded[mode].paths.empty()) recorded[mode] = Record(mode);
    const Recorded& r = recorded[mode];
    if (r.paths.empty()) return state.SkipWithError("no game was recorded");
    std::size_t next = 0;
    for (auto _ : state) {
        headless::HeadlessGame g;
        engine::SettingsStore::shared().clear();
        GameJournal& j = GameJournal::Shared();
        j.SetFolder("");
        std::string error;
        if (!j.Watch(r.paths[next++ % r.paths.size()], true, &error))
            return state.SkipWithError(("the replay diverged: " + error).c_str());
    }
    state.counters["journal_bytes"] = r.bytes;
    state.counters["records"] = r.records;
}
BENCHMARK(BM_ReplayWholeGame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Wall() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_ResultPopupFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int games = static_cast<int>(state.range(1));
    const char* chosen = std::getenv("VESKA_BENCH_DATA_DIR");
    const fs::path root = fs::path(chosen ? chosen : fs::temp_directory_path().string()) /
                          ("veska-bench-popup-" + std::to_string(mode));
    std::vector<double> wall, cpu, nextScreen;
    for (auto _ : state) {
        for (int seed = 1; seed <= games; ++seed) {
            fs::remove_all(root);
            fs::create_directories(root);
            const std::string store = (root / "settings.veska").string();
            WriteReturningPlayer(store);
            headless::HeadlessGame g;
            const journal_test::Plan plan = PlanFor(seed, mode);
            if (!StartAtTable(g, store, plan)) return state.SkipWithError("no table");
            engine::SettingsStore& s = engine::SettingsStore::shared();
            for (int step = 0; journal_test::RunningTable() && step < 20000; ++step) {
                const int played = s.getInt(key::GAMEPLAYED);
                const double w0 = Wall(), c0 = ThreadCpu();
                journal_test::Step(g, plan);
                if (s.getInt(key::GAMEPLAYED) != played) {  // this step built the popup
                    wall.push_back((Wall() - w0) * 1e3);
                    cpu.push_back((ThreadCpu() - c0) * 1e3);
                }
            }
            // The popup's Next, as soon as it takes a tap: the mode screen.
            journal_test::WaitExact(1.5);
            engine::Node* next = g.findByText("Next");
            if (!next) return state.SkipWithError("no Next on the result popup");
            const double w0 = Wall();
            journal_test::Tap(headless::HeadlessGame::screenCentre(next));
            journal_test::WaitExact(0.5);
            nextScreen.push_back((Wall() - w0) * 1e3);
        }
    }
    fs::remove_all(root);
    if (wall.empty()) return state.SkipWithError("no game reached its result");
    state.counters["popup_wall_ms_min"] = Percentile(wall, 0);
    state.counters["popup_wall_ms_median"] = Percentile(wall, 0.5);
    state.counters["popup_wall_ms_max"] = Percentile(wall, 1);
    state.counters["popup_cpu_ms_min"] = Percentile(cpu, 0);
    state.counters["popup_cpu_ms_median"] = Percentile(cpu, 0.5);
    state.counters["popup_cpu_ms_max"] = Percentile(cpu, 1);
    state.counters["next_wall_ms_median"] = Percentile(nextScreen, 0.5);
}
// {mode, games}
BENCHMARK(BM_ResultPopupFrame)
    ->Args({1, 10})
    ->Args({2, 10})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
