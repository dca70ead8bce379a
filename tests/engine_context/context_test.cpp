// Engine contexts: every service belongs to the context that was current when it was reached,
// switching back finds a context as it was left, each thread has its own current context, and
// a context goes with every node, timer and action it still held.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/null_audio.h"
#include "engine/bridge/bridge.h"
#include "engine/bridge/host_registry.h"
#include "engine/context/context.h"
#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "engine/io/file_utils.h"
#include "engine/io/image.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/text_field.h"

namespace engine {
namespace {

class TestHost : public HostServices {
  public:
    explicit TestHost(int day) : day_(day) {}
    bool openURL(const std::string&) override { return true; }
    LocalDate today() override { return {day_, 0, 100}; }

  private:
    int day_;
};

class TestApp : public Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
};

// One service each: `write` marks the current context with n, `read` says what it holds.
struct ServiceCase {
    const char* name;
    // n starts at 1, since several cases index a three-element array with n - 1 and a read of 0
    // has to stay free for an unmarked context.
    std::function<void(int n)> write;
    std::function<int()> read;
};

std::vector<ServiceCase> serviceCases() {
    // Static, because contexts keep pointers to these after this function has returned, and
    // because the lambdas can then use them without capturing.
    static NullAudio audios[3];
    static bridge::HostRegistry registries[3];
    static TestHost hosts[3] = {TestHost(1), TestHost(2), TestHost(3)};
    return {
        {"director",
         [](int n) {
             Director::shared().setFrameSize({100.0f * n, 10});
         },
         [] { return static_cast<int>(Director::shared().getFrameSize().width / 100); }},
        {"scene",
         [](int n) {
             Scene* s = Scene::create();
             s->setTag(n);
             Director::shared().runWithScene(s);
         },
         [] {
             Scene* s = Director::shared().getRunningScene();
             return s ? s->getTag() : 0;
         }},
        {"scheduler",
         [](int n) {
             Scene* s = Scene::create();
             Director::shared().runWithScene(s);
             s->scheduleOnce([](float) {}, 1.0f * n, "k");
         },
         [] {
             double next = Director::shared().secondsUntilNextEvent();
             // With nothing due the wait is not finite, and converting infinity to int is
             // undefined, so that reads as 0. Adding 0.5 rounds, so 1.9999 gives 2 and not 1.
             return std::isfinite(next) ? static_cast<int>(next + 0.5) : 0;
         }},
        {"clock", [](int n) { Director::shared().advance(n); },
         [] { return static_cast<int>(toSeconds(Director::shared().now()) + 0.5); }},
        {"settings", [](int n) { SettingsStore::shared().setInt("n", n); },
         [] { return SettingsStore::shared().getInt("n"); }},
        {"files",
         [](int n) { FileUtils::shared().setSearchPaths({"/folder" + std::to_string(n)}); },
         [] {
             auto paths = FileUtils::shared().searchPaths();
             // "/folder" is seven characters long, so index 7 holds the digit: "/folder2" gives
             // '2' - '0' = 2.
             return paths.empty() ? 0 : paths[0][7] - '0';
         }},
        {"random",  // n values queued; a fresh engine has none (a draw could be any number)
         [](int n) {
             for (int i = 0; i < n; ++i) Random::shared().pushScripted(7);
         },
         [] { return static_cast<int>(Random::shared().scriptedLeft()); }},
        {"textures",
         [](int n) {
             // The names must differ: a picture that is not found still takes a place in the
             // cache, and a repeated name would find the place already there.
             for (int i = 0; i < n; ++i)
                 TextureCache::shared().get("missing-" + std::to_string(i) + ".png");
         },
         [] { return static_cast<int>(TextureCache::shared().size()); }},
        {"audio", [](int n) { setAudio(&audios[n - 1]); },
         [] {
             for (int i = 0; i < 3; ++i)
                 if (&audio() == &audios[i]) return i + 1;
             return 0;
         }},
        {"fallback audio",
         [](int n) {
             for (int i = 0; i < n; ++i) audio().play("x.mp3");
         },
         [] { return static_cast<int>(NullAudio::fallback().plays().size()); }},
        {"bridge", [](int n) { bridge::setBackend(&registries[n - 1]); },
         [] {
             for (int i = 0; i < 3; ++i)
                 if (bridge::backend() == &registries[i]) return i + 1;
             return 0;
         }},
        {"native callbacks",
         [](int n) {
             bridge::registerNativeCallback("Host", "call" + std::to_string(n),
                                            [](const std::string&) {});
         },
         [] {
             for (int i = 1; i <= 3; ++i)
                 if (bridge::deliverNativeCallback("Host", "call" + std::to_string(i), ""))
                     return i;
             return 0;
         }},
        {"host services", [](int n) { Application::setHostServices(&hosts[n - 1]); },
         [] { return Application::host().today().dayOfMonth; }},
        {"node numbers",  // ten nodes a mark; reading makes one more
         [](int n) {
             // With numbers from 1, a mark of 1 uses 1 to 10 and the read makes node 11: (11 - 1)
             // / 10 = 1. In the second context the earlier read has used one number, so its mark
             // ends at 21 and the read makes 22, still 2. Steps of ten leave room for such extra
             // nodes.
             for (int i = 0; i < 10 * n; ++i) Node::create();
         },
         [] { return static_cast<int>((Node::create()->id() - 1) / 10); }},
    };
}

TEST(EngineContext, EachServiceBelongsToTheContextThatWasCurrent) {
    for (const ServiceCase& c : serviceCases()) {
        SCOPED_TRACE(c.name);
        // New contexts for each case keep the marks of one service from showing in another's, as
        // several cases write to the same Director.
        Context a, b;
        {
            Context::Scope use(a);
            c.write(1);
        }
        {
            Context::Scope use(b);
            // Read before b is marked, or the 2 would hide a leak of a's 1. Any value but 1 will
            // do, since a fresh service may have a default of its own.
            EXPECT_NE(c.read(), 1) << "a fresh context sees nothing of another";
            c.write(2);
        }
        {
            Context::Scope use(a);
            EXPECT_EQ(c.read(), 1) << "switching back finds the context as it was left";
        }
        {
            Context::Scope use(b);
            EXPECT_EQ(c.read(), 2);
        }
    }
}

TEST(EngineContext, TheApplicationAndTheFocusedFieldArePerContext) {
    Context a, b;
    Context::Scope useA(a);
    // Declared after useA, so app is destroyed while a is still the current context.
    TestApp app;
    TextField* field = TextField::create("name", "none.ttf", 20);
    Director::shared().runWithScene(Scene::create());
    Director::shared().getRunningScene()->addChild(field);
    field->attachWithIME();
    {
        Context::Scope useB(b);
        EXPECT_EQ(Application::shared(), nullptr);
        EXPECT_EQ(TextField::focused(), nullptr);
    }
    EXPECT_EQ(Application::shared(), &app);
    EXPECT_EQ(TextField::focused(), field);
}

TEST(EngineContext, ScopesRestoreTheContextBeforeThem) {
    Context& start = Context::current();
    Context a, b;
    {
        Context::Scope useA(a);
        EXPECT_TRUE(a.isCurrent());
        {
            Context::Scope useB(b);
            EXPECT_TRUE(b.isCurrent());
            Context::Scope again(b);  // making the current one current changes nothing
        }
        // The scope named again has put back b, and useB then puts back a: a scope opened on the
        // context already current must not make the outer one lose its way.
        EXPECT_TRUE(a.isCurrent());
    }
    EXPECT_EQ(&Context::current(), &start);
}

TEST(EngineContext, EachThreadHasItsOwnCurrentContext) {
    Context mine;
    Context::Scope use(mine);
    SettingsStore::shared().setString("who", "main");
    std::string seenByThread, keptByThread;
    std::thread worker([&] {
        Context own;
        own.makeCurrent();
        seenByThread = SettingsStore::shared().getString("who");
        SettingsStore::shared().setString("who", "worker");
        keptByThread = SettingsStore::shared().getString("who");
    });
    worker.join();
    EXPECT_EQ(seenByThread, "") << "the worker does not see the main thread's context";
    EXPECT_EQ(keptByThread, "worker");
    EXPECT_TRUE(mine.isCurrent());
    EXPECT_EQ(SettingsStore::shared().getString("who"), "main");
}

TEST(EngineContext, ContextsOnThreadsRunTheSameTimersAlike) {
    // The same timeline on eight threads at once: each must fire exactly its own timers.
    auto timeline = [] {
        std::vector<int> fired;
        Director& d = Director::shared();
        Scene* scene = Scene::create();
        d.runWithScene(scene);
        // Added in reverse order of their moments: timer 1 is due at 0.50 s and timer 50 at 0.01
        // s, so fired has to come out as 50 down to 1.
        for (int i = 1; i <= 50; ++i)
            scene->scheduleOnce([&fired, i](float) { fired.push_back(i); },
                                0.01f * static_cast<float>(51 - i), "t" + std::to_string(i));
        // 60 frames make 1 s, past the last timer at 0.5 s. The callbacks refer to the local
        // fired, so none may be left waiting when it is returned.
        for (int f = 0; f < 60; ++f) d.advance(1.0 / 60);
        return fired;
    };
    std::vector<int> alone;
    {
        Context c;
        Context::Scope use(c);
        alone = timeline();
    }
    ASSERT_EQ(alone.size(), 50u);
    // Sized before the threads start and not changed after, so each thread can write to its own
    // element through a reference.
    std::vector<std::vector<int>> results(8);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&r, &timeline] {
            Context c;
            c.makeCurrent();
            r = timeline();
        });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, alone);
}

