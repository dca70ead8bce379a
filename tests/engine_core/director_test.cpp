/*
 * Drives the shared Director as a host would, with short frames, taps and key releases, and checks
 * scene switches, fades, the scene clock, the renderer's callbacks and the hooks. makeScreen
 * builds a scene with one Screen layer, whose counters show who got frames and touches. A switch
 * is asked for first and carried out by a later frame, so the tests step a frame before they look
 * at the scene stack. The director is shared by the tests, so it is reset between them and between
 * the rounds of a loop, and a test that sets its own renderer takes it away again.
 */
#include <cmath>

#include "core_fixture.h"
#include "engine/core/action.h"
#include "engine/core/renderer.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"

namespace engine::testing {
namespace {

// A screen-like layer that counts its frames and the touches it gets.
struct Screen : Layer {
    // backs counts releases of the Back key alone, and resetCounts leaves it as it is.
    int frames = 0, touches = 0, backs = 0;
    Screen() {
        // Both listeners are tied to this layer, so what they hear depends on the scene it sits
        // in. That lets the counters tell the running scene from a covered one.
        auto* l = Director::shared().events().addTouchListener(this);
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](Touch&) {
            ++touches;
            return true;
        };
        auto* k = Director::shared().events().addKeyboardListener(this);
        k->onKeyReleased = [this](KeyCode key) { backs += key == KeyCode::Back; };
        // Without this the director would not call update() and frames would stay 0.
        scheduleUpdate();
    }
    void update(float) override { ++frames; }
};

// Plain pointers that own nothing: a test that reads a scene after it may have left the director
// must retain it first.
struct Made {
    Scene* scene;
    Screen* screen;
};
// Nothing holds the new scene yet, so it has to be handed to the director or retained before the
// next frame.
Made makeScreen() {
    Scene* s = Scene::create();
    auto* l = make<Screen>();
    s->addChild(l);
    return {s, l};
}

class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::shared().reset(); }
    void TearDown() override { Director::shared().reset(); }
    // At 60 frames a second a fade of 0.25 s lasts 15 frames, which the frame counts in the tests
    // build on.
    static void frame() { Director::shared().advance(1.0 / 60); }
    // Press and release come with no frame between them, so a tap moves no time and cannot carry
    // out a switch that is waiting.
    static void tap() {
        Director::shared().touchDown({100, 100});
        Director::shared().touchUp({100, 100});
    }
    static void resetCounts(Screen* a, Screen* b) {
        a->frames = a->touches = b->frames = b->touches = 0;
    }
};

TEST_F(DirectorTest, PushAndPopWithAndWithoutFades) {
    struct Case {
        float fade;
        int framesBlocked;  // frames after the switch during which nobody gets touches
    };
    // A fade of zero or below means a plain switch. With 0.25 s, the first of the 15 frames makes
    // the switch, which leaves 14 to tap through.
    for (Case c : {Case{0.0f, 0}, Case{-1.0f, 0}, Case{0.25f, 14}}) {
        SCOPED_TRACE(c.fade);
        // SetUp runs once for the whole test, so each round has to clear the stack of the round
        // before.
        Director::shared().reset();
        Made a = makeScreen(), b = makeScreen();
        a.scene->retain();  // keep the handles valid for the checks below
        b.scene->retain();
        Director::shared().runWithScene(a.scene);
        frame();
        tap();
        EXPECT_EQ(a.screen->touches, 1);

        Director::shared().pushScene(b.scene, c.fade);
        tap();  // asked for, not yet done: nobody takes this touch
        EXPECT_EQ(a.screen->touches, 1);
        // The tap that a took before the push must not count in the checks below.
        resetCounts(a.screen, b.screen);
        frame();
        EXPECT_EQ(Director::shared().getRunningScene(), b.scene);
        EXPECT_EQ(Director::shared().sceneStack().size(), 2u);
        EXPECT_EQ(a.screen->frames, 0) << "the scene below gets no updates";
        EXPECT_EQ(b.screen->frames, 1) << "the new scene runs from the first frame of the fade";
        // Tapping before each step puts the 14 taps after frames 1 to 14 of the fade, and each of
        // them must be lost.
        for (int i = 0; i < c.framesBlocked; ++i) {
            tap();
            frame();
        }
        EXPECT_EQ(a.screen->touches + b.screen->touches, 0);
        // With the fade this is frame 16 after the push (1 + 14 + 1), when the 0.25 s are over and
        // b takes touches.
        frame();
        tap();
        EXPECT_EQ(b.screen->touches, 1);
        EXPECT_EQ(a.screen->touches, 0);

        Director::shared().popScene(c.fade);
        // Runs framesBlocked + 2 frames, as many as the push was given: 2 without a fade, 16 with
        // one.
        for (int i = 0; i <= c.framesBlocked + 1; ++i) frame();
        tap();
        EXPECT_EQ(a.screen->touches, 1);
        // Still the one touch from before the pop, so the last tap reached a alone.
        EXPECT_EQ(b.screen->touches, 1);
        EXPECT_EQ(Director::shared().sceneStack().size(), 1u);
        EXPECT_FALSE(b.scene->isRunning());
        a.scene->release();
        b.scene->release();
    }
}

