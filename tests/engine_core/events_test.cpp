/*
 * Sends touches, keys and custom events through the director's dispatcher and checks who hears
 * them and in what order. Box is the usual target: it hit-tests itself and writes "name:down" and
 * "name:up" to a log owned by the test, so one comparison shows both the receivers and their
 * order. Touches go from the node drawn last to the one drawn first until a swallowing listener
 * claims them, so the tests place nodes by z-order and order of arrival and then read the log.
 */
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/sprite.h"

namespace engine::testing {
namespace {

// A box that takes touches inside its bounding box (in world space) and logs them.
struct Box : Node {
    std::string name;
    std::vector<std::string>* log;
    // Kept so that a test can disable or remove this very listener.
    TouchListener* listener;
    Box(std::string n, std::vector<std::string>* l, bool swallow) : name(std::move(n)), log(l) {
        setContentSize({100, 100});
        auto* t = Director::shared().events().addTouchListener(this);
        listener = t;
        t->setSwallowTouches(swallow);
        t->onTouchBegan = [this](Touch& touch) {
            // getBoundingBox() is in the parent's space, so the world point is converted with the
            // parent and not with the box itself. A box must therefore have a parent whenever a
            // touch is offered to it.
            Vec2 p = getParent()->convertToNodeSpace(touch.getLocation());
            // Returning false leaves the touch unclaimed: it goes on to the next listener, and
            // this box hears no end for it.
            if (!getBoundingBox().contains(p)) return false;
            log->push_back(name + ":down");
            return true;
        };
        t->onTouchEnded = [this](Touch&) { log->push_back(name + ":up"); };
    }
};

using EventsTest = CoreTest;

TEST_F(EventsTest, TheNodeDrawnOnTopGetsTheTouchFirst) {
    std::vector<std::string> log;
    auto* low = make<Box>("low", &log, true);
    auto* high = make<Box>("high", &log, true);
    // Lies below both others and does not swallow. It still gets nothing, since what counts is
    // that high, which is asked first, does.
    auto* under = make<Box>("under", &log, false);
    scene->addChild(low, 1);
    scene->addChild(high, 2);
    scene->addChild(under, -1);
    Director::shared().touchDown({50, 50});
    Director::shared().touchUp({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"high:down", "high:up"}));

    // Same z-order: the one added later is drawn later, so it is on top; re-ordering moves a
    // node last among its equals.
    log.clear();
    // Both now have z 1. low is re-ordered last and so lies on top, although it was added first.
    scene->reorderChild(high, 1);
    scene->reorderChild(low, 1);
    Director::shared().touchDown({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"low:down"}));
    Director::shared().touchUp({50, 50});
}

