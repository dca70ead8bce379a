/*
 * Builds a simple screen with a title and two buttons, and turns a tap on either into a scene
 * change. Play needs a network connection and otherwise raises the no-internet message; Home does
 * not. TouchLock and the message state gate all taps, so one visit starts at most one scene
 * change.
 */
#include "game/screens/placeholder_screen.h"

#include "engine/core/director.h"
#include "game/app/globals.h"
#include "game/screens/navigation.h"
#include "game/ui/sprite_helper.h"

using namespace engine;

Scene* PlaceholderScreen::createScene(const std::string& title) {
    Scene* scene = Scene::create();
    // The scene takes the screen as its child and the release gives up the creator's own
    // reference. If init fails, the screen is not added and the caller receives an empty scene.
    auto* screen = new PlaceholderScreen(title);
    if (screen->init()) scene->addChild(screen);
    screen->release();
    return scene;
}

bool PlaceholderScreen::init() {
    if (!InitScreen()) return false;
    SH.GetSprite(this, 1.0f, "PA_BG.jpg", {1024, 768});
    Label* name =
        SH.GetLabel(this, title_, "COINY-REGULAR.TTF", {255, 255, 255, 255}, {1024, 1000}, 90);
    name->enableOutline({0, 38, 105, 255}, 2);
    PlayButton = SH.GetSprite(this, 1.0f, "MsgOkay.png", {1024, 600});
    Label* play = SH.GetLabel(PlayButton, "Play", "LilitaOne-Regular.ttf", {255, 255, 255, 255},
                              {275, 130}, 90);
    play->enableOutline({0, 38, 105, 255}, 2);
    HomeButton = SH.GetSprite(this, 0.8f, "MsgOkay.png", {1024, 330});
    Label* home = SH.GetLabel(HomeButton, "Home", "LilitaOne-Regular.ttf", {255, 255, 255, 255},
                              {275, 130}, 90);
    home->enableOutline({0, 38, 105, 255}, 2);
    BuildMessagePopup();
    scheduleUpdate();
    return true;
}

bool PlaceholderScreen::onTouchBegan(Touch& touch) {
    if (!MessageIdle() || TouchLock) return true;
    Vec2 p = TouchIn(this, touch);
    if (Hit(PlayButton, p)) {
        ButtonPress(PlayButton);
        PlayTool();
        // Checked before TouchLock is set, so the player can tap Play again once the message is
        // gone.
        if (!ISNETWORK) {
            ShowNoInternet();
            return true;
        }
        // Set before the change begins, so a second tap during the 0.25 transition cannot start
        // another.
        TouchLock = true;
        ReplaceScene(CreateTableScene(), 0.25f);
    } else if (Hit(HomeButton, p)) {
        ButtonPress(HomeButton);
        PlayTap();
        TouchLock = true;
        ReplaceScene(CreateFirstScene(), 0.25f);
    }
    return true;
}

void PlaceholderScreen::update(float) {
    PollPlatform();
}