TEST_F(DirectorTest, ReplaceFreesTheOldSceneOnceTheFadeIsOver) {
    Made a = makeScreen();
    Director::shared().runWithScene(a.scene);
    frame();
    Made b = makeScreen();  // made now: the frame's pool drain would free an unused scene
    a.scene->retain();
    // One reference is the director's and one is ours. Starting from exactly 2 lets the later
    // counts show whether the director still needs the scene.
    EXPECT_EQ(a.scene->referenceCount(), 2);
    Director::shared().replaceScene(b.scene, 0.25f);
    frame();
    // The old scene leaves the stack on the first frame but is let go only after the fade: two
    // separate moments.
    EXPECT_EQ(Director::shared().sceneStack().size(), 1u);
    EXPECT_GE(a.scene->referenceCount(), 2) << "still drawn during the first half of the fade";
    // These 20 frames are about 0.33 s, well past the fade.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(a.scene->referenceCount(), 1) << "only our own reference is left";
    a.scene->release();
    Director::shared().keyReleased(KeyCode::Back);
    EXPECT_EQ(b.screen->backs, 1);
}

TEST_F(DirectorTest, TimersOfACoveredSceneWaitUntilItShowsAgain) {
    Made a = makeScreen();
    Director::shared().runWithScene(a.scene);
    frame();
    int fired = 0;
    a.screen->scheduleOnce([&](float) { ++fired; }, 0.5f, "t");
    // Half of the timer's 0.5 s passes while its scene is still running.
    Director::shared().advance(0.25);
    Director::shared().pushScene(makeScreen().scene, 0);
    // A full second goes by under the other scene, four times what the timer had left, so a timer
    // that kept counting would fire here.
    for (int i = 0; i < 10; ++i) Director::shared().advance(0.1);
    EXPECT_EQ(fired, 0);
    Director::shared().popScene(0);
    // The pop must take effect before this step's time is counted: 0.25 + 0.2 = 0.45 s is just
    // short of 0.5, and the next 0.1 s brings it to 0.55. If the step were lost to the switch, the
    // timer would stand at 0.35 s and not fire below.
    Director::shared().advance(0.2);  // 0.25 s were left when it was covered
    EXPECT_EQ(fired, 0);
    Director::shared().advance(0.1);
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, TheRunningScenesSpeedRunsActionsAndTimersFasterOrHoldsThem) {
    struct Case {
        const char* name;
        int speed;
        double fireAfter;  // host seconds until a 1 s timer fires; 0: never
    } cases[] = {{"as usual", 1, 1.0}, {"twice as fast", 2, 0.5}, {"held", 0, 0}};
    for (const Case& c : cases) {
        Director::shared().reset();
        Made a = makeScreen();
        Director::shared().runWithScene(a.scene);
        frame();
        a.scene->setSpeed(c.speed);
        int fired = 0;
        a.screen->scheduleOnce([&](float) { ++fired; }, 1.0f, "t");
        a.screen->runAction(MoveTo::create(1.0f, {100, 0}));
        // The answer is in host seconds, so the scene's speed divides it: 1 s of scene time is 0.5
        // s away at speed 2, and infinitely far when the scene is held.
        const double next = Director::shared().secondsUntilNextEvent();
        if (c.fireAfter == 0) {
            EXPECT_TRUE(std::isinf(next)) << c.name;
        } else {
            EXPECT_NEAR(next, c.fireAfter, 1e-6) << c.name;
        }
        for (int i = 0; i < 30; ++i) frame();  // half a second of host time
        EXPECT_EQ(fired, c.speed == 2 ? 1 : 0) << c.name;
        // Half a host second is 0.5 s of a 1 s move at speed 1, so x is 50; at speed 2 the move is
        // done at 100; at speed 0 it has not left 0.
        EXPECT_FLOAT_EQ(a.screen->getPositionX(), c.speed == 2 ? 100.0f : 50.0f * c.speed)
            << c.name;
        // Per-frame updates go on whatever the speed.
        EXPECT_EQ(a.screen->frames, 31) << c.name;
    }
}

