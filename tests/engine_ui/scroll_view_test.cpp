#include "engine/ui/scroll_view.h"

#include "engine/ui/button.h"
#include "tests/engine_ui/ui_fixture.h"

namespace engine::testing {
namespace {

using T = TouchEventType;

// A 400 × 300 view at (100, 100) over a 400 × 900 container. At the top (0 %) the container
// sits at y = 300 - 900 = -600, so container row y shows at screen y = row - 500.
class ScrollViewTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        catcher = make<TouchCatcher>();
        scene->addChild(catcher);
        view = ScrollView::create({400, 300});
        view->setPosition(100, 100);
        view->setInnerContainerSize({400, 900});
        view->setBounceEnabled(true);
        scene->addChild(view);
        top = addButton({200, 800});     // shows at (300, 300) at the top
        bottom = addButton({200, 100});  // shows at (300, 300) at the bottom
    }
    Button* addButton(Vec2 at) {
        auto* b = Button::create("cell.png");
        b->setPosition(at);
        b->addTouchEventListener([this, b](Button*, T t) { heard.push_back({b, t}); });
        view->addContentChild(b);
        return b;
    }
    float offset() const { return view->getInnerContainer()->getPositionY(); }
    std::vector<T> heardBy(Button* b) const {
        std::vector<T> out;
        for (const auto& [who, t] : heard)
            if (who == b) out.push_back(t);
        return out;
    }

    TouchCatcher* catcher = nullptr;
    ScrollView* view = nullptr;
    Button *top = nullptr, *bottom = nullptr;
    std::vector<std::pair<Button*, T>> heard;
};

