// Rendering costs: the CPU time of a frame (update + building and submitting the draw list)
// for a busy 500-sprite table, the draw calls it takes, and how many sprites per second our
// batcher draws against SDL's own 2D renderer drawing the same list on the same GL driver.
//
//   SDL_VIDEODRIVER=offscreen build/bin/bench_render

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/render/gl/gl_renderer.h"
#include "hosts/gl_window/sdl_gl_window.h"
#include "engine/render/null_renderer.h"
#include "engine/ui/label.h"

namespace {

using namespace engine;
using namespace hostgl;

// Measures two workloads, a card table run by the shared Director and a flat list of rotated
// sprites. The table cases all go through frameCpu, which takes the renderer and a Gpu value
// saying how far to follow the frame. The sprite cases build the same seeded list and draw it once
// through our node tree and GlRenderer and once through SDL's calls, each frame ending in a
// one-pixel read. GL cases first call window(), which opens one hidden window for the whole
// process, and skip themselves if that failed.
constexpr int kW = 1280, kH = 960;

// Makes opaque noise, the same for the same seed. The new Texture starts with its creator's
// reference; the Ptr takes its own, and release() then gives up the first, which leaves the
// returned Ptr as the owner.
Ptr<Texture> picture(const std::string& name, int w, int h, std::uint32_t seed) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(rng());
        px[i + 1] = static_cast<std::uint8_t>(rng());
        px[i + 2] = static_cast<std::uint8_t>(rng());
        px[i + 3] = 255;
    }
    auto* t = new Texture(name, w, h, std::move(px));
    Ptr<Texture> p(t);
    t->release();
    return p;
}

// A table in the middle of a deal: a full-screen cloth, 52 card faces, four clipped player
// pictures with frames, labels, and cards flying to their seats. 500 sprites in all.
struct Table {
    std::vector<Ptr<Texture>> cards, avatars;
    Ptr<Texture> cloth = picture("cloth", 2048, 1536, 1), frame = picture("frame", 240, 240, 2);
    Ptr<Texture> back = picture("back", 180, 250, 3);

    // Seeds 10 to 61 for the faces and 80 to 83 for the players keep clear of each other and of 1
    // to 3 above, so no two pictures start from the same seed.
    Table() {
        for (int i = 0; i < 52; ++i)
            cards.push_back(picture("card" + std::to_string(i), 180, 250, 10u + i));
        for (int i = 0; i < 4; ++i) avatars.push_back(picture("avatar", 200, 200, 80u + i));
    }

    Scene* build() {
        Scene* scene = Scene::create();
        auto add = [&](Node* parent, const Ptr<Texture>& t, float x, float y) {
            Sprite* s = Sprite::create();
            s->setTexture(t.get());
            s->setPosition(x, y);
            parent->addChild(s);
            return s;
        };
        add(scene, cloth, 1024, 768);
        // The cloth is the first sprite and each seat adds three: stencil, player picture and
        // frame. That makes 1 + 4 * 3 = 13, so the card loop below adds 487 to reach 500.
        int sprites = 1;
        for (int seat = 0; seat < 4; ++seat) {
            Sprite* stencil = Sprite::create();
            stencil->setTexture(frame.get());
            // The 240 pixel frame picture shrinks to 204, just wider than the 200 pixel player
            // picture it clips.
            stencil->setScale(0.85f);
            ClippingNode* clip = ClippingNode::create(stencil);
            clip->setAlphaThreshold(0.5f);
            clip->setPosition(300.0f + 480 * seat, 1300);
            scene->addChild(clip);
            add(clip, avatars[static_cast<std::size_t>(seat)], 0, 0);
            add(scene, frame, 300.0f + 480 * seat, 1300);
            sprites += 3;
        }
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> x(100, 1948), y(100, 1100);
        for (; sprites < 500; ++sprites) {
            // Every third card shows the back and the others step through the faces, so neighbours
            // in drawing order seldom share a picture.
            bool faceDown = sprites % 3 == 0;
            Sprite* s = add(scene, faceDown ? back : cards[static_cast<std::size_t>(sprites % 52)],
                            x(rng), y(rng));
            // Angles run from -15 to 14 degrees; sprite 40 gets 10 - 15 = -5.
            s->setRotation(static_cast<float>(sprites % 30) - 15);
            // Of the cards, 97 (numbers 15, 20 and so on to 495) keep moving. Each goes out and
            // back in 0.8 seconds, so the table does not drift apart however many frames are
            // timed.
            if (sprites % 5 == 0)
                s->runAction(RepeatForever::create(Sequence::create(
                    {MoveBy::create(0.4f, {120, 40}), MoveBy::create(0.4f, {-120, -40})})));
        }
        return scene;
    }
};

