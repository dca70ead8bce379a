/*
 * Slides touches over a Menu of two image items and checks which callback fires, which picture
 * shows and which touches reach the layer below. Each callback adds its letter to fired, so one
 * string tells who fired, how often and in what order. The menu takes a touch that begins on an
 * enabled item, then follows the finger: the item under it at the lift fires, even if another was
 * pressed first.
 */
#include "engine/ui/menu.h"

#include "tests/engine_ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Two 100 × 50 items side by side: A around (500, 770), B around (1024, 770).
class MenuTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        catcher = make<TouchCatcher>();
        scene->addChild(catcher);
        a = MenuItemImage::create("btn.png", "btn_down.png", [this](MenuItem*) { fired += "A"; });
        b = MenuItemImage::create("btn.png", "btn_down.png", [this](MenuItem*) { fired += "B"; });
        a->setPosition(500, 770);
        b->setPosition(1024, 770);
        menu = Menu::create({a, b});
        // With the menu at the origin, item positions are also screen positions.
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
    TouchCatcher* catcher = nullptr;
    MenuItemImage *a = nullptr, *b = nullptr;
    Menu* menu = nullptr;
    std::string fired;
};

TEST_F(MenuTest, AnItemFiresOnReleaseOverItOnly) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down, moves..., up
        std::string fired;
    };
    // B's corner is 1024 + 50 = 1074 and 770 + 25 = 795, so the border counts as a hit. A touch
    // that starts between the items stays dead even when it ends on A.
    const Case cases[] = {
        {"tap on A", {{500, 770}, {500, 770}}, "A"},
        {"tap on B's corner", {{1074, 795}, {1074, 795}}, "B"},
        {"slide off A", {{500, 770}, {800, 770}, {800, 770}}, ""},
        {"slide from A onto B", {{500, 770}, {800, 770}, {1030, 770}, {1030, 770}}, "B"},
        {"lifted elsewhere without a move", {{500, 770}, {1500, 200}}, ""},
        {"off and back onto A", {{500, 770}, {800, 770}, {505, 775}, {505, 775}}, "A"},
        {"starts outside the items", {{800, 770}, {500, 770}, {500, 770}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        down(c.path.front());
        // Sends only the points between first and last. A path of two points gives 2 < 2 at once,
        // so there is no move.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) move(c.path[i]);
        EXPECT_TRUE(fired.empty());  // nothing fires before the finger lifts
        up(c.path.back());
        EXPECT_EQ(fired, c.fired);
        EXPECT_FALSE(a->isSelected());
        EXPECT_FALSE(b->isSelected());
    }
}

TEST_F(MenuTest, SelectedPictureShowsWhilePressed) {
    down({500, 770});
    EXPECT_EQ(a->shownTexture()->name(), "btn_down.png");
    EXPECT_EQ(b->shownTexture()->name(), "btn.png");
    // Jumps straight from A to B, so one move must both release A and select B.
    move({1024, 770});
    EXPECT_EQ(a->shownTexture()->name(), "btn.png");
    EXPECT_EQ(b->shownTexture()->name(), "btn_down.png");
    up({1024, 770});
    EXPECT_EQ(b->shownTexture()->name(), "btn.png");
}

TEST_F(MenuTest, MenuSwallowsTouchesOnItemsAndPassesTheRest) {
    tap({500, 770});
    EXPECT_EQ(catcher->began, 0);
    // Falls in the gap between A, which ends at x = 550, and B, which starts at 974.
    tap({800, 770});
    EXPECT_EQ(catcher->began, 1);
}

TEST_F(MenuTest, DisabledItemsAndMenusDoNotFire) {
    a->setEnabled(false);
    tap({500, 770});
    EXPECT_EQ(fired, "");
    // A disabled item does not swallow the touch either.
    EXPECT_EQ(catcher->began, 1);
    menu->setEnabled(false);
    // B itself is still enabled, so only the menu's own switch can stop it.
    tap({1024, 770});
    EXPECT_EQ(fired, "");
}

TEST_F(MenuTest, MovedMenuMovesItsItems) {
    // The photo chooser slides its menu up from below the screen.
    menu->setPosition(0, -300);
    tap({500, 770});
    EXPECT_EQ(fired, "");
    // A now shows at 770 - 300 = 470, and its old place above must be dead.
    tap({500, 470});
    EXPECT_EQ(fired, "A");
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    a->setCallback([this](MenuItem*) {
        fired += "A";
        // The menu goes away while it is still handling the touch, so nothing here uses it
        // afterwards.
        menu->removeFromParent();
    });
    tap({500, 770});
    frames(1);
    tap({500, 770});
    EXPECT_EQ(fired, "A");
}

}  // namespace
}  // namespace engine::testing