// Counts the nodes alive, to see that a context frees what it held.
struct Counted : Node {
    // One plain count for all contexts, not guarded by a lock, so the test sets it to 0 first and
    // makes its nodes on one thread.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

TEST(EngineContext, AGoingContextFreesItsScenesNodesTimersAndActions) {
    Context& start = Context::current();
    Counted::alive = 0;
    {
        Context c;
        // This scope ends before c does, so c is destroyed when start is current again and must
        // still free its own nodes.
        Context::Scope use(c);
        Scene* scene = Scene::create();
        Director::shared().runWithScene(scene);
        Director::shared().advance(0);
        auto* moving = make<Counted>();
        scene->addChild(moving);
        moving->runAction(MoveBy::create(5, {100, 0}));
        // The clock does not move after this, so the 5 s move and the 3 s timer are both still
        // waiting when c goes.
        moving->scheduleOnce([](float) {}, 3, "later");
        make<Counted>();  // only the pool holds this one
        EXPECT_EQ(Counted::alive, 2);
    }
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(&Context::current(), &start);
}

TEST(EngineContext, CachesThatShareHeadersFindAPictureOnce) {
    auto dir =
        std::filesystem::temp_directory_path() / ("veska-context-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Image picture;
    picture.width = 3;
    picture.height = 2;
    picture.rgba.assign(3 * 2 * 4, 200);
    picture.rgba[0] = 10;  // not one colour
    ASSERT_TRUE(encodePng(picture, (dir / "p.png").string()));

    auto headers = std::make_shared<PictureHeaders>();
    // Makes c current first, since the search paths and the texture cache are the current
    // context's. The headers have to be shared before get(), which does the looking up. Returns
    // the size by value, with 0 by 0 for a picture not found, so nothing of c is used outside it.
    auto sizeIn = [&](Context& c, bool share) {
        Context::Scope use(c);
        FileUtils::shared().setSearchPaths({dir.string()});
        if (share) TextureCache::shared().shareHeaders(headers);
        Texture* t = TextureCache::shared().get("p.png");
        return t->isPlaceholder() ? Size{0, 0} : t->size();
    };
    Context first, second, alone;
    EXPECT_EQ(sizeIn(first, true).width, 3);
    std::filesystem::remove_all(dir);  // from now on only what was learnt finds it
    EXPECT_EQ(sizeIn(second, true).height, 2) << "found through the shared headers";
    EXPECT_EQ(sizeIn(alone, false).width, 0) << "a cache of its own looks at the disk";
}

// A local that moves a thread-local value in and out, as the game's globals do.
thread_local int t_live = 0;
struct MovingValue : ContextLocal {
    // Holds the value while the context is not current; while it is, the value is in t_live.
    int kept = 0;
    void enter() override { t_live = kept; }
    void leave() override {
        // Save first, then clear: the other way round would save 0. The clearing lets a context
        // without this local start from 0.
        kept = t_live;
        t_live = 0;
    }
};

TEST(EngineContext, LocalsMoveInAndOutWithTheirContext) {
    Context a, b;
    {
        Context::Scope use(a);
        // Has to exist before a is left, or there would be no leave() to save the 7.
        a.local<MovingValue>();
        t_live = 7;
        {
            Context::Scope useB(b);
            b.local<MovingValue>();
            EXPECT_EQ(t_live, 0) << "a left: b starts from nothing";
            t_live = 9;
        }
        EXPECT_EQ(t_live, 7);
        EXPECT_EQ(&a.local<MovingValue>(), &a.local<MovingValue>()) << "made once";
    }
    EXPECT_EQ(a.local<MovingValue>().kept, 7);
    EXPECT_EQ(b.local<MovingValue>().kept, 9);
}

struct Counter : ContextLocal {
    int n = 0;
};
// Asks its context for the counter as it goes, as a local's clean-up may reach another one.
struct AsksOnItsWay : ContextLocal {
    Context* owner = nullptr;
    int* seen = nullptr;
    // Runs while the owner is itself being destroyed. With a null owner nothing is asked; the int
    // behind seen must outlive the context.
    ~AsksOnItsWay() override {
        if (owner) *seen = owner->local<Counter>().n;
    }
};

// Locals are found by their type, each context its own, and never once they are gone: a local
// going may ask for one that went before it (made afresh then) or for one still there.
TEST(EngineContext, LocalsAreFoundByTypeUntilTheyGo) {
    const struct {
        const char* name;
        bool askerFirst;  // made first, so it goes last, after the counter
        int seen;         // what the asker finds on its way
    } cases[] = {{"the counter went before", true, 0}, {"the counter is still there", false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each context may take the place in memory of the one before.
        for (int round = 0; round < 3; ++round) {
            auto context = std::make_unique<Context>();
            // -1 is neither expected result, so a clean-up that never ran shows.
            int seen = -1;
            // Only the making counts here; owner and seen are filled in below. When this is
            // skipped, the asker is first made at the owner line, after the counter, and so goes
            // before it while n is still 5.
            if (c.askerFirst) context->local<AsksOnItsWay>();
            EXPECT_EQ(context->local<Counter>().n, 0) << "a new context has new locals";
            context->local<Counter>().n = 5;
            context->local<AsksOnItsWay>().owner = context.get();
            context->local<AsksOnItsWay>().seen = &seen;
            EXPECT_EQ(context->local<Counter>().n, 5);
            Context other;
            EXPECT_EQ(other.local<Counter>().n, 0) << "another context has its own";
            context.reset();
            EXPECT_EQ(seen, c.seen);
        }
    }
}

}  // namespace
}  // namespace engine