// The static is set up on the first call and its result kept, even a null one, so a failed open is
// not tried again and callers must test for null before use.
std::unique_ptr<SdlGlWindow>& window() {
    static std::unique_ptr<SdlGlWindow> w = [] {
        // The last argument 0 leaves a driver already chosen in the environment in place.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GlWindowOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        // With vsync on, swaps could wait for the display's refresh.
        o.vsync = false;
        std::string error;
        auto made = SdlGlWindow::open(o, &error);
        if (!made) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return made;
    }();
    return w;
}

// Waits for the GPU so both sides pay for the drawing, not just for queueing it.
void readOnePixel() {
    // The function is looked up once, on the first call, so a GL window must already be open by
    // then. frameCpu keeps to this by not calling it for Gpu::None.
    static auto readPixels =
        reinterpret_cast<void (*)(int, int, int, int, unsigned, unsigned, void*)>(
            SDL_GL_GetProcAddress("glReadPixels"));
    unsigned char px[4];
    readPixels(0, 0, 1, 1, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, px);
}

// None touches neither the window nor GL, so the null renderer's case runs even where no context
// can be opened.
enum class Gpu { None, Present, Wait };

// present: swap after each frame, outside the timing; wait: also time waiting for the GPU.
void frameCpu(benchmark::State& state, Renderer& renderer, Gpu gpu) {
    // The Director is shared by the whole process, so it is reset before use and again at the end,
    // and no scene passes from one benchmark to the next.
    Director& d = Director::shared();
    d.reset();
    d.setFrameSize({kW, kH});
    d.setRenderer(&renderer);
    // Declared here so that its pictures outlive the scene: the reset at the end of the function
    // comes before this local is destroyed.
    Table table;
    d.runWithScene(table.build());
    d.advance(1.0 / 60);
    d.drawFrame();  // uploads happen here, before timing
    for (auto _ : state) {
        d.advance(1.0 / 60);
        d.drawFrame();
        if (gpu == Gpu::Wait) readOnePixel();
        // Wait swaps as well as Present; its pixel read above is timed, while the swap is not in
        // either case.
        if (gpu != Gpu::None) {
            state.PauseTiming();
            window()->swap();
            state.ResumeTiming();
        }
    }
    if (gpu != Gpu::None) readOnePixel();  // leave no queued frames to the next benchmark
    FrameStats s = renderer.lastFrame();
    state.counters["quads"] = static_cast<double>(s.quads);
    state.counters["draw_calls"] = static_cast<double>(s.drawCalls);
    state.counters["clips"] = static_cast<double>(s.clips);
    // The renderer belongs to the caller and dies soon after this returns, so the Director must
    // not keep the pointer.
    d.setRenderer(nullptr);
    d.reset();
}

void BM_TableFrame_NullRenderer(benchmark::State& state) {
    NullRenderer renderer;
    frameCpu(state, renderer, Gpu::None);
}
BENCHMARK(BM_TableFrame_NullRenderer)->Unit(benchmark::kMicrosecond);

void BM_TableFrame_GlSubmit(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no GL context");
    std::string error;
    // Each run makes its own renderer, so uploads start afresh and fall in frameCpu's untimed
    // first frame.
    auto renderer = GlRenderer::create(&SdlGlWindow::lookup, &error);
    renderer->setViewport(kW, kH);
    frameCpu(state, *renderer, Gpu::Present);
    state.counters["atlas_pages"] = static_cast<double>(renderer->atlasStats().pages);
}
BENCHMARK(BM_TableFrame_GlSubmit)->Unit(benchmark::kMicrosecond);

// The same frame until the GPU (here the software rasteriser) has drawn it.
void BM_TableFrame_GlDrawn(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no GL context");
    std::string error;
    auto renderer = GlRenderer::create(&SdlGlWindow::lookup, &error);
    renderer->setViewport(kW, kH);
    frameCpu(state, *renderer, Gpu::Wait);
}
BENCHMARK(BM_TableFrame_GlDrawn)->Unit(benchmark::kMicrosecond);

