/*
 * Runs a small test screen in a headless game with simulated taps and timed waits, and checks what
 * the popup, touch lock, layer scale and sound switch do. Fixture tests call show() first, because
 * it starts the game and creates screen_. Taps then reach onTouchBegan, which asks MessageIdle()
 * before it looks at the buttons, and the tests read its counters. The scale cases start a game
 * for each frame size, and the sprite helper test needs only the Director.
 */
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/ui/screen_layer.h"
#include "game/ui/sprite_helper.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;

// A screen with one button guarded by the touch lock and one that opens the message popup.
struct TestScreen : ScreenLayer {
    Sprite* lockButton = nullptr;
    Sprite* messageButton = nullptr;
    int lockedTaps = 0, messageTaps = 0;
    bool init() {
        if (!InitScreen()) return false;
        lockButton = SH.GetSprite(this, 1.0f, "MsgOkay.png", {500, 500});
        lockButton->setContentSize({200, 100});
        messageButton = SH.GetSprite(this, 1.0f, "MsgOkay.png", {1500, 500});
        messageButton->setContentSize({200, 100});
        BuildMessagePopup();
        return true;
    }
    bool onTouchBegan(Touch& t) override {
        if (!MessageIdle()) return true;
        Vec2 p = TouchIn(this, t);
        // Nothing in this struct clears TouchLock, so one accepted tap blocks the later ones. A
        // blocked tap falls through to the other button's test and misses it.
        if (Hit(lockButton, p) && !TouchLock) {
            ++lockedTaps;
            TouchLock = true;
            ButtonPress(lockButton);
            PlayTap();
        } else if (Hit(messageButton, p)) {
            ++messageTaps;
            ShowNoInternet();
        }
        return true;
    }
};

class ScreenLayerTest : public ::testing::Test {
  protected:
    void show(float w = 2048, float h = 1536) {
        game_.setFrame(w, h);
        game_.start();
        screen_ = new TestScreen;
        screen_->init();
        Scene* scene = Scene::create();
        scene->addChild(screen_);
        // The scene now holds the screen, so the reference from new is given up; screen_ stays
        // usable only while that scene lives.
        screen_->release();
        Director::shared().replaceScene(scene);
        // Makes the scene current at once, since the tests tap right after show() without a wait.
        Director::shared().applyPendingScene();
    }
    // Computed afresh for each tap, because the button moves with the panel while its scale
    // changes.
    Vec2 okayOnScreen() { return headless::HeadlessGame::screenCentre(screen_->OkayButton); }
    headless::HeadlessGame game_;
    TestScreen* screen_ = nullptr;
};

// Timed from the first tap, the panel is still moving at 0.1 s and open by 0.3 s; closing is
// likewise done 0.3 s after OKAY.
TEST_F(ScreenLayerTest, MessagePopupTagProtocol) {
    show();
    game_.tap({1500, 500});
    EXPECT_EQ(screen_->MsgPanel->getTag(), ScreenLayer::kMsgMoving);
    EXPECT_EQ(screen_->MsgTitle->getString(), "NO INTERNET");
    EXPECT_EQ(screen_->MsgBody->getString(), "Please Connect to Internet!");
    game_.tap({1500, 500});  // during the opening: ignored
    EXPECT_EQ(screen_->messageTaps, 1);
    game_.wait(0.1);
    game_.tap(okayOnScreen());  // OKAY before the popup is fully open does nothing
    EXPECT_EQ(screen_->MsgPanel->getTag(), ScreenLayer::kMsgMoving);
    game_.wait(0.2);
    EXPECT_EQ(screen_->MsgPanel->getTag(), ScreenLayer::kMsgOpen);
    EXPECT_FLOAT_EQ(screen_->MsgPanel->getScale(), 1.0f);
    game_.tap({500, 500});  // the screen's own controls stay deaf while it is open
    EXPECT_EQ(screen_->lockedTaps, 0);
    game_.tap(okayOnScreen());
    EXPECT_EQ(screen_->MsgPanel->getTag(), ScreenLayer::kMsgMoving);
    game_.wait(0.3);
    EXPECT_EQ(screen_->MsgPanel->getTag(), ScreenLayer::kMsgClosed);
    EXPECT_FLOAT_EQ(screen_->MsgPanel->getScale(), 0.0f);
    EXPECT_EQ(screen_->MsgBG->getOpacity(), 0);
    game_.tap({500, 500});
    EXPECT_EQ(screen_->lockedTaps, 1);
}

