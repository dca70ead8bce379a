/*
 * Runs the coin store, where a tap on the video tile asks for a rewarded ad and the coins arrive
 * later. The tap only records the request in RewardRequested and shows the ad or a message;
 * update() polls for the grant, adds the coins to the store and refreshes the label. Touches are
 * judged on release, and only while no message is open and the touch was not a drag.
 */
#include "game/screens/shop_screen.h"

#include <string>

#include "engine/core/action.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/app/stored_numbers.h"
#include "game/platform/custom_class.h"
#include "game/platform/reward.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"

using namespace engine;

namespace {

// Used for the tile's label, the payment and the message, so what is promised and what is paid
// stay equal.
constexpr int kVideoCoins = 2000;
// Compared with each single step, not with the whole way: one step of 12 makes a drag, while ten
// steps of 5 remain a tap.
constexpr float kDragStep = 10;  // a move step beyond this in x or y makes the touch a drag

int Balance() {
    return SettingsStore::shared().getInt(key::TOTALCOINS);
}

}  // namespace

Scene* ShopScreen::createScene() {
    return MakeScreenScene<ShopScreen>();
}

bool ShopScreen::init() {
    if (!InitScreen()) return false;

    Background = SH.GetSprite(this, 1.0f, "PA_BG.jpg", {1024, 768});
    ContentLayer = Layer::create();
    ContentLayer->setScale(1.4f);  // about the screen's middle
    addChild(ContentLayer);

    Title =
        SH.GetLabel(ContentLayer, "Coins Store", style::kCoiny, style::kWhite, {1025, 1140}, 90);

    CoinPanel = SH.GetSprite(ContentLayer, 0.825f, "PA_CoinPanelB.png", {490, 1140});
    CoinLabel = SH.GetLabel(CoinPanel, std::to_string(Balance()), style::kCoiny, style::kWhite,
                            {140, SH.GetMid(CoinPanel).y + 20}, 60);
    // Anchored at its left edge, so a longer balance grows to the right from x 140.
    CoinLabel->setAnchorPoint({0, 0.5f});
    CoinLabel->enableOutline(style::kCoinOutline, 2);
    SH.SetFontScale(CoinLabel, 225, 1);

    VideoTile = SH.GetSprite(ContentLayer, 1.0f, "Shop_Panel.png", {624, 525});
    SH.GetSprite(VideoTile, 1.0f, "Shop_Icon1.png", SH.GetMid(VideoTile));
    SH.GetLabel(VideoTile, std::to_string(kVideoCoins), style::kCoiny, style::kWhite, {155, 297},
                50)
        ->enableOutline(style::kTileOutline, 2);
    SH.GetLabel(VideoTile, "Watch Ad", style::kRoboto, style::kWhite, {150, 65}, 45)
        ->enableOutline(style::kTileOutline, 2);
    Sprite* badge = SH.GetSprite(VideoTile, 0.75f, "MS_FreeCoinBtnT.png", {25, 250});
    badge->setRotation(-30);

    BuildMessagePopup();
    setsetting();

    // The tap that opened the store must not close it: nothing answers for a quarter second.
    TouchLock = true;
    // Runs on a node of this screen, so the callback's `this` does not outlive the screen.
    Background->runAction(Sequence::create(
        {DelayTime::create(0.25f), CallFunc::create([this] { TouchLock = false; })}));
    scheduleUpdate();
    return true;
}

void ShopScreen::setsetting() {
    BackButton = SH.GetSprite(ContentLayer, 1.0f, "Shop_BackBtn.png", {1635, 1140});
}

bool ShopScreen::onTouchBegan(Touch&) {
    // Forgets a drag left over from the touch before.
    Moved = false;
    return true;
}

void ShopScreen::onTouchMoved(Touch& touch) {
    Vec2 step = touch.getDelta();
    if (step.x > kDragStep || step.x < -kDragStep || step.y > kDragStep || step.y < -kDragStep)
        Moved = true;
}

void ShopScreen::onTouchEnded(Touch& touch) {
    if (Moved) {
        Moved = false;
        return;
    }
    // While a message is open or moving, the tile and the back button do not answer.
    if (!MessageIdle()) return;
    Vec2 p = TouchIn(ContentLayer, touch);
    if (!TouchLock && Hit(BackButton, p)) {
        ButtonPress(BackButton);
        PlayTap();
        Leave();
    } else if (!TouchLock && Hit(VideoTile, p)) {
        ButtonPress(VideoTile);
        PlayTool();
        RewardRequested = 1;  // also offline: a grant that still arrives here pays
        // The connection is checked first, so an offline player gets the network message even if
        // an ad is loaded.
        if (!ISNETWORK) {
            ShowNoInternet();
        } else if (ISREWARDLOADED) {
            CustomClass::ShowAdmobRewarded();
        } else {
            ShowNoVideo();
        }
    }
}

void ShopScreen::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    // The same two conditions as for a tap on the back button.
    if (MessageIdle() && !TouchLock) Leave();
}

void ShopScreen::event(Node* sender, TouchEventType type) {
    ScreenLayer::event(sender, type);  // OKAY, once the message is fully open
}

void ShopScreen::Leave() {
    // Set before the pop, so a second tap or key cannot leave twice.
    TouchLock = true;
    ShopReturn = true;  // the screen beneath shows the new balance on its next update
    PopScene();
}

void ShopScreen::RefreshCoins() {
    CoinLabel->setString(std::to_string(Balance()));
    // The scale depends on the text's width, so it is worked out again after each change.
    SH.SetFontScale(CoinLabel, 225, 1);
}

void ShopScreen::update(float) {
    if (CollectReward(RewardRequested)) {
        // Stored before RefreshCoins, which reads the balance back from the store: 500 becomes
        // 2500 and the label follows.
        AddToStored(key::TOTALCOINS, kVideoCoins);
        RefreshCoins();
        ShowRewarded(kVideoCoins);
    }
    PollPlatform();
}
