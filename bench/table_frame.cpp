// The real table screen with the cards dealt, waiting for the player's card: the cost of one
// frame (time stepped by 1/60 s, then the draw list built and handed to the renderer) with the
// counting null renderer, and, where the GL renderer is built, the same frames drawn by it.
//
//   build/bin/bench_table_frame      (GL through SDL's offscreen driver; no display needed)

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/director.h"
#ifdef VESKA_BENCH_GL
#include "hosts/gl_window/offscreen_frame.h"
#endif
#include "engine/core/scene.h"
#include "game/app/globals.h"
#include "game/game/play_area.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;
using namespace hostgl;

constexpr int kW = 1280, kH = 960;
constexpr int kFrames = 30;  // half a second at rest per measured stretch

#ifdef VESKA_BENCH_GL
OffscreenFrame* frame() {
    static std::unique_ptr<OffscreenFrame> f = [] {
        std::string error;
        auto made = OffscreenFrame::open(kW, kH, &error);
        if (!made) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return made;
    }();
    return f.get();
}
#endif

PlayArea* runningTable() {
    Scene* s = Director::shared().getRunningScene();
    if (!s) return nullptr;
    for (Node* n : s->getChildren())
        if (auto* t = dynamic_cast<PlayArea*>(n)) return t;
    return nullptr;
}

// Start-up, then the table on its own until every hand is dealt and the player is asked for a
// card (a re-deal offer on the way is declined).
bool toTheDealtTable(headless::HeadlessGame& game, std::string* why) {
    game.setFrame(kW, kH);
    game.setSeed(11);
    game.host().videoReady = false;
    game.start();
    MODENO = 1;
    if (!game.showScreen("PlayArea")) {
        *why = "no table screen";
        return false;
    }
    for (double t = 0; t < 60; t += 0.25) {
        PlayArea* table = runningTable();
        if (!table) break;
        auto waiting = table->WaitingFor();
        if (waiting == PlayArea::Waiting::RedealOffer) game.tap(table->RedealCancelPoint());
        if (waiting == PlayArea::Waiting::CardTap || waiting == PlayArea::Waiting::HideTap ||
            waiting == PlayArea::Waiting::DeclareTap)
            return true;
        game.wait(0.25);
    }
    *why = "the deal did not finish";
    return false;
}

void tableFrames(benchmark::State& state, bool gl) {
#ifndef VESKA_BENCH_GL
    if (gl) return state.SkipWithError("built without the GL renderer");
#else
    if (gl && !frame()) return state.SkipWithError("no GL context");
#endif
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
        if (!toTheDealtTable(*game, &why)) {
            state.ResumeTiming();
            return state.SkipWithError(why.c_str());
        }
#ifdef VESKA_BENCH_GL
        renderer = gl ? static_cast<Renderer*>(&frame()->renderer()) : &game->renderer();
#else
        renderer = &game->renderer();
#endif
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

void BM_TableDealt_Gl(benchmark::State& state) {
    tableFrames(state, true);
}
BENCHMARK(BM_TableDealt_Gl)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_TableDealt_Null(benchmark::State& state) {
    tableFrames(state, false);
}
BENCHMARK(BM_TableDealt_Null)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
