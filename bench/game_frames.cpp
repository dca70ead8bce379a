// Whole games on the table drawn by the GL renderer, frame by frame at 60 frames a second:
// the worst frame of each game (this thread's CPU from the end of one frame to the end of the
// next: the bot's taps, the update and the draw list with its submission, uploads included),
// up to and including the result popup's first frames (half a second after it is pushed: its
// fade, then the popup itself); and the draw calls per frame over the whole game, and apart on
// the table, in the fade to the result popup and on the popup. A survey over seeded games in
// both modes; each game starts cold, as the first game after launch does: an empty picture
// cache and a new GL context.
//
// BM_ScreenMemory walks main → mode → table → result → main with frames drawn and ended as a
// window ends them (the driver draws each one and lets go of what it kept for it), and reports
// the resident memory after each screen, with the allocator's heap in use and kept free and what
// the renderer holds on the GPU, once more ten seconds later, and after a second round main →
// table → result → main, which should end where the first did (run it on its own for a clean
// process). Like a window's, its game records none of the calls to its host.
//
//   build/bin/bench_game_frames                                   (SDL's offscreen GL driver)
//   build/bin/bench_game_frames --benchmark_filter=ScreenMemory

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "hosts/gl_window/large_page_heap.h"
#include "hosts/gl_window/offscreen_frame.h"
#include "game/app/globals.h"
#include "hosts/headless/headless_game.h"
#include "hosts/headless/sim_games.h"

namespace {

using namespace engine;
using namespace hostgl;

constexpr int kW = 1280, kH = 960;
constexpr double kFrame = 1.0 / 60;

std::unique_ptr<OffscreenFrame> openFrame() {
    reserveLargePageHeap();  // as the window's process does, before any other thread
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto made = OffscreenFrame::open(kW, kH, &error);
    if (!made) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    return made;
}

double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Game i of the survey is game i of `veska-sim games --seed 1`.
void BM_WholeGame_Gl(benchmark::State& state) {
    int mode = static_cast<int>(state.range(0));
    int games = static_cast<int>(state.range(1));
    std::vector<double> worst, callsAll;
    // Draw calls of the frames on the table, in the fade from it, and on the screen after it.
    enum Phase { kTable, kFade, kResult };
    std::vector<double> callsIn[3];
    double worstFirstFrames = 0;
    std::size_t maxCalls = 0, frames = 0;
    for (auto _ : state) {
        for (int g = 0; g < games; ++g) {
            TextureCache::shared().clear();
            auto frame = openFrame();
            if (!frame) return state.SkipWithError("no GL context");
            GlRenderer& gl = frame->renderer();
            headless::GameOptions o;
            o.mode = mode;
            o.seed = headless::GameSeed(1, g);
            o.frame = kFrame;
            o.resultSeconds = 0.5;
            double gameWorst = 0, last = 0;
            int stepIndex = 0;
            Scene* table = nullptr;
            o.afterStep = [&] {
                Director::shared().setRenderer(&gl);
                Director::shared().drawFrame();
                if (frames == 0) endLargePageStart();  // as the window does after its first frame
                double now = threadCpu();
                // The table's first frames build the screen and upload its pictures: they
                // belong to the move onto the table, reported on their own.
                double spent = now - last;
                if (stepIndex < 2)
                    worstFirstFrames = std::max(worstFirstFrames, spent);
                else
                    gameWorst = std::max(gameWorst, spent);
                FrameStats s = gl.lastFrame();
                callsAll.push_back(static_cast<double>(s.drawCalls));
                // (The table's own fade in counts as the table.)
                Director& d = Director::shared();
                const bool fading = d.isInTransition();
                if (!table && !fading) table = d.getRunningScene();
                Phase phase = !table || (!fading && d.getRunningScene() == table) ? kTable
                              : fading                                           ? kFade
                                                                                 : kResult;
                callsIn[phase].push_back(static_cast<double>(s.drawCalls));
                maxCalls = std::max(maxCalls, s.drawCalls);
                ++frames;
                ++stepIndex;
                last = threadCpu();
            };
            last = threadCpu();
            headless::GameOutcome out = headless::PlayOneGame(o);
            Director::shared().setRenderer(nullptr);
            if (out.winner == 0) return state.SkipWithError("a game did not finish");
            worst.push_back(gameWorst * 1e3);
        }
    }
    state.counters["worst_ms_min"] = percentile(worst, 0);
    state.counters["worst_ms_median"] = percentile(worst, 0.5);
    state.counters["worst_ms_max"] = percentile(worst, 1);
    state.counters["onto_table_ms"] = worstFirstFrames * 1e3;
    state.counters["calls_median"] = percentile(callsAll, 0.5);
    state.counters["calls_p95"] = percentile(callsAll, 0.95);
    state.counters["calls_max"] = static_cast<double>(maxCalls);
    const char* phaseName[] = {"table", "fade", "result"};
    for (int p = kTable; p <= kResult; ++p) {
        state.counters[std::string(phaseName[p]) + "_calls_median"] = percentile(callsIn[p], 0.5);
        state.counters[std::string(phaseName[p]) + "_calls_max"] = percentile(callsIn[p], 1);
    }
    state.counters["frames"] = static_cast<double>(frames);
}
// {mode, games}
BENCHMARK(BM_WholeGame_Gl)
    ->Args({1, 5})
    ->Args({2, 5})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Resident and peak memory from the kernel's view of this process, in MiB.
// heapUsed: what the allocator has handed out and not had back (its own mappings for large
// blocks included); heapFree: what it keeps from the system without handing it out.
struct Memory {
    double rss = 0, peak = 0, heapUsed = 0, heapFree = 0;
};
Memory memoryNow() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) m.rss = std::atof(line.c_str() + 6) / 1024.0;
        if (line.rfind("VmHWM:", 0) == 0) m.peak = std::atof(line.c_str() + 6) / 1024.0;
    }
    struct mallinfo2 heap = mallinfo2();
    m.heapUsed = static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
    m.heapFree = static_cast<double>(heap.fordblks) / (1 << 20);
    return m;
}