TEST_F(ScrollViewTest, JumpToPercentPlacesTheContainer) {
    struct Case {
        float percent;
        float offset;
    };
    const Case cases[] = {{0, -600}, {100, 0}, {50, -300}, {25, -450}, {-20, -600}, {150, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        view->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(offset(), c.offset);
    }
    view->jumpToTop();
    EXPECT_EQ(top->convertToWorldSpace({40, 30}), Vec2(300, 300));
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
}

TEST_F(ScrollViewTest, ContainerStartsAtTheTopAndShortContentStaysThere) {
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
    EXPECT_FLOAT_EQ(offset(), -600);
    view->setInnerContainerSize({400, 200});
    view->jumpToPercentVertical(100);
    EXPECT_FLOAT_EQ(offset(), 100);  // top of the container at the top of the view
}

TEST_F(ScrollViewTest, TapReachesTheButtonAndSmallJitterStaysATap) {
    tap({300, 300});
    EXPECT_EQ(heardBy(top), (std::vector<T>{T::Began, T::Ended}));
    heard.clear();
    down({300, 300});
    move({305, 306});  // under the drag threshold
    up({305, 306});
    EXPECT_EQ(heardBy(top), (std::vector<T>{T::Began, T::Moved, T::Ended}));
    EXPECT_FLOAT_EQ(offset(), -600);
}

TEST_F(ScrollViewTest, DragCancelsTheButtonAndScrolls) {
    down({300, 300});
    move({300, 310});
    move({300, 400});                 // past the threshold: a drag now
    EXPECT_FLOAT_EQ(offset(), -500);  // the content follows the finger from where it went down
    move({300, 450});
    up({300, 450});
    EXPECT_EQ(heardBy(top), (std::vector<T>{T::Began, T::Moved, T::Canceled}));
    EXPECT_FLOAT_EQ(offset(), -450);
    EXPECT_EQ(catcher->began, 0);  // the view kept the touch
}

TEST_F(ScrollViewTest, DragOnEmptyPartOfTheViewScrollsToo) {
    view->jumpToBottom();
    down({450, 150});
    move({450, 100});
    up({450, 100});
    EXPECT_FLOAT_EQ(offset(), -50);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(catcher->began, 0);
}

TEST_F(ScrollViewTest, ContentScrolledOutOfTheViewCannotBeTapped) {
    // At 50 % the top button's centre is at screen y 600, above the view's top edge (400).
    view->jumpToPercentVertical(50);
    Vec2 at = top->convertToWorldSpace({40, 30});
    ASSERT_GT(at.y, 400);
    tap(at);
    EXPECT_TRUE(heardBy(top).empty());
    EXPECT_EQ(catcher->began, 1);
}

TEST_F(ScrollViewTest, BouncePastAnEndStretchesAndSpringsBack) {
    struct Case {
        const char* name;
        float startPercent;
        float dragBy;  // finger movement, up is positive
        float stretchedBeyond;
        float restsAt;
    };
    const Case cases[] = {
        {"pulled down at the top", 0, -200, -600, -600},
        {"pushed up at the bottom", 100, 200, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->jumpToPercentVertical(c.startPercent);
        down({450, 250});
        move({450, 250 + c.dragBy});
        float stretched = offset();
        // Stretched past the end, with resistance: less than the finger moved.
        EXPECT_NE(stretched, c.stretchedBeyond);
        EXPECT_LT(std::abs(stretched - c.stretchedBeyond), std::abs(c.dragBy));
        up({450, 250 + c.dragBy});
        frames(6);  // 0.1 s: on the way back
        EXPECT_GT(std::abs(offset() - c.restsAt), 0.0f);
        EXPECT_LT(std::abs(offset() - c.restsAt), std::abs(stretched - c.restsAt));
        frames(7);  // past 0.2 s
        EXPECT_FLOAT_EQ(offset(), c.restsAt);
        EXPECT_FALSE(view->isScrolling());
    }
}

TEST_F(ScrollViewTest, WithoutBounceTheEndsHold) {
    view->setBounceEnabled(false);
    down({450, 250});
    move({450, 50});
    EXPECT_FLOAT_EQ(offset(), -600);
    up({450, 50});
}

TEST_F(ScrollViewTest, FlickGlidesOnAndStopsWithinBounds) {
    view->jumpToPercentVertical(50);
    down({450, 150});
    for (int i = 1; i <= 5; ++i) {
        frames(1);
        move({450, 150 + 20.0f * i});
    }
    up({450, 250});
    float released = offset();
    frames(10);
    EXPECT_GT(offset(), released);  // kept going up
    frames(300);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_GE(offset(), -600);
    EXPECT_LE(offset(), 0);
}

TEST_F(ScrollViewTest, ViewOnAPanelAtScaleZeroTakesNothing) {
    auto* panel = Node::create();
    scene->addChild(panel);
    auto* hidden = ScrollView::create({400, 300});
    hidden->setInnerContainerSize({400, 900});
    panel->addChild(hidden);
    panel->setScale(0);
    down({0, 0});
    move({0, 100});
    up({0, 100});
    EXPECT_FLOAT_EQ(hidden->getScrolledPercentVertical(), 0);
    EXPECT_EQ(catcher->began, 1);
}

TEST_F(ScrollViewTest, RemovingTheViewMidTouchLetsItGo) {
    // The pressed button refers to its view while the touch lasts; taking the view off the
    // screen must end that, or the view and its content would keep each other alive.
    Ptr<ScrollView> held(view);
    down({300, 300});
    view->removeFromParent();
    move({300, 400});
    up({300, 400});
    frames(1);
    EXPECT_EQ(held->referenceCount(), 1);
}

TEST_F(ScrollViewTest, ContentIsDrawnInsideAClip) {
    Director::shared().drawFrame();
    const auto& cmds = Director::shared().lastQueue().commands;
    int begins = 0, ends = 0;
    for (const auto& c : cmds) {
        begins += c.kind == DrawCommand::Kind::ClipBegin;
        ends += c.kind == DrawCommand::Kind::ClipEnd;
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);

    // The bar is off unless asked for; on, it adds one quad.
    std::size_t quads = Director::shared().lastQueue().quadCount();
    view->setScrollBarEnabled(true);
    Director::shared().drawFrame();
    EXPECT_EQ(Director::shared().lastQueue().quadCount(), quads + 1);
}

}  // namespace
}  // namespace engine::testing
