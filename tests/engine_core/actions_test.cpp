/*
 * Steps actions by hand and compares what they did to their nodes, the moments at which callbacks
 * fired and the wait the director reports until the next event. Time passes through run(), which
 * goes in frames of 1/60 s unless told otherwise, or through Director::advance(), which takes one
 * step of any length; several tests demand the same outcome from long and short steps. Many tests
 * are tables of functions that make an action or change a small scene, so that all rows go through
 * the same checks. An action moves on only while its node is in the running scene.
 */
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/action.h"

namespace engine::testing {
namespace {

// node() makes one node on first use, puts it in the running scene and gives the same one
// afterwards, so what one case leaves on it meets the next. The pointer does not keep the node
// alive, so the tests that reset the director themselves make their own nodes.
class ActionsTest : public CoreTest {
  protected:
    Node* node() {
        if (!node_) {
            node_ = Node::create();
            scene->addChild(node_);
        }
        return node_;
    }
    Node* node_ = nullptr;
};

TEST(Easing, BackCurvesAtStartMiddleAndEnd) {
    struct Case {
        float (*curve)(float);
        float t, expected;
    };
    const Case cases[] = {
        {ease::backIn, 0.0f, 0.0f},  {ease::backIn, 0.5f, -0.0876975f}, {ease::backIn, 1.0f, 1.0f},
        {ease::backOut, 0.0f, 0.0f}, {ease::backOut, 0.5f, 1.0876975f}, {ease::backOut, 1.0f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5) << c.t;
}

TEST_F(ActionsTest, TweensAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<float(Node*)> read;
        // Values for a node at x 10, scale 2, rotation 30 and opacity 200. ScaleTo 3 passes 2.5,
        // but ScaleBy 3 multiplies to 6 and passes 4. RotateBy ends at 390, not wrapped to 30. The
        // eased scale runs from 2 to 1 and overshoots: 2 + (1 - 2) * 1.0876975 = 0.9123 at half
        // time.
        float start, middle, end;
    };
    const std::vector<Case> cases = {
        {"MoveTo x",
         [] {
             return MoveTo::create(1, {100, 0});
         },
         [](Node* n) { return n->getPositionX(); }, 10, 55, 100},
        {"MoveBy x",
         [] {
             return MoveBy::create(1, {100, 0});
         },
         [](Node* n) { return n->getPositionX(); }, 10, 60, 110},
        {"ScaleTo", [] { return ScaleTo::create(1, 3); }, [](Node* n) { return n->getScaleX(); }, 2,
         2.5, 3},
        {"ScaleBy", [] { return ScaleBy::create(1, 3); }, [](Node* n) { return n->getScaleX(); }, 2,
         4, 6},
        {"RotateBy", [] { return RotateBy::create(1, 360); },
         [](Node* n) { return n->getRotation(); }, 30, 210, 390},
        {"RotateTo short way", [] { return RotateTo::create(1, 0); },
         [](Node* n) { return n->getRotation(); }, 30, 15, 0},
        {"FadeTo", [] { return FadeTo::create(1, 0); },
         [](Node* n) { return static_cast<float>(n->getOpacity()); }, 200, 100, 0},
        {"EaseBackOut(ScaleTo)", [] { return EaseBackOut::create(ScaleTo::create(1, 1)); },
         [](Node* n) { return n->getScaleX(); }, 2, 2 - 1.0876975f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        n->setPosition(10, 0);
        n->setScale(2);
        n->setRotation(30);
        n->setOpacity(200);
        n->runAction(c.make());
        // A step of no length starts the action, so the start value is read before any time has
        // counted.
        Director::shared().advance(0);
        EXPECT_NEAR(c.read(n), c.start, 1e-3);
        run(0.5);
        EXPECT_NEAR(c.read(n), c.middle, 1e-2);
        run(0.5);
        EXPECT_NEAR(c.read(n), c.end, 1e-3);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, RotateToTakesTheShortWayAndLandsExactly) {
    struct Case {
        float from, to, half;
    };
    // The angle goes the short way and is set to the target at the end. From 350 to 10 it climbs
    // 20 degrees, passing 360 half way; from 810, which faces like 90, it falls 90 degrees by way
    // of 765. From -90 to 90 both ways are 180, and the half value 0 says that it climbs.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {720 + 90, 0, 765}, {-90, 90, 0}};
    for (const auto& c : cases) {
        node()->setRotation(c.from);
        node()->runAction(RotateTo::create(1, c.to));
        run(0.5);
        EXPECT_NEAR(node()->getRotation(), c.half, 1e-3) << c.from << " -> " << c.to;
        run(0.5);
        EXPECT_FLOAT_EQ(node()->getRotation(), c.to);
    }
}

TEST_F(ActionsTest, JumpHopsAndLands) {
    node()->setPosition(0, 0);
    node()->runAction(JumpBy::create(1, {100, 0}, 20, 2));
    run(0.25);  // top of the first hop
    EXPECT_NEAR(node()->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(node()->getPositionY(), 20, 1e-3);
    run(0.25);  // between hops: on the ground
    EXPECT_NEAR(node()->getPositionY(), 0, 1e-3);
    run(0.5);
    EXPECT_EQ(node()->getPosition(), Vec2(100, 0));

    // Starts at (100, 0), where the last jump landed. Taken as an offset, the target would give
    // (110, 10), so this shows that JumpTo goes to a place.
    node()->runAction(JumpTo::create(0.5, {10, 10}, 50, 1));
    run(0.5);
    EXPECT_EQ(node()->getPosition(), Vec2(10, 10));
}

TEST_F(ActionsTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    // One big step covering both moves must end where small steps end.
    node()->runAction(
        Sequence::create({MoveBy::create(0.3f, {30, 0}), MoveBy::create(0.7f, {70, 0})}));
    // The first move ends at 0.3 s and the other 0.3 s go to the second: 30 + 70 * 3 / 7 = 60. If
    // the leftover were dropped, x would be 30 here and 70 after the next step instead of 100.
    Director::shared().advance(0.6);
    EXPECT_NEAR(node()->getPositionX(), 30 + 70 * (0.3 / 0.7), 1e-3);
    Director::shared().advance(0.4);
    EXPECT_NEAR(node()->getPositionX(), 100, 1e-3);
}

TEST_F(ActionsTest, CallbacksFireAtTheirMomentAndInOrder) {
    std::vector<std::pair<std::string, Ticks>> log;
    auto mark = [&](std::string what) {
        return CallFunc::create([&log, what] { log.emplace_back(what, Director::shared().now()); });
    };
    node()->runAction(Sequence::create(
        {DelayTime::create(0.5f), mark("a"), DelayTime::create(0.25f), mark("b")}));
    Node* other = Node::create();
    scene->addChild(other);
    // c falls between a and b but on another node. Stepping one node to the end before the next
    // would log a, b, c.
    other->runAction(Sequence::create({DelayTime::create(0.6f), mark("c")}));
    Director::shared().advance(2.0);  // one long step: each still fires at its own time
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], std::make_pair(std::string("a"), toTicks(0.5)));
    EXPECT_EQ(log[1], std::make_pair(std::string("c"), toTicks(0.6)));
    EXPECT_EQ(log[2], std::make_pair(std::string("b"), toTicks(0.75)));
}

TEST_F(ActionsTest, SpawnRepeatAndRepeatForever) {
    node()->runAction(Spawn::create({MoveBy::create(1, {100, 0}), FadeTo::create(0.5f, 0)}));
    run(0.5);
    EXPECT_EQ(node()->getOpacity(), 0);
    EXPECT_NEAR(node()->getPositionX(), 50, 1e-3);
    run(0.5);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);

    int count = 0;
    node()->runAction(Repeat::create(
        Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { ++count; })}), 3));
    // Rounds end at 0.2, 0.4 and 0.6 s, so 0.5 s holds two. The next step reaches 1.5 s, time
    // enough for seven, and the count must stop at 3.
    Director::shared().advance(0.5);
    EXPECT_EQ(count, 2);
    Director::shared().advance(1.0);
    EXPECT_EQ(count, 3);

    node()->setRotation(0);
    node()->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    Director::shared().advance(2.25);  // leftover of each turn goes into the next
    EXPECT_NEAR(node()->getRotation(), 720 + 90, 1e-2);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 1u);
    node()->stopAllActions();
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CompositeActionsRunAgainFromTheStartAfterFinishing) {
    // Each moves the node 30 to the right in half a second, in its own way.
    struct Case {
        const char* name;
        std::function<Action*()> make;
    };
    const Case cases[] = {
        {"sequence",
         [] {
             return Sequence::create(
                 {MoveBy::create(0.2f, {10, 0}), MoveBy::create(0.3f, {20, 0})});
         }},
        {"spawn",
         [] {
             return Spawn::create({MoveBy::create(0.5f, {30, 0}), DelayTime::create(0.2f)});
         }},
        {"spawn of a sequence",
         [] {
             return Spawn::create(
                 {Sequence::create({DelayTime::create(0.1f), MoveBy::create(0.4f, {30, 0})}),
                  FadeTo::create(0.2f, 0)});
         }},
        {"repeat",
         [] {
             return Repeat::create(MoveBy::create(0.25f, {15, 0}), 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node()->setPosition(0, 0);
        Ptr<Action> action(c.make());
        for (int round = 1; round <= 2; ++round) {
            // The second run starts with parts that are already finished, so the composite has to
            // start them again too. It moves on from where the first ended: 30, then 60.
            node()->runAction(action.get());
            EXPECT_FALSE(action->isDone());
            run(0.25);
            // Half way, some parts are done: the 0.2 s delay and fade, or the first of two
            // repeats. The whole must not count as done yet.
            EXPECT_FALSE(action->isDone());
            EXPECT_EQ(node()->getNumberOfRunningActions(), 1u);
            run(0.25);
            EXPECT_TRUE(action->isDone());
            EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
            EXPECT_NEAR(node()->getPositionX(), 30.0f * static_cast<float>(round), 1e-3);
        }
    }
}

TEST_F(ActionsTest, CompositesOfNothingAreDoneAtOnce) {
    // Nothing is run here: these are asked as made. A composite is done at once if none of its
    // parts has anything to do, however deep they lie, and one part with time left is enough to
    // keep the whole going.
    EXPECT_TRUE(Sequence::create({})->isDone());
    EXPECT_TRUE(Spawn::create({})->isDone());
    EXPECT_TRUE(Repeat::create(MoveBy::create(1, {10, 0}), 0)->isDone());
    EXPECT_FALSE(Repeat::create(MoveBy::create(1, {10, 0}), 1)->isDone());
    EXPECT_FALSE(Spawn::create({Sequence::create({}), MoveBy::create(1, {10, 0})})->isDone());
    EXPECT_TRUE(Spawn::create({Sequence::create({}), Spawn::create({})})->isDone());
}

TEST_F(ActionsTest, AnActionStartedAgainCountsToItsMomentsFromTheNewStart) {
    // Started again while it waits for its last, far moment, the sequence's first moment is
    // near again: the next event and the callbacks follow the new start.
    std::vector<Ticks> marks;
    auto mark = [&marks] {
        return CallFunc::create([&marks] { marks.push_back(Director::shared().now()); });
    };
    Ptr<Action> sequence(
        Sequence::create({DelayTime::create(0.2f), mark(), DelayTime::create(1.0f), mark()}));
    node()->runAction(sequence.get());
    run(0.3);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(Director::shared().ticksUntilNextEvent(), toTicks(0.9));

    node()->stopAction(sequence.get());
    node()->runAction(sequence.get());
    EXPECT_EQ(Director::shared().ticksUntilNextEvent(), toTicks(0.2));
    run(0.3);
    ASSERT_EQ(marks.size(), 2u);
    // Started again at 0.3 s, so the marks fall at 0.5 and 1.5 s. With the clock at 0.6 s, 0.9 s
    // are left to the second.
    EXPECT_EQ(marks[1], toTicks(0.5));
    EXPECT_EQ(Director::shared().ticksUntilNextEvent(), toTicks(0.9));
}

TEST_F(ActionsTest, ALoopOfInstantActionsFiresAtEveryStepWhereverItRuns) {
    // Whether it runs alone or beside a long move, each frame runs the loop once.
    struct Case {
        const char* name;
        std::function<Action*(Action* loop)> around;
    };
    const Case cases[] = {
        {"alone", [](Action* loop) { return loop; }},
        {"in a spawn",
         [](Action* loop) {
             return Spawn::create({MoveBy::create(1, {10, 0}), loop});
         }},
        {"in a sequence in a spawn",
         [](Action* loop) {
             return Spawn::create({MoveBy::create(1, {10, 0}), Sequence::create({loop})});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int count = 0;
        // A round of the loop takes no time, so repeating while time is left would never end; one
        // round a step is the rule. Five frames of 0.1 s stay inside the 1 s move beside it.
        node()->runAction(c.around(RepeatForever::create(CallFunc::create([&count] { ++count; }))));
        for (int frame = 1; frame <= 5; ++frame) {
            Director::shared().advance(0.1);
            EXPECT_EQ(count, frame);
        }
        // The loop never ends by itself, and its callback refers to count, which goes at the end
        // of this turn.
        node()->stopAllActions();
    }
}

TEST_F(ActionsTest, InstantActionsPlaceShowHideAndRemove) {
    node()->setVisible(false);
    node()->runAction(Sequence::create(
        {Place::create({5, 6}), Show::create(), DelayTime::create(0.1f), Hide::create()}));
    Director::shared().advance(0);
    EXPECT_EQ(node()->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(node()->isVisible());
    run(0.1);
    EXPECT_FALSE(node()->isVisible());

    Node* doomed = Node::create();
    scene->addChild(doomed);
    bool after = false;
    doomed->runAction(Sequence::create(
        {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    run(0.2);
    EXPECT_EQ(scene->getChildren().size(), 1u);  // only node() is left
    EXPECT_FALSE(after) << "removal cleans the node up: the rest of its sequence is dropped";
}

TEST_F(ActionsTest, RemovingTheTargetInsideItsOwnCallbackIsSafe) {
    Node* doomed = Node::create();
    scene->addChild(doomed);
    doomed->runAction(Sequence::create({DelayTime::create(0.1f),
                                        CallFunc::create([doomed] { doomed->removeFromParent(); }),
                                        MoveBy::create(1, {1, 1})}));
    Node* sibling = Node::create();
    scene->addChild(sibling);
    // Steps after doomed, so it would fall short of 10 if the removal cut the step off for the
    // others.
    sibling->runAction(MoveBy::create(1, {10, 0}));
    run(1.0);
    EXPECT_NEAR(sibling->getPositionX(), 10, 1e-3);
    EXPECT_EQ(scene->getChildren().size(), 1u);
}

TEST_F(ActionsTest, ActionsOfNodesOutsideTheRunningSceneWait) {
    Node* loose = Node::create();
    loose->retain();
    loose->runAction(MoveBy::create(1, {100, 0}));
    run(0.5);
    EXPECT_EQ(loose->getPositionX(), 0) << "not in a running scene";
    scene->addChild(loose);
    run(0.5);
    // The 0.5 s spent outside are not made up: x is 50, not 100.
    EXPECT_NEAR(loose->getPositionX(), 50, 1e-3);
    loose->release();
}

// The time to the next action event is kept between questions; every change must show in the
// next answer as if every action were looked at again.
TEST_F(ActionsTest, TheNextEventFollowsEveryChangeBetweenTwoQuestions) {
    struct World {
        Node* a;  // a delay to 1.0 s
        Node* b;  // a move to 0.5 s, tag 7: the earliest
        Node* out;  // not in the scene: a move of 0.2 s waits
        Action* move;  // b's move
    };
    struct Case {
        const char* name;
        std::function<void(World&)> change;
        double next;  // seconds from 0.1 s
    };
    // With b's move out of the way, a's delay is next: 1.0 - 0.1 = 0.9. The waiting move has used
    // none of its time, so it brings its full 0.2. Started on a, b's move begins anew and no
    // longer counts for b, so the answer is 0.5, not 0.4.
    const Case cases[] = {
        {"nothing changed", [](World&) {}, 0.4},
        {"the earliest's node stopped all", [](World& w) { w.b->stopAllActions(); }, 0.9},
        {"the earliest stopped by its tag", [](World& w) { w.b->stopActionByTag(7); }, 0.9},
        {"the earliest stopped", [](World& w) { w.b->stopAction(w.move); }, 0.9},
        {"the earliest's node left the scene",
         [](World& w) {
             Ptr<Node> keep(w.b);
             w.b->removeFromParent(false);
         },
         0.9},
        {"a waiting node came into the scene",
         [](World& w) { w.a->getParent()->addChild(w.out); }, 0.2},
        {"a new, earlier action", [](World& w) { w.a->runAction(DelayTime::create(0.05f)); },
         0.05},
        {"a new action outside the scene",
         [](World& w) { w.out->runAction(DelayTime::create(0.05f)); }, 0.4},
        {"the earliest started again on another node",
         [](World& w) { w.a->runAction(w.move); }, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        World w{Node::create(), Node::create(), Node::create(), nullptr};
        Ptr<Node> keepOut(w.out);
        scene->addChild(w.a);
        scene->addChild(w.b);
        w.move = w.b->runAction(MoveBy::create(0.5f, {10, 0}));
        w.move->setTag(7);
        w.a->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([] {})}));
        w.out->runAction(MoveBy::create(0.2f, {10, 0}));
        Director::shared().advance(0.1);
        // The first question has to come before the change: it leaves a kept answer, which the
        // change must then make invalid. Without it the second question would have no old answer
        // to give by mistake.
        ASSERT_EQ(Director::shared().ticksUntilNextEvent(), toTicks(0.4));
        c.change(w);
        EXPECT_EQ(Director::shared().ticksUntilNextEvent(), toTicks(c.next));
    }
}

// The same for changes made by a callback in the middle of a step, before or after the other
// nodes' actions moved on in it.
TEST_F(ActionsTest, TheNextEventFollowsChangesMadeInsideAStep) {
    struct World {
        Node* b;  // a move to 0.5 s, stepped before the callback: the earliest
        Node* late;  // a move to 2 s, stepped after the callback
        Node* out;  // not in the scene: a move of 0.25 s, stepped after the callback
    };
    struct Case {
        const char* name;
        std::function<void(World&)> atTwoTenths;
        double next;  // seconds from 0.2 s, when the callback has just run
    };
    // The step with the callback runs from 0.1 to 0.2 s. An action started on b, which has had its
    // turn, keeps its full 0.05. One started on late, whose turn is still to come, loses the step:
    // 0.15 - 0.1 = 0.05, and out's move likewise 0.25 - 0.1 = 0.15. Without b, the 1 s delay is
    // next: 1.0 - 0.2 = 0.8.
    const Case cases[] = {
        {"nothing", [](World&) {}, 0.3},
        {"the earliest stopped after it moved", [](World& w) { w.b->stopAllActions(); }, 0.8},
        {"an earlier action on a node already stepped",
         [](World& w) { w.b->runAction(DelayTime::create(0.05f)); }, 0.05},
        {"an action on a node still to step moves on in the same step",
         [](World& w) { w.late->runAction(DelayTime::create(0.15f)); }, 0.05},
        {"the earliest's node left the scene",
         [](World& w) {
             Ptr<Node> keep(w.b);
             w.b->removeFromParent(false);
         },
         0.8},
        {"a waiting node came in before its turn",
         [](World& w) { w.late->getParent()->addChild(w.out); }, 0.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        World w{Node::create(), Node::create(), Node::create()};
        Ptr<Node> keepOut(w.out);
        Node* a = Node::create();
        Node* caller = Node::create();
        for (Node* n : {w.b, a, caller, w.late}) scene->addChild(n);
        // Actions step node by node in the order the nodes got their first action.
        w.b->runAction(MoveBy::create(0.5f, {10, 0}));
        a->runAction(DelayTime::create(1.0f));
        caller->runAction(Sequence::create(
            {DelayTime::create(0.2f), CallFunc::create([&c, &w] { c.atTwoTenths(w); })}));
        w.late->runAction(MoveBy::create(2.0f, {10, 0}));
        w.out->runAction(MoveBy::create(0.25f, {10, 0}));
        Director::shared().advance(0.1);
        Director::shared().advance(0.1);
        EXPECT_EQ(Director::shared().ticksUntilNextEvent(), toTicks(c.next));
    }
}

TEST_F(ActionsTest, SameOutcomeWhateverTheStepSize) {
    auto play = [this](double frame) {
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        std::vector<std::pair<int, Ticks>> log;
        Node* a = Node::create();
        scene->addChild(a);
        for (int i = 0; i < 5; ++i) {
            // Sequence i moves the node from 0.15 * i to 0.15 * (i + 1) s, so the callbacks fall
            // at 0.15 to 0.75 s, one after another.
            a->runAction(Sequence::create(
                {DelayTime::create(0.15f * static_cast<float>(i)), MoveBy::create(0.15f, {10, 0}),
                 CallFunc::create([&log, i, a] {
                     log.emplace_back(i, Director::shared().now());
                     // A timer set inside a callback counts from the callback's moment, so
                     // sequence 0 logs 100 at 0.20 s, even when one step of 0.5 s covers both.
                     a->scheduleOnce(
                         [&log, i](float) { log.emplace_back(100 + i, Director::shared().now()); },
                         0.05f, "k" + std::to_string(i));
                 })}));
        }
        run(2.0, frame);
        return std::make_pair(log, a->getPositionX());
    };
    auto fine = play(1.0 / 60);
    // Compared exactly, ticks and position alike: rounding must not depend on the step, not even
    // with 0.007 s, which does not divide 0.15 evenly.
    EXPECT_EQ(play(0.5), fine);
    EXPECT_EQ(play(0.007), fine);
    // Five callbacks and five timers; without this, empty logs would pass as equal.
    EXPECT_EQ(fine.first.size(), 10u);
}

}  // namespace
}  // namespace engine::testing