TEST_F(ScreenLayerTest, TouchLockIgnoresASecondTap) {
    show();
    game_.tap({500, 500});
    game_.tap({500, 500});
    // A full second passes, so the third tap shows that the lock doesn't simply time out.
    game_.wait(1);
    game_.tap({500, 500});
    EXPECT_EQ(screen_->lockedTaps, 1);
}

TEST(ScreenLayerScale, PerDeviceScaleAndTopRow) {
    struct Case {
        float w, h, sx, sy, topRow;
    };
    for (Case c : {Case{2048, 1536, 1, 1, 1375}, Case{1920, 1080, 0.93f, 1.23f, 1275},
                   Case{2400, 1200, 0.8f, 1.23f, 1275}}) {
        headless::HeadlessGame game;
        game.setFrame(c.w, c.h);
        game.start();
        auto* s = new TestScreen;
        s->init();
        EXPECT_FLOAT_EQ(s->getScaleX(), c.sx) << c.w;
        EXPECT_FLOAT_EQ(s->getScaleY(), c.sy) << c.w;
        EXPECT_EQ(ScreenLayer::TopRowY(), c.topRow) << c.w;
        // This screen never joined a scene, so the test drops its own reference while the game
        // still exists.
        s->release();
    }
}

TEST_F(ScreenLayerTest, SoundsOnlyWhileEffectsAreOn) {
    show();
    // The result is ignored: the call empties the record, so only sounds played from here on
    // count.
    game_.soundsJson();
    EFFECTFLAG = 0;
    // The flag lives in a global and in the store; both are changed so that they agree.
    SettingsStore::shared().setInt(key::EFFECTFLAG, 0);
    ScreenLayer::PlayTap();
    ScreenLayer::PlayTool();
    EXPECT_EQ(SH.PlaySimpleEffect("ZoomInSFX.mp3"), 0);
    EXPECT_EQ(game_.soundsJson(), "{\"sounds\": []}");
    EFFECTFLAG = 1;
    SettingsStore::shared().setInt(key::EFFECTFLAG, 1);
    ScreenLayer::PlayTap();
    EXPECT_GT(SH.PlaySimpleEffect("ZoomInSFX.mp3"), 0);
    EXPECT_EQ(game_.soundsJson(), "{\"sounds\": [\"ButtonTapSFX.mp3\", \"ZoomInSFX.mp3\"]}");
}

TEST(SpriteHelper, SetFontScaleAndGetMid) {
    Director::shared().reset();
    Node* n = Node::create();
    struct Case {
        float width;
        int axis;
        float before, after;
    };
    // The limit is 225: on axis 1 a width of 300 gives 225/300 = 0.75, while 200 fits and goes
    // back to 1 even from 0.5. Axis 2 measures the height of 300, and axis 3 leaves the scale
    // alone.
    for (Case c : {Case{300, 1, 1, 0.75f}, Case{200, 1, 0.5f, 1}, Case{300, 3, 0.4f, 0.4f},
                   Case{100, 2, 1, 0.75f}}) {
        n->setContentSize({c.width, 300});
        n->setScale(c.before);
        SH.SetFontScale(n, 225, c.axis);
        EXPECT_FLOAT_EQ(n->getScaleX(), c.after) << c.width << " axis " << c.axis;
    }
    n->setContentSize({400, 100});
    n->setScale(3);
    EXPECT_EQ(SH.GetMid(n), Vec2(200, 50));
    Director::shared().reset();  // frees what the test made
}

}  // namespace