// The dispatcher keeps its order of listeners between touches: each change between two touches
// must reach the next one exactly as if the order were made afresh.
TEST_F(EventsTest, TheOrderOfListenersFollowsEveryChangeBetweenTouches) {
    struct Table {
        Node* lowHolder;
        Node* highHolder;
        Box* low;
        Box* high;
        std::vector<std::string>* log;
    };
    struct Case {
        const char* name;
        std::function<void(Table&)> change;
        const char* first;  // who takes the next touch
    };
    // Each change starts from lowHolder at z 1 and highHolder at z 2, with one box in each at the
    // default z. A box's place is decided by its holder first and by its own z only within that
    // holder.
    const Case cases[] = {
        {"nothing changed", [](Table&) {}, "high"},
        {"an ancestor sent below", [](Table& t) { t.highHolder->setLocalZOrder(0); }, "low"},
        {"an ancestor last among equals",
         [](Table& t) { t.lowHolder->getParent()->reorderChild(t.lowHolder, 2); }, "low"},
        {"the top node moved under the other holder",
         [](Table& t) {
             // Removal may drop the last reference to the node, so this one keeps it alive until
             // it has its new parent.
             Ptr<Node> keep(t.high);
             t.high->removeFromParent(false);
             // Under the low holder at z -1 the box is drawn before low, so low is now the top
             // one.
             t.lowHolder->addChild(t.high, -1);
         },
         "low"},
        {"the top holder removed", [](Table& t) { t.highHolder->removeFromParent(); }, "low"},
        {"the top node taken out without cleanup",
         [](Table& t) {
             // Holds the node through its removal. Without cleanup its listener is not taken off
             // by the call, yet the node is no longer in the scene and must not be asked.
             Ptr<Node> keep(t.high);
             t.high->removeFromParent(false);
         },
         "low"},
        {"a new listener under the top one",
         [](Table& t) { t.lowHolder->addChild(make<Box>("new", t.log, true), 9); }, "high"},
        {"a new listener's subtree on top",
         [](Table& t) {
             // The listener exists before its subtree joins the scene, so it is adding the holder
             // that has to change the order. At z 3 the holder lies above highHolder at 2.
             Node* holder = Node::create();
             holder->addChild(make<Box>("new", t.log, true));
             t.highHolder->getParent()->addChild(holder, 3);
         },
         "new"},
        {"a listener added to a node already placed",
         [](Table& t) {
             // The node is in place, at z 1 above high, before it gets a listener, so here adding
             // the listener alone has to change the order.
             Node* n = Node::create();
             n->setContentSize({100, 100});
             t.highHolder->addChild(n, 1);
             auto* l = Director::shared().events().addTouchListener(n);
             l->setSwallowTouches(true);
             l->onTouchBegan = [log = t.log](Touch&) {
                 log->push_back("late:down");
                 return true;
             };
         },
         "late"},
        {"the top listener disabled", [](Table& t) { t.high->listener->setEnabled(false); }, "low"},
        {"the top listener removed",
         [](Table& t) { Director::shared().events().removeListener(t.high->listener); }, "low"},
        {"the top node hidden: hit tests are the handlers' own",
         [](Table& t) { t.high->setVisible(false); }, "high"},
    };
    // A fresh scene for each case, so that no change carries over into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        std::vector<std::string> log;
        Table t{Node::create(), Node::create(), nullptr, nullptr, &log};
        t.low = make<Box>("low", &log, true);
        t.high = make<Box>("high", &log, true);
        scene->addChild(t.lowHolder, 1);
        scene->addChild(t.highHolder, 2);
        t.lowHolder->addChild(t.low);
        t.highHolder->addChild(t.high);
        Director::shared().touchDown({50, 50});
        Director::shared().touchUp({50, 50});
        // This touch does double work: it shows that high is on top at the start, and it makes the
        // dispatcher settle an order that the change then has to undo.
        ASSERT_EQ(log, (std::vector<std::string>{"high:down", "high:up"}));
        log.clear();
        c.change(t);
        Director::shared().touchDown({50, 50});
        Director::shared().touchUp({50, 50});
        // front() on an empty log would be undefined, so the round stops here if nobody took the
        // touch.
        ASSERT_FALSE(log.empty());
        // Only the first taker is compared; what comes after it depends on the case.
        EXPECT_EQ(log.front(), std::string(c.first) + ":down");
    }
}

TEST_F(EventsTest, NonSwallowingListenersLetTheTouchThrough) {
    std::vector<std::string> log;
    auto* top = make<Box>("top", &log, false);
    auto* bottom = make<Box>("bottom", &log, true);
    scene->addChild(bottom, 0);
    scene->addChild(top, 1);
    Director::shared().touchDown({10, 10});
    Director::shared().touchUp({10, 10});
    // Both claimed the touch, so both hear its end, again from the top down.
    EXPECT_EQ(log, (std::vector<std::string>{"top:down", "bottom:down", "top:up", "bottom:up"}));
}

