/*
 * Drives a Button with simulated touches sent through the shared Director, and checks what its
 * listener hears, which picture it shows, how it is scaled and whether a touch goes on to the
 * layer below. The fixture gives each test a new scene with one button over a TouchCatcher. Events
 * collect in heard, and tests mostly compare the whole list, so a missing, extra or misplaced
 * event fails them. Tests that need a parent panel or another set of pictures build their own
 * button.
 */
#include "engine/ui/button.h"

#include "tests/engine_ui/ui_fixture.h"

namespace engine::testing {
namespace {

using T = TouchEventType;

// The button is 100 × 50 centred on (500, 400): its box runs from (450, 375) to (550, 425).
class ButtonTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        catcher = make<TouchCatcher>();
        // Added before the button so that it lies below it and counts only the touches the button
        // lets through.
        scene->addChild(catcher);
        button = Button::create("btn.png", "btn_down.png", "btn_off.png");
        button->setPosition(500, 400);
        button->addTouchEventListener([this](Button* b, T type) {
            EXPECT_EQ(b, button);
            heard.push_back(type);
        });
        scene->addChild(button);
    }
    TouchCatcher* catcher = nullptr;
    Button* button = nullptr;
    std::vector<T> heard;
};

// One finger action. The point is not used for 'c', because touchCancel takes no position.
struct Step {
    char kind;  // 'd'own, 'm'ove, 'u'p, 'c'ancel
    Vec2 at;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<T> expected;
};

TEST_F(ButtonTest, TouchSequencesReportBeganMovedEndedOrCanceled) {
    // The point in2 is 10 and 5 units short of the right and top sides, while edge is the top
    // right corner itself, so the border counts as inside.
    const Vec2 in{500, 400}, in2{540, 420}, out{700, 400}, edge{550, 425};
    // Moved is reported wherever the finger goes once the press has begun; only the place of the
    // lift decides between Ended and Canceled. An empty list means the touch never became the
    // button's, even if it later slid onto it.
    const SequenceCase cases[] = {
        {"tap", {{'d', in}, {'u', in}}, {T::Began, T::Ended}},
        {"tap on the border", {{'d', edge}, {'u', edge}}, {T::Began, T::Ended}},
        {"move inside", {{'d', in}, {'m', in2}, {'u', in2}}, {T::Began, T::Moved, T::Ended}},
        {"release outside", {{'d', in}, {'m', out}, {'u', out}}, {T::Began, T::Moved, T::Canceled}},
        {"lifted outside without a move", {{'d', in}, {'u', out}}, {T::Began, T::Canceled}},
        {"out and back in",
         {{'d', in}, {'m', out}, {'m', in2}, {'u', in2}},
         {T::Began, T::Moved, T::Moved, T::Ended}},
        {"starts outside", {{'d', out}, {'m', in}, {'u', in}}, {}},
        {"touch cancelled", {{'d', in}, {'c', in}}, {T::Began, T::Canceled}},
    };
    // All cases share one button, so each must finish its touch and leave no highlight behind for
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case 'd':
                    down(s.at);
                    break;
                case 'm':
                    move(s.at);
                    break;
                case 'u':
                    up(s.at);
                    break;
                default:
                    Director::shared().events().touchCancel();
                    break;
            }
        }
        EXPECT_EQ(heard, c.expected);
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(ButtonTest, PressedPictureShowsOnlyWhileTheFingerIsInside) {
    EXPECT_EQ(button->shownTexture()->name(), "btn.png");
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    down({500, 400});
    EXPECT_EQ(button->shownTexture()->name(), "btn_down.png");
    move({700, 400});
    EXPECT_EQ(button->shownTexture()->name(), "btn.png");
    move({510, 400});
    EXPECT_EQ(button->shownTexture()->name(), "btn_down.png");
    up({510, 400});
    EXPECT_EQ(button->shownTexture()->name(), "btn.png");
    // The content size stays the normal picture's whatever is shown.
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
}

TEST_F(ButtonTest, MissingStatePicturesFallBackToTheNormalOne) {
    auto* plain = Button::create("btn.png");
    plain->setPosition(200, 200);
    scene->addChild(plain);
    down({200, 200});
    EXPECT_EQ(plain->shownTexture()->name(), "btn.png");
    up({200, 200});
    // The finger is already up, so this checks the disabled fallback on its own, apart from the
    // pressed one above.
    plain->setEnabled(false);
    EXPECT_EQ(plain->shownTexture()->name(), "btn.png");
}

TEST_F(ButtonTest, ButtonSwallowsItsTouchesAndLetsOthersThrough) {
    tap({500, 400});
    EXPECT_EQ(catcher->began, 0);
    // This point is 150 to the right of the button, outside its box. It also shows that the
    // catcher works, so the 0 above really means a swallowed touch.
    tap({700, 400});
    EXPECT_EQ(catcher->began, 1);
}

