// Every frame of seeded whole games drawn by the GL renderer, one line each: the mode, the
// game, the frame, where it is (table, fade to the result popup, result), a hash of its pixels
// and its draw calls. Two builds whose lines agree but for the calls draw every one of those
// frames byte for byte the same. The games and frames are bench_game_frames': game i of a mode
// is game i of `veska-sim games --seed 1`, at 60 frames a second, each game on a new GL context
// with an empty picture cache.
//
//   build/bin/frame_prints [GAMES [RESULT_SECONDS [MODE]]] > prints.txt   (2, 1.0, both modes)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "hosts/gl_window/offscreen_frame.h"
#include "hosts/headless/sim_games.h"

namespace {

using namespace engine;

std::uint64_t hashPixels(const std::vector<std::uint8_t>& px) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ px.size();
    std::size_t i = 0;
    for (; i + 8 <= px.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, &px[i], 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    for (; i < px.size(); ++i) h = (h ^ px[i]) * 0x100000001b3ull;
    return h;
}

// False when the game cannot be drawn or does not finish.
bool printGame(int mode, int game, double resultSeconds) {
    TextureCache::shared().clear();
    std::string error;
    auto frame = hostgl::OffscreenFrame::open(1280, 960, &error);
    if (!frame) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return false;
    }
    headless::GameOptions o;
    o.mode = mode;
    o.seed = headless::GameSeed(1, game);
    o.frame = 1.0 / 60;
    o.resultSeconds = resultSeconds;
    int index = 0;
    Scene* table = nullptr;
    o.afterStep = [&] {
        Director& d = Director::shared();
        d.setRenderer(&frame->renderer());
        d.drawFrame();
        const bool fading = d.isInTransition();
        if (!table && !fading) table = d.getRunningScene();
        const char* where = !table || (!fading && d.getRunningScene() == table) ? "table"
                            : fading                                           ? "fade"
                                                                               : "result";
        std::printf("%d %d %d %s %016llx calls %zu\n", mode, game, index++, where,
                    static_cast<unsigned long long>(hashPixels(frame->image().rgba)),
                    frame->renderer().lastFrame().drawCalls);
    };
    headless::GameOutcome out = headless::PlayOneGame(o);
    Director::shared().setRenderer(nullptr);
    if (out.winner == 0) {
        std::fprintf(stderr, "game %d of mode %d did not finish\n", game, mode);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 2;
    const double resultSeconds = argc > 2 ? std::atof(argv[2]) : 1.0;
    const int onlyMode = argc > 3 ? std::atoi(argv[3]) : 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (int mode = 1; mode <= 2; ++mode) {
        if (onlyMode != 0 && mode != onlyMode) continue;
        for (int g = 0; g < games; ++g)
            if (!printGame(mode, g, resultSeconds)) return 1;
    }
    return 0;
}