void BM_ScreenMemory(benchmark::State& state) {
    auto frame = openFrame();
    if (!frame) return state.SkipWithError("no GL context");
    GlRenderer& gl = frame->renderer();
    Memory base = memoryNow();
    for (auto _ : state) {
        headless::HeadlessGame game(false);
        game.setFrame(kW, kH);
        game.setSeed(7);
        game.start();
        Director::shared().setRenderer(&gl);
        auto show = [&](double seconds) {
            for (double t = 0; t < seconds; t += kFrame) {
                game.wait(kFrame, kFrame);
                game.drawFrame();
                frame->present();
                endLargePageStart();  // (as the window does after its first frame; once)
            }
        };
        auto visit = [&](const char* screen, const char* counter, double seconds) {
            if (screen && !game.showScreen(screen)) state.SkipWithError(screen);
            show(seconds);
            Memory m = memoryNow();
            state.counters[std::string(counter) + "_MiB"] = m.rss;
            state.counters[std::string(counter) + "_peak_MiB"] = m.peak;
            state.counters[std::string(counter) + "_heap_used_MiB"] = m.heapUsed;
            state.counters[std::string(counter) + "_heap_free_MiB"] = m.heapFree;
            GlRenderer::AtlasStats a = gl.atlasStats();
            state.counters[std::string(counter) + "_gpu_pages"] = static_cast<double>(a.pages);
            state.counters[std::string(counter) + "_gpu_own"] = static_cast<double>(a.ownTextures);
            state.counters[std::string(counter) + "_gpu_MiB"] = static_cast<double>(a.bytes) / (1 << 20);
        };
        visit(nullptr, "1_main", 1);
        MODENO = 1;
        visit("LevelScreen", "2_mode", 1);
        visit("PlayArea", "3_table", 20);
        visit("LevelComp", "4_result", 2);
        visit("MainScreen", "5_main", 2);
        visit(nullptr, "6_main_10s_later", 10);
        visit("PlayArea", "7_table_again", 20);
        visit("LevelComp", "8_result_again", 2);
        visit("MainScreen", "9_main_again", 2);
        visit(nullptr, "9_main_again_10s_later", 10);
        Director::shared().setRenderer(nullptr);
    }
    state.counters["0_gl_context_MiB"] = base.rss;
}
BENCHMARK(BM_ScreenMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