TEST_F(ButtonTest, ButtonsThatCannotBeSeenOrAreDisabledTakeNoTouches) {
    struct Case {
        const char* name;
        // Runs after the button is on the panel, so a case can change either of them.
        std::function<void(Button*, Node*)> make;
    };
    const Case cases[] = {
        {"disabled", [](Button* b, Node*) { b->setEnabled(false); }},
        {"hidden", [](Button* b, Node*) { b->setVisible(false); }},
        {"hidden parent", [](Button*, Node* parent) { parent->setVisible(false); }},
        // A popup panel waiting at scale 0 must not take taps at its centre.
        {"parent at scale 0", [](Button*, Node* parent) { parent->setScale(0); }},
        {"taken off the scene", [](Button* b, Node*) { b->removeFromParent(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeats the steps of UiTest::SetUp to get an empty scene. From here on the case uses its
        // own catcher, panel and button, not the fixture's.
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        Director::shared().advance(0);
        auto* below = make<TouchCatcher>();
        scene->addChild(below);
        auto* panel = Node::create();
        panel->setPosition(500, 400);
        scene->addChild(panel);
        std::vector<T> events;
        // The Ptr keeps the button alive in the case that takes it off its parent.
        Ptr<Button> b(Button::create("btn.png", "", "btn_off.png"));
        b->addTouchEventListener([&](Button*, T t) { events.push_back(t); });
        panel->addChild(b.get());
        c.make(b.get(), panel);
        // The panel's origin lands on (500, 400), the button's centre. At scale 0 the whole panel
        // shrinks to this very point, which makes it the hardest place to get right.
        tap(panel->convertToWorldSpace({0, 0}));
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(below->began, 1);  // the touch went on to what is below
    }
}

TEST_F(ButtonTest, DisabledButtonShowsItsDisabledPictureAndWorksAgainWhenEnabled) {
    button->setEnabled(false);
    EXPECT_EQ(button->shownTexture()->name(), "btn_off.png");
    tap({500, 400});
    EXPECT_TRUE(heard.empty());
    button->setEnabled(true);
    tap({500, 400});
    // The tap while disabled added nothing, so these two events come from the second tap alone.
    EXPECT_EQ(heard, (std::vector<T>{T::Began, T::Ended}));
}

// The finger lifts inside the box, which would normally give Ended. Disabling in between must turn
// that into a single Canceled.
TEST_F(ButtonTest, DisablingWhilePressedCancelsThePress) {
    down({500, 400});
    button->setEnabled(false);
    up({500, 400});
    EXPECT_EQ(heard, (std::vector<T>{T::Began, T::Canceled}));
}

TEST_F(ButtonTest, PressZoomGrowsTheButtonWhileHeldAndRestoresIt) {
    button->setScale(2);
    button->setZoomScale(0.1f);
    down({500, 400});
    // The zoom is added to the scale, not multiplied: 2 + 0.1 = 2.1, where a factor would give
    // 2.2.
    EXPECT_FLOAT_EQ(button->getScale(), 2.1f);
    move({800, 400});  // out: back to rest
    EXPECT_FLOAT_EQ(button->getScale(), 2.0f);
    move({500, 400});
    EXPECT_FLOAT_EQ(button->getScale(), 2.1f);
    up({500, 400});
    EXPECT_FLOAT_EQ(button->getScale(), 2.0f);
    EXPECT_EQ(heard.back(), T::Ended);

    // Zoom 0 leaves the scale alone, so press actions the game runs are not disturbed.
    button->setZoomScale(0);
    // A new resting scale, set between presses. The press must keep it and not bring back the 2.0
    // of the earlier one.
    button->setScale(0.9f);
    down({500, 400});
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    up({500, 400});
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
}

TEST_F(ButtonTest, HitIsJudgedOnScreenThroughScaledParents) {
    auto* panel = Node::create();
    panel->setPosition(1000, 1000);
    panel->setScale(2);
    scene->addChild(panel);
    std::vector<T> events;
    auto* b = Button::create("btn.png");
    b->setPosition(0, 0);  // 200 × 100 on screen around (1000, 1000)
    b->addTouchEventListener([&](Button*, T t) { events.push_back(t); });
    panel->addChild(b);
    // On screen the button covers 900 to 1100 by 950 to 1050. This point is inside only because of
    // the panel's scale, since the unscaled box would end at (1050, 1025); x = 1110 below is
    // outside either way.
    tap({1090, 1045});
    EXPECT_EQ(events.size(), 2u);
    events.clear();
    tap({1110, 1000});
    EXPECT_TRUE(events.empty());
}

// The button is removed from within its own callback, so it has to last until the touch has been
// handled.
TEST_F(ButtonTest, ListenerMayRemoveTheButton) {
    button->addTouchEventListener([](Button* b, T t) {
        if (t == T::Ended) b->removeFromParent();
    });
    tap({500, 400});
    frames(1);
    EXPECT_EQ(scene->getChildren().size(), 1u);  // only the catcher is left
    tap({500, 400});
    // One, not two: the first tap was still swallowed although the button removed itself during
    // it, and the second found nothing above the catcher.
    EXPECT_EQ(catcher->began, 1);
}

TEST_F(ButtonTest, ChildrenSuchAsLabelsRideOnTheButton) {
    auto* child = Node::create();
    // Child positions count from the button's lower left corner, so (50, 25) is the middle of a
    // 100 × 50 button and lands on the button's own position.
    child->setPosition(50, 25);
    button->addChild(child);
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(500, 400));
    EXPECT_STREQ(button->typeName(), "Button");
    EXPECT_EQ(button->describeFile(), "btn.png");
}

}  // namespace
}  // namespace engine::testing
