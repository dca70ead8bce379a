/*
 * Checks the timers, per-frame updates and clock that the director runs for the nodes of the
 * running scene. A timer belongs to a node and a key, and a long step is worked through event by
 * event: each callback sees the clock at its own due time, not at the end of the step. The tests
 * therefore use big steps as well as small ones, and read counters, logs or reference counts once
 * the step is over.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/action.h"

namespace engine::testing {
namespace {

using SchedulerTest = CoreTest;

TEST_F(SchedulerTest, OneShotsFireOnceInDueOrderWithinOneStep) {
    std::vector<std::string> log;
    Node* n = Node::create();
    scene->addChild(n);
    n->scheduleOnce([&](float) { log.push_back("late"); }, 0.9f, "late");
    n->scheduleOnce([&](float) { log.push_back("early"); }, 0.2f, "early");
    n->scheduleOnce([&](float) { log.push_back("tie-1"); }, 0.5f, "tie1");
    n->scheduleOnce([&](float) { log.push_back("tie-2"); }, 0.5f, "tie2");
    Director::shared().advance(1.0);
    // Due time decides first, although "late" was scheduled before "early"; timers due together
    // keep the order in which they were scheduled.
    EXPECT_EQ(log, (std::vector<std::string>{"early", "tie-1", "tie-2", "late"}));
    Director::shared().advance(1.0);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(SchedulerTest, KeysCancelAndReschedule) {
    int fired = 0;
    Node* n = Node::create();
    scene->addChild(n);
    n->scheduleOnce([&](float) { fired += 1; }, 0.5f, "turn");
    EXPECT_TRUE(n->isScheduled("turn"));
    n->unschedule("turn");
    EXPECT_FALSE(n->isScheduled("turn"));
    run(1.0);
    EXPECT_EQ(fired, 0);

    n->scheduleOnce([&](float) { fired += 10; }, 0.5f, "turn");
    n->scheduleOnce([&](float) { fired += 100; }, 0.7f, "turn");  // same key: replaces
    run(0.6);
    // At 0.6 s the replaced timer would have fired and added 10, while the new one is due at 0.7
    // s. The different amounts show which callback ran.
    EXPECT_EQ(fired, 0);
    run(0.2);
    EXPECT_EQ(fired, 100);

    // Same key on another node is another timer.
    Node* m = Node::create();
    scene->addChild(m);
    n->scheduleOnce([&](float) { fired += 1; }, 0.1f, "k");
    m->scheduleOnce([&](float) { fired += 1; }, 0.1f, "k");
    run(0.2);
    // The 100 from before plus 1 from each node. If the key alone named a timer, m's would replace
    // n's and the sum would be 101.
    EXPECT_EQ(fired, 102);
}

// A timer that will not fire lets go of its callback (and what it holds) as soon as the
// scheduler is out of its callbacks: at once, or when the step that cancelled it is over.
TEST_F(SchedulerTest, CancelledTimersLetGoOfTheirCallbacks) {
    struct Case {
        const char* name;
        std::function<void(Node*)> cancel;  // run inside a timer callback due at 0.1 s
        bool insideCallback;
    };
    // The last case reuses the key with a callback that holds nothing, so the old callback must be
    // freed by being replaced.
    const Case cases[] = {
        {"unscheduled", [](Node* n) { n->unschedule("held"); }, false},
        {"unscheduled from a callback", [](Node* n) { n->unschedule("held"); }, true},
        {"all of its node's, from a callback", [](Node* n) { n->unscheduleAllCallbacks(); },
         true},
        {"rescheduled under its key, from a callback",
         [](Node* n) { n->scheduleOnce([](float) {}, 5.0f, "held"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        auto held = std::make_shared<int>(0);
        n->scheduleOnce([held](float) {}, 3.0f, "held");
        // One reference is the local one and the other is in the timer's callback, so a count of 1
        // later means that the callback is gone.
        ASSERT_EQ(held.use_count(), 2);
        if (c.insideCallback) {
            Node* other = Node::create();
            scene->addChild(other);
            // Fires at 0.1 s, inside a step of 0.2 s, so the count is read just after the step
            // that cancelled.
            other->scheduleOnce([&c, n](float) { c.cancel(n); }, 0.1f, "cancel");
            Director::shared().advance(0.2);
        } else {
            c.cancel(n);
        }
        EXPECT_EQ(held.use_count(), 1);
        Director::shared().advance(0.5);
        EXPECT_EQ(held.use_count(), 1);
    }
}

TEST_F(SchedulerTest, ACallbackSchedulingAnotherWithinTheSameStepStillRunsOnTime) {
    std::vector<Ticks> at;
    Node* n = Node::create();
    scene->addChild(n);
    n->scheduleOnce(
        [&](float) {
            at.push_back(Director::shared().now());
            // Counted from the callback's own time: 0.5 + 0.25 = 0.75 s. Counted from the end of
            // the step it would be due at 3.25 s and not run at all.
            n->scheduleOnce([&](float) { at.push_back(Director::shared().now()); }, 0.25f, "b");
        },
        0.5f, "a");
    Director::shared().advance(3.0);
    EXPECT_EQ(at, (std::vector<Ticks>{toTicks(0.5), toTicks(0.75)}));
}

TEST_F(SchedulerTest, NextEventIsKnownAhead) {
    Node* n = Node::create();
    scene->addChild(n);
    EXPECT_TRUE(std::isinf(Director::shared().secondsUntilNextEvent()));
    n->scheduleOnce([](float) {}, 0.4f, "t");
    n->runAction(MoveBy::create(0.3f, {1, 0}));
    // The end of an action counts as an event too: the move ends at 0.3 s, before the timer at 0.4
    // s. After a step of 0.3 s the timer is 0.1 s away.
    EXPECT_NEAR(Director::shared().secondsUntilNextEvent(), 0.3, 1e-9);
    Director::shared().advance(0.3);
    EXPECT_NEAR(Director::shared().secondsUntilNextEvent(), 0.1, 1e-9);
}

TEST_F(SchedulerTest, PerFrameUpdatesRunOncePerFrameWhileRunning) {
    struct Counter : Node {
        int frames = 0;
        float seen = 0;
        void update(float dt) override {
            ++frames;
            seen += dt;
        }
    };
    auto* c = make<Counter>();
    scene->addChild(c);
    c->scheduleUpdate();
    for (int i = 0; i < 3; ++i) Director::shared().advance(0.1);
    EXPECT_EQ(c->frames, 3);
    // Each call is given the length of its own frame, so the three add up to 0.3 s.
    EXPECT_NEAR(c->seen, 0.3f, 1e-5);
    c->unscheduleUpdate();
    Director::shared().advance(0.1);
    EXPECT_EQ(c->frames, 3);
}

TEST_F(SchedulerTest, StoppedFrameLoopFreezesTime) {
    int fired = 0;
    Node* n = Node::create();
    scene->addChild(n);
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "t");
    Director::shared().stopAnimation();
    run(0.0);
    // A full second of host frames, twice what the timer needs, none of which may reach the clock.
    for (int i = 0; i < 60; ++i) Director::shared().advance(1.0 / 60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Director::shared().now(), 0);
    Director::shared().startAnimation();
    // The stopped second is not made up for: the timer still needs its whole 0.5 s.
    run(0.5);
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace engine::testing
