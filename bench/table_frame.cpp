// The real table screen in the middle of the deal, drawn by the GL renderer: CPU time of a
// frame (update + building and submitting the draw list) and its draw calls, against the same
// frames with the counting null renderer.
//
//   build/bin/bench_table_frame      (SDL's offscreen driver; no display needed)

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/render/gl/offscreen_frame.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;

constexpr int kW = 1280, kH = 960;
constexpr int kFrames = 30;  // half a second of the deal per measured stretch

OffscreenFrame* frame() {
    static std::unique_ptr<OffscreenFrame> f = [] {
        std::string error;
        auto made = OffscreenFrame::open(kW, kH, &error);
        if (!made) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return made;
    }();
    return f.get();
}

// From start-up to the table, through the tutorial offer, the main screen and the stake
// selection, then a second and a half into the deal.
bool toTheDeal(headless::HeadlessGame& game, std::string* why) {
    game.setFrame(kW, kH);
    game.setSeed(11);
    game.start();
    game.wait(1.5);
    auto tap = [&](Node* n, const char* what) {
        if (!n) {
            *why = std::string("no ") + what + " on screen";
            return false;
        }
        game.tap(headless::HeadlessGame::screenCentre(n));
        return true;
    };
    if (!tap(game.findByText("Skip"), "\"Skip\"")) return false;
    game.wait(1);
    if (!tap(game.findByFile("MS_DSBtn1.png"), "Play button")) return false;
    game.wait(1);
    if (!tap(game.findByFile("MS_LS_Play.png"), "stake Play button")) return false;
    game.wait(1.5);
    return true;
}

void tableFrames(benchmark::State& state, bool gl) {
    if (gl && !frame()) return state.SkipWithError("no GL context");
    Renderer* renderer = nullptr;
    double cpu = 0, wall = 0;
    auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<headless::HeadlessGame>();
        std::string why;
        if (!toTheDeal(*game, &why)) {
            state.ResumeTiming();
            return state.SkipWithError(why.c_str());
        }
        renderer = gl ? static_cast<Renderer*>(&frame()->renderer()) : &game->renderer();
        Director::shared().setRenderer(renderer);
        game->drawFrame();  // pictures reach the GPU here, as on the screen's first frame
        state.ResumeTiming();
        double cpu0 = threadCpu();
        auto wall0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            game->wait(1.0 / 60);
            game->drawFrame();
        }
        cpu += threadCpu() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.PauseTiming();
        state.counters["draw_calls"] = static_cast<double>(renderer->lastFrame().drawCalls);
        state.counters["quads"] = static_cast<double>(renderer->lastFrame().quads);
        Director::shared().setRenderer(nullptr);
        game.reset();
        state.ResumeTiming();
    }
    // Per frame: this thread's CPU (update + draw list + submission) and the wall clock (which
    // with a software GL driver also waits for its rasteriser threads).
    double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["cpu_us_per_frame"] = cpu / frames * 1e6;
    state.counters["wall_us_per_frame"] = wall / frames * 1e6;
}

void BM_TableMidDeal_Gl(benchmark::State& state) {
    tableFrames(state, true);
}
BENCHMARK(BM_TableMidDeal_Gl)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_TableMidDeal_Null(benchmark::State& state) {
    tableFrames(state, false);
}
BENCHMARK(BM_TableMidDeal_Null)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