// --- Our batcher against SDL_Renderer ------------------------------------------------------

struct SpriteList {
    struct Item {
        float x, y, angle;
        int picture;
    };
    std::vector<Item> items;
    std::vector<Ptr<Texture>> pictures;
    // The fixed seed gives both contestants the same list for the same n. With 16 pictures picked
    // at random, a sprite differs from the one before 15 times in 16, about 468 changes in a list
    // of 500, which is hard on a batcher that must break at each change of texture.
    explicit SpriteList(int n) {
        for (int i = 0; i < 16; ++i)
            pictures.push_back(picture("s" + std::to_string(i), 64, 64, 200u + i));
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> x(0, kW), y(0, kH), a(0, 360);
        for (int i = 0; i < n; ++i)
            items.push_back({x(rng), y(rng), a(rng), static_cast<int>(rng() % 16)});
    }
};

void BM_Sprites_OurBatcher(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no GL context");
    auto n = static_cast<int>(state.range(0));
    SpriteList list(n);
    std::string error;
    auto renderer = GlRenderer::create(&SdlGlWindow::lookup, &error);
    renderer->setViewport(kW, kH);
    Node* root = Node::create();
    // The created node is held only by the autorelease pool, so this reference keeps the tree
    // through the loop. The release and the drain after the loop undo it; no Director frame runs
    // here to empty the pool.
    root->retain();
    std::vector<Sprite*> sprites;
    for (const auto& item : list.items) {
        Sprite* s = Sprite::create();
        s->setTexture(list.pictures[static_cast<std::size_t>(item.picture)].get());
        s->setPosition(item.x, item.y);
        s->setRotation(item.angle);
        root->addChild(s);
        sprites.push_back(s);
    }
    RenderQueue queue;
    for (auto _ : state) {
        // Without the clear, each frame would add its sprites to those of the frames before. The
        // walk over the tree is timed too, so this side pays for building its draw list.
        queue.clear();
        root->visit(queue, Affine::identity());
        renderer->render(queue, {kW, kH});
        readOnePixel();
    }
    // The rate divides the total by the elapsed time, which UseRealTime makes wall time: 5000
    // sprites over 200 iterations in 2 seconds is 500000 per second. Wall time also counts the
    // wait for the drawing to finish.
    state.counters["sprites_per_s"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = static_cast<double>(renderer->lastFrame().drawCalls);
    root->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_Sprites_OurBatcher)->Arg(500)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Sprites_SdlRenderer(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no GL context");
    auto n = static_cast<int>(state.range(0));
    SpriteList list(n);
    // SDL's GLES2 back end on the same driver; it batches by texture on its own.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // Asking for a driver by name makes SDL turn batching off unless this hint asks for it. Both
    // hints are read when the renderer is created, so they must be set before that.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window* w = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        SDL_DestroyWindow(w);
        return state.SkipWithError(SDL_GetError());
    }
    std::vector<SDL_Texture*> textures;
    for (const auto& p : list.pictures) {
        // On a little-endian machine this format lies in memory as R, G, B, A, the byte order
        // picture() writes. The row length is 64 * 4 = 256 bytes.
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                           p->width(), p->height());
        SDL_UpdateTexture(t, nullptr, p->pixels().data(), p->width() * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const auto& item : list.items) {
            // Items hold centres while SDL wants the top left corner, so half of 64 comes off: a
            // centre at (100, 50) gives (68, 18). The null centre below turns the sprite about the
            // middle of that rectangle.
            SDL_FRect dst{item.x - 32, item.y - 32, 64, 64};
            SDL_RenderCopyExF(r, textures[static_cast<std::size_t>(item.picture)], nullptr, &dst,
                              item.angle, nullptr, SDL_FLIP_NONE);
        }
        // Sends the draws that batching has queued; the read of one pixel then waits for them, as
        // readOnePixel does for our side.
        SDL_RenderFlush(r);
        Uint32 px;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ABGR8888, &px, 4);
    }
    state.counters["sprites_per_s"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    // Textures go first, because destroying the renderer frees those it still has and would leave
    // these pointers dangling.
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
}
BENCHMARK(BM_Sprites_SdlRenderer)
    ->Arg(500)
    ->Arg(5000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
