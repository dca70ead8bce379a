// Whole games through the bare game state: the deal, then every seat by the fixed computer rules
// through rules::Step until the game is decided. This is the unit of work of the computer
// levels' search and of `veska-sim duel`, so its rate bounds how far they can look.
//   build/bin/bench_game_state --benchmark_filter=WholeGame

#include <benchmark/benchmark.h>

#include "engine/random/random.h"
#include "game/rules/game_state.h"

namespace {

int PlayWholeGame(int mode, std::uint64_t seed) {
    engine::Random rng(seed);
    GameState s;
    rules::StartGame(s, mode, rng);
    if (mode == 1 && s.SJCardNo == 0) rules::Step(s, rules::Move::hide(1, rng.uniformInt(1, 13)));
    while (s.Winner == 0)
        if (!rules::PlayComputerTurn(s, rng).applied) return 0;
    return s.Winner;
}

void BM_WholeGame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::uint64_t seed = 1;
    int wins = 0;
    for (auto _ : state) wins += PlayWholeGame(mode, seed++);
    benchmark::DoNotOptimize(wins);
    state.SetItemsProcessed(state.iterations());  // items/s = whole games per second
}
BENCHMARK(BM_WholeGame)->Arg(1)->Arg(2)->ArgName("mode");

// Only the play, from a dealt game copied in: what a search pays per rollout.
void BM_PlayOutFromDeal(benchmark::State& state) {
    engine::Random rng(7);
    GameState dealt;
    rules::StartGame(dealt, 1, rng);
    if (dealt.SJCardNo == 0) rules::Step(dealt, rules::Move::hide(1, 1));
    for (auto _ : state) {
        GameState s = dealt;
        while (s.Winner == 0) rules::PlayComputerTurn(s, rng);
        benchmark::DoNotOptimize(s.Winner);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayOutFromDeal);

}  // namespace

BENCHMARK_MAIN();