TEST_F(EventsTest, HitBoxesFollowNonUniformScaleOfAncestors) {
    std::vector<std::string> log;
    Layer* layer = Layer::create();
    layer->setScale(0.8f, 1.23f);  // a long phone's layer scale, about the screen centre
    scene->addChild(layer);
    auto* box = make<Box>("box", &log, true);
    box->setPosition(1024, 768);
    layer->addChild(box);
    // The box spans (1024..1124, 768..868) in the layer; on screen x shrinks and y grows about
    // the centre: x 1024..1104, y 768..891.
    struct Probe {
        Vec2 at;
        bool hit;
    };
    // Traced back into the layer, (1050, 870) is y 768 + 102 / 1.23 = 851, a hit although 870 lies
    // past the unscaled edge at 868. (1110, 800) is x 1024 + 86 / 0.8 = 1131.5, a miss although
    // 1110 lies inside the unscaled 1124.
    for (Probe p : {Probe{{1100, 880}, true}, Probe{{1110, 800}, false}, Probe{{1050, 870}, true},
                    Probe{{1050, 895}, false}}) {
        log.clear();
        Director::shared().touchDown(p.at);
        Director::shared().touchUp(p.at);
        EXPECT_EQ(!log.empty(), p.hit) << p.at.x << "," << p.at.y;
    }
}

TEST_F(EventsTest, ListenersGoAwayWithTheirNode) {
    std::vector<std::string> log;
    auto* box = make<Box>("box", &log, true);
    scene->addChild(box);
    EXPECT_EQ(Director::shared().events().listenerCount(), 1u);
    box->removeFromParent();
    Director::shared().advance(0);
    EXPECT_EQ(Director::shared().events().listenerCount(), 0u);
    Director::shared().touchDown({10, 10});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, ANodeRemovedInItsOwnTouchHandlerIsSafe) {
    Node* n = Node::create();
    scene->addChild(n);
    auto* t = Director::shared().events().addTouchListener(n);
    t->setSwallowTouches(true);
    int ups = 0;
    t->onTouchBegan = [n](Touch&) {
        // Takes the node away while its own handler is still running, so the dispatcher has to
        // cope with the listener going in the middle of a call. The touch is then claimed all the
        // same, by the return of true.
        n->removeFromParent();
        return true;
    };
    t->onTouchEnded = [&](Touch&) { ++ups; };
    Director::shared().touchDown({1, 1});
    Director::shared().touchUp({1, 1});
    EXPECT_EQ(ups, 0) << "a listener removed mid-touch hears no more of it";
}

TEST_F(EventsTest, BackKeyReachesEveryRunningKeyboardListener) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int released = 0, pressed = 0;
    for (Node* n : {a, b}) {
        auto* k = Director::shared().events().addKeyboardListener(n);
        k->onKeyReleased = [&](KeyCode key) { released += key == KeyCode::Back; };
        k->onKeyPressed = [&](KeyCode) { ++pressed; };
    }
    Director::shared().keyPressed(KeyCode::Back);
    Director::shared().keyReleased(KeyCode::Back);
    // Keys are not claimed as touches are: one press and one release reach both nodes, hence 2 of
    // each.
    EXPECT_EQ(released, 2);
    EXPECT_EQ(pressed, 2);
}

TEST_F(EventsTest, CustomEventsCarryAnOptionalTextPayload) {
    std::vector<std::string> got;
    auto& events = Director::shared().events();
    // Tied to no node, so unlike the other listeners it has to be removed by hand.
    auto* l = events.addCustomListener(
        "ImagePickerEvent",
        [&](const std::optional<std::string>& p) { got.push_back(p ? *p : "<none>"); });
    // The text is not plain ASCII and must arrive unchanged.
    events.dispatchCustom("ImagePickerEvent", std::string("/photos/Zoë 📷.png"));
    events.dispatchCustom("OtherEvent", std::string("x"));
    events.dispatchCustom("ImagePickerEvent", std::nullopt);
    events.removeListener(l);
    events.dispatchCustom("ImagePickerEvent", std::string("late"));
    EXPECT_EQ(got, (std::vector<std::string>{"/photos/Zoë 📷.png", "<none>"}));
}

}  // namespace
}  // namespace engine::testing
