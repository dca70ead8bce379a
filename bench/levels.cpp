// The decision time of each computer level, over the positions of whole games by the fixed
// rules (every decision of 20 games per mode, in turn). The levels' goals are stated per
// decision on one core: Expert mean <= 5 ms and p99 <= 20 ms, Hard p99 <= 5 ms; `veska-sim duel`
// prints the mean, p99 and maximum of the decisions of real duels.
//   build/bin/bench_levels

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/random/random.h"
#include "game/rules/game_state.h"
#include "game/rules/levels.h"

namespace {

const std::vector<GameState>& Positions(int mode) {
    static std::vector<GameState> byMode[3];
    std::vector<GameState>& out = byMode[mode];
    if (!out.empty()) return out;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random rng(seed);
        GameState s;
        rules::StartGame(s, mode, rng);
        if (mode == 1 && s.SJCardNo == 0)
            rules::Step(s, rules::Move::hide(1, rng.uniformInt(1, 13)));
        while (s.Winner == 0) {
            out.push_back(s);
            if (!rules::PlayComputerTurn(s, rng).applied) break;
        }
    }
    return out;
}

void BM_Decision(benchmark::State& state) {
    const auto level = static_cast<rules::Level>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    const std::vector<GameState>& positions = Positions(mode);
    engine::Random rng(3);
    std::size_t i = 0;
    for (auto _ : state) {
        GameState s = positions[i++ % positions.size()];
        benchmark::DoNotOptimize(rules::DecideAtLevel(s, level, rng));
    }
    state.SetItemsProcessed(state.iterations());  // decisions per second
}
BENCHMARK(BM_Decision)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->ArgNames({"level", "mode"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
