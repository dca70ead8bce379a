// The engine core's hot paths: one frame of a busy scene (update, actions, building the draw
// list) and dispatching a touch over many listeners.

#include <benchmark/benchmark.h>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/render/null_renderer.h"

using namespace engine;

namespace {

// 500 sprites in a few layers, 200 of them running looping actions.
Scene* buildBusyScene() {
    // The Director is shared between benchmarks, so the scene starts from a reset one.
    Director& d = Director::shared();
    d.reset();
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    auto* white = TextureCache::shared().white();
    int made = 0;
    for (int layer = 0; layer < 5; ++layer) {
        Layer* l = Layer::create();
        scene->addChild(l, layer);
        for (int i = 0; i < 100; ++i, ++made) {
            Sprite* s = Sprite::create();
            s->setTexture(white);
            s->setContentSize({180, 250});
            // The scatter comes from i alone, so it is the same in every run and every layer.
            s->setPosition(static_cast<float>((i * 37) % 2048), static_cast<float>((i * 53) % 1536));
            s->setRotation(static_cast<float>(i % 360));
            l->addChild(s, i % 7);
            // Two of every five sprites move, which makes 200 of 500.
            if (made % 5 < 2) {
                // A round lasts 1.7 seconds and undoes its own move and fade, so sprites do not
                // drift away however many frames are timed.
                s->runAction(RepeatForever::create(Sequence::create(
                    {MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.3f, 90),
                     MoveBy::create(0.5f, {-10, 0}), FadeTo::create(0.2f, 128),
                     FadeTo::create(0.2f, 255)})));
            }
        }
    }
    // A step of zero time keeps first-step work out of the timed loop.
    d.advance(0);
    return scene;
}

// Times one 1/60 second step plus drawing into a NullRenderer, without a real graphics back end.
void BM_FrameOf500NodesWith200Actions(benchmark::State& state) {
    buildBusyScene();
    NullRenderer renderer;
    Director::shared().setRenderer(&renderer);
    for (auto _ : state) {
        Director::shared().advance(1.0 / 60);
        Director::shared().drawFrame();
        benchmark::DoNotOptimize(renderer.lastFrame().quads);
    }
    // The counters are read before the reset, while the scene still exists.
    state.counters["actions"] = static_cast<double>(Director::shared().actions().runningActionCount());
    state.counters["quads"] = static_cast<double>(renderer.lastFrame().quads);
    // The renderer is a local object, so the shared Director must let go of it before this
    // function returns.
    Director::shared().setRenderer(nullptr);
    Director::shared().reset();
}
BENCHMARK(BM_FrameOf500NodesWith200Actions)->Unit(benchmark::kMicrosecond);

void BM_TouchDispatchOver200Listeners(benchmark::State& state) {
    Director& d = Director::shared();
    d.reset();
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        Node* n = Node::create();
        n->setContentSize({50, 50});
        n->setPosition(static_cast<float>((i * 97) % 2000), static_cast<float>((i * 61) % 1500));
        scene->addChild(n, i % 5);
        auto* l = d.events().addTouchListener(n);
        l->setSwallowTouches(true);
        // The touch is converted to the parent's space because the bounding box is expressed
        // there. The handler refers to the local hits, so it must not run after this function
        // ends.
        l->onTouchBegan = [n, &hits](Touch& t) {
            bool in = n->getBoundingBox().contains(n->getParent()->convertToNodeSpace(t.getLocation()));
            hits += in;
            return in;
        };
    }
    d.advance(0);
    for (auto _ : state) {
        // Pairing down with up means no touch is still held when the next pass begins.
        d.touchDown({1000, 700});
        d.touchUp({1000, 700});
    }
    // Using hits keeps the compiler from dropping the count.
    benchmark::DoNotOptimize(hits);
    d.reset();
}
BENCHMARK(BM_TouchDispatchOver200Listeners)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