TEST_F(DirectorTest, ReplacingAllScenesLeavesOneAndFadesFromTheTop) {
    Made a = makeScreen();
    Director::shared().runWithScene(a.scene);
    frame();
    Made b = makeScreen();
    Director::shared().pushScene(b.scene, 0);
    frame();
    Made c = makeScreen();
    // Our own reference keeps b readable after the director has let it go, and accounts for the 1
    // that is left at the end.
    b.scene->retain();
    Director::shared().replaceAllScenes(c.scene, 0.25f);
    frame();
    // Both a, which was covered, and b are off the stack at once; only b is kept a while longer,
    // for drawing.
    EXPECT_EQ(Director::shared().sceneStack(), std::vector<Scene*>{c.scene});
    EXPECT_TRUE(Director::shared().isInTransition());
    EXPECT_GE(b.scene->referenceCount(), 2) << "the top scene is drawn while the fade starts";
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(b.scene->referenceCount(), 1);
    b.scene->release();
    tap();
    EXPECT_EQ(c.screen->touches, 1);
}

// The renderer hears of each scene that leaves for good, when it has left: at once without a
// fade, once the fade is over with one; a scene pushed over another closes nothing.
TEST_F(DirectorTest, TellsTheRendererWhenAScreenHasClosed) {
    struct Counting : Renderer {
        int closed = 0;
        void render(const RenderQueue&, Size) override {}
        FrameStats lastFrame() const override { return {}; }
        void screenClosed() override { ++closed; }
    };
    enum class Change { Push, Replace, ReplaceAll, Pop };
    struct Case {
        const char* name;
        Change change;
        float fade;
        // Total of screenClosed() calls after the first frame of the change, and after the fade's
        // time has run out.
        int atOnce, afterFade;
    };
    const Case cases[] = {
        {"push", Change::Push, 0.25f, 0, 0},
        {"replace", Change::Replace, 0, 1, 1},
        {"replace with a fade", Change::Replace, 0.25f, 0, 1},
        {"replace all: the covered scene at once", Change::ReplaceAll, 0.25f, 1, 2},
        {"pop with a fade", Change::Pop, 0.25f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::shared().reset();
        Counting renderer;
        Director::shared().setRenderer(&renderer);
        // Each case starts from two scenes, one covered and one on top. That is why replacing all
        // closes 2 in the end: the covered one at once and the top one after its fade.
        Director::shared().runWithScene(makeScreen().scene);
        Director::shared().pushScene(makeScreen().scene, 0);
        frame();
        EXPECT_EQ(renderer.closed, 0);
        // A pop has no use for this scene; it is then left to the pool.
        Scene* next = makeScreen().scene;
        switch (c.change) {
            case Change::Push: Director::shared().pushScene(next, c.fade); break;
            case Change::Replace: Director::shared().replaceScene(next, c.fade); break;
            case Change::ReplaceAll: Director::shared().replaceAllScenes(next, c.fade); break;
            case Change::Pop: Director::shared().popScene(c.fade); break;
        }
        frame();
        EXPECT_EQ(renderer.closed, c.atOnce);
        for (int i = 0; i < 20; ++i) frame();
        EXPECT_EQ(renderer.closed, c.afterFade);
        // The renderer lives only for this round, so the shared director must not keep its
        // address.
        Director::shared().setRenderer(nullptr);
    }
}

// A renderer that readies pictures ahead is handed, at each frame of a fade's first half (the
// screen before still drawn), the next screen's frame as it will first show; once the fade is
// half over it draws that screen itself. One that does not prepare ahead is never asked, nor
// asked for pictures by name.
TEST_F(DirectorTest, HandsTheNextScreenToARendererThatPreparesAheadDuringTheFadesFirstHalf) {
    struct Preparing : Renderer {
        bool prepares = false;
        const Texture* oldPicture = nullptr;
        int oldFrames = 0, nextFrames = 0, prepared = 0, preparedWithNext = 0, pictures = 0;
        const Texture* nextPicture = nullptr;
        bool preparesAhead() const override { return prepares; }
        void prepareFrame(const RenderQueue& next, Size) override {
            ++prepared;
            // Counts the draw commands with the next scene's picture. That scene has one such
            // sprite, so a rightly prepared frame adds exactly 1.
            for (const DrawCommand& c : next.commands)
                if (c.texture == nextPicture) ++preparedWithNext;
        }
        void preparePicture(const Texture&) override { ++pictures; }
        void render(const RenderQueue& q, Size) override {
            for (const DrawCommand& c : q.commands) {
                if (c.texture == oldPicture) ++oldFrames;
                if (c.texture == nextPicture) ++nextFrames;
            }
        }
        FrameStats lastFrame() const override { return {}; }
    };
    for (bool prepares : {true, false}) {
        SCOPED_TRACE(prepares ? "prepares ahead" : "does not prepare");
        Director::shared().reset();
        Preparing renderer;
        renderer.prepares = prepares;
        Director::shared().setRenderer(&renderer);
        auto picture = [](const char* name) {
            Sprite* s = Sprite::create();
            // The 64 bytes are 4 x 4 pixels of four bytes each.
            s->setTexture(
                TextureCache::shared().add(name, 4, 4, std::vector<std::uint8_t>(64, 255)));
            s->setPosition(50, 50);
            return s;
        };
        Made a = makeScreen();
        Sprite* old = picture("old");
        a.scene->addChild(old);
        // Each scene has a picture of its own, so the texture in a draw command tells which scene
        // was drawn.
        renderer.oldPicture = old->getTexture();
        Director::shared().runWithScene(a.scene);
        frame();
        Director::shared().drawFrame();
        Made b = makeScreen();
        Sprite* next = picture("next");
        b.scene->addChild(next);
        renderer.nextPicture = next->getTexture();
        Director::shared().preparePicture("next");
        Director::shared().pushScene(b.scene, 0.25f);
        // The frame drawn before the push has already counted the old picture, so the count starts
        // again with the fade.
        renderer.oldFrames = 0;
        int fadeFrames = 0;
        // The push is still only asked for at the start, so isInTransition() cannot be trusted to
        // hold the loop open and the first pass is forced. The cap of 30 ends the loop if a fade
        // never finishes; 0.25 s needs about half of that.
        for (; fadeFrames < 30 && (fadeFrames == 0 || Director::shared().isInTransition());
             ++fadeFrames) {
            frame();
            Director::shared().drawFrame();
        }
        EXPECT_GT(renderer.oldFrames, 0);
        EXPECT_GT(renderer.nextFrames, 0);
        // Each frame of the fade draws exactly one of the two screens: never both, never neither.
        EXPECT_EQ(renderer.oldFrames + renderer.nextFrames, fadeFrames);
        EXPECT_EQ(renderer.prepared, prepares ? renderer.oldFrames : 0);
        // Every frame handed over in advance already held the next scene's sprite, so none was
        // empty or showed the old scene.
        EXPECT_EQ(renderer.preparedWithNext, renderer.prepared);
        EXPECT_EQ(renderer.pictures, prepares ? 1 : 0);
        Director::shared().setRenderer(nullptr);
        // The next round adds pictures under the same two names.
        TextureCache::shared().clear();
    }
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheApplication) {
    Made a = makeScreen();
    Director::shared().runWithScene(a.scene);
    frame();
    EXPECT_FALSE(Director::shared().hasEnded());
    Director::shared().popScene();
    frame();
    EXPECT_TRUE(Director::shared().hasEnded());
}

// No fixture here, so the test resets the director itself, before and after.
TEST(DirectorView, FramePixelsStretchToDesignUnits) {
    Director::shared().reset();
    Director::shared().setFrameSize({1024, 768});
    // Frame pixels count down from the top left, design units up from the bottom left. A 1024 x
    // 768 frame over 2048 x 1536 units doubles both axes, so (512, 384) becomes x 1024 and y 1536
    // - 768 = 768.
    EXPECT_EQ(Director::shared().frameToDesign({0, 0}), Vec2(0, 1536));
    EXPECT_EQ(Director::shared().frameToDesign({512, 384}), Vec2(1024, 768));
    Director::shared().setFrameSize({2340, 1080});  // a long phone: both axes stretch
    EXPECT_EQ(Director::shared().frameToDesign({2340, 1080}), Vec2(2048, 0));
    Director::shared().reset();
}

// advanceTicks moves the game's clock by exactly its ticks at any speed (a held clock stays);
// the frame hook may take a frame and drive time itself; the input observer sees every input
// and may drop it.
TEST_F(DirectorTest, ExactFramesFrameHookAndInputObserver) {
    Made a = makeScreen();
    Director& d = Director::shared();
    d.runWithScene(a.scene);
    d.advance(0);
    for (int speed : {1, 2, 0}) {
        a.scene->setSpeed(speed);
        const Ticks before = d.now();
        // The ticks are the game's own, not the host's: at speed 2 the clock still moves by
        // 333'333 and not by twice that.
        d.advanceTicks(333'333);
        EXPECT_EQ(d.now() - before, speed == 0 ? 0 : 333'333) << "speed " << speed;
    }
    // The loop ended with a held clock, under which the hook's 10 ticks below would move nothing.
    a.scene->setSpeed(1);

    int offered = 0;
    d.setFrameHook([&](double) {
        ++offered;
        d.advanceTicks(10);  // not offered to the hook again
        return true;
    });
    const Ticks before = d.now();
    // A full second is offered to the hook. It returns true, so the director adds nothing of its
    // own and only the hook's 10 ticks count.
    d.advance(1.0);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(d.now() - before, 10) << "the hook took the frame";
    d.setFrameHook(nullptr);

    std::vector<Director::InputKind> seen;
    d.setInputObserver([&](const Director::Input& in) {
        seen.push_back(in.kind);
        // True lets the input through and false drops it. Only the press is dropped here; its
        // release and the key go on.
        return in.kind != Director::InputKind::TouchDown;  // touches are dropped
    });
    tap();
    d.keyReleased(KeyCode::Back);
    EXPECT_EQ(seen, (std::vector<Director::InputKind>{Director::InputKind::TouchDown,
                                                       Director::InputKind::TouchUp,
                                                       Director::InputKind::KeyReleased}));
    EXPECT_EQ(a.screen->touches, 0) << "a dropped touch reaches nobody";
}

}  // namespace
}  // namespace engine::testing
