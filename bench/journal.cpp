// The game journal: its size per game and the time a replay takes (a resume replays the same way,
// invisibly at full speed). Whole games in both modes are played once by the journal tests' bot
// and recorded; each iteration replays one of them through the real table screen.
//
//   build/bin/bench_journal
//
// Counters: journal_bytes (mean size of a whole game's journal), records (mean lines after the
// header); the time per iteration is one replay.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
#include "game/app/settings_keys.h"
#include "tests/journal/journal_bot.h"

namespace {

namespace fs = std::filesystem;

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
        {
            engine::SettingsStore store((dir / "settings.veska").string());
            store.setBool(key::FIRSTTIME, true);
            store.setString(key::PLAYERNAME, "Guest");
            store.setInt(key::TOTALCOINS, 2000);
            store.setBool(key::ISTUTORIAL, true);
            store.setBool(key::ISRATEACTIVE, true);
            store.flush();
        }
        headless::HeadlessGame g;
        GameJournal::Shared().SetSync(false);
        g.setStorePath((dir / "settings.veska").string());
        g.setSeed(static_cast<std::uint64_t>(seed));
        g.host().online = true;
        journal_test::Plan plan;
        plan.seed = static_cast<std::uint64_t>(seed);
        plan.mode = mode;
        g.start();
        journal_test::WaitExact(1.0);
        if (!journal_test::OpenTable(g, mode)) continue;
        for (int step = 0; journal_test::RunningTable() && step < 20000; ++step)
            journal_test::Step(g, plan);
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

}  // namespace

BENCHMARK_MAIN();
