/*
 * Builds the selection screen and turns taps into a mode, a stake and finally a table. init
 * creates the controls and ends by setting a first stake from the balance; onTouchBegan then moves
 * the ticks or steps the stake, and each accepted step goes through SetStake, which updates label,
 * tag and store together. PlayCheck is the gate to the table: it tests balance and network before
 * it hands over mode and scene. update refreshes the coin label after a return from the shop.
 */
#include "game/screens/level_screen.h"

#include <string>

#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/app/stored_numbers.h"
#include "game/screens/level_comp.h"
#include "game/screens/navigation.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"

using namespace engine;

namespace {

constexpr int kStakeStep = 500;

int Balance() {
    return SettingsStore::shared().getInt(key::TOTALCOINS);
}

Label* TitleLabel(Node* parent, const std::string& text, Vec2 at, int size) {
    Label* l = SH.GetLabel(parent, text, style::kLilita, style::kWhite, at, size);
    l->enableOutline(style::kButtonOutline, 2);
    return l;
}

}  // namespace

Scene* LevelScreen::createScene() {
    return MakeScreenScene<LevelScreen>();
}

// The remainder is cut off: 1250 loses 250 and gives 1000, while 499 falls to 0 and is lifted to
// 500.
int LevelScreen::NormaliseStake(int stake) {
    if (stake % kStakeStep != 0) stake -= stake % kStakeStep;
    if (stake == 0) stake = kStakeStep;
    return stake;
}

// A balance of 5300 halves to 2650 and gives 2500. With 600 coins the half, 300, rounds to 0 and
// becomes 500; below 500 coins the stake exceeds the balance, which PlayCheck catches.
int LevelScreen::InitialStake(int balance) {
    return NormaliseStake(balance / 2);
}

bool LevelScreen::init() {
    if (!InitScreen()) return false;

    Background = SH.GetSprite(this, 1.0f, "MS_LS_BG.jpg", {1024, 768});

    CoinPanel = SH.GetSprite(this, 1.1f, "PA_CoinPanelB.png", {CoinPanelX(), TopRowY()});
    CoinLabel = SH.GetLabel(CoinPanel, std::to_string(Balance()), style::kCoiny, style::kWhite,
                            {140, SH.GetMid(CoinPanel).y + 20}, 60);
    CoinLabel->setAnchorPoint({0, 0.5f});
    CoinLabel->enableOutline(style::kCoinOutline, 2);
    SH.SetFontScale(CoinLabel, 225, 1);

    ModeTitlePanel = SH.GetSprite(Background, 1.0f, "MS_LS_TPanel.png", {875, 1095});
    TitleLabel(ModeTitlePanel, "Select Mode", {285, 85}, 75);
    StakeTitlePanel = SH.GetSprite(Background, 1.0f, "MS_LS_TPanel.png", {1880, 1094});
    TitleLabel(StakeTitlePanel, "Bet Amount", {285, 85}, 75);

    ModeButton1 = SH.GetSprite(Background, 1.0f, "MS_ModeBtn1.png", {660, 700});
    ModeButton2 = SH.GetSprite(Background, 1.0f, "MS_ModeBtn2.png", {1110, 700});
    Tick1 = SH.GetSprite(ModeButton1, 0.9f, "MS_LS_ModeSelTick.png", {380, 470});
    Tick2 = SH.GetSprite(ModeButton2, 0.9f, "MS_LS_ModeSelTick.png", {380, 470});
    // Until Play is tapped the ticks are the only record of the mode, so exactly one of them must
    // be visible.
    Tick2->setVisible(false);

    StakePanel = SH.GetSprite(Background, 1.0f, "MS_LS_BetP.png", {1905, 700});
    PlusButton = SH.GetSprite(Background, 1.0f, "MS_LS_Plus.png", {2270, 700});
    MinusButton = SH.GetSprite(Background, 1.0f, "MS_LS_Minus.png", {1540, 700});
    StakeLabel =
        SH.GetLabel(StakePanel, "", style::kLilita, style::kWhite, SH.GetMid(StakePanel), 75);

    PlayButton = SH.GetSprite(Background, 1.0f, "MS_LS_Play.png", {1400, 300});
    TitleLabel(PlayButton, "Play", {230, 120}, 90);

    setsetting();
    BuildMessagePopup();
    scheduleUpdate();

    // A new screen always starts from the balance; the stake of an earlier visit is not kept.
    SetStake(InitialStake(Balance()));
    return true;
}

void LevelScreen::setsetting() {
    BackButton = SH.GetSprite(this, 1.0f, "BackBtn.png", {LeftEdgeX(), TopRowY()});
}

// The tag feeds Stake(), from which the next step is computed, while the limits are tested with
// StoredStake(); changing one without the other would let them drift apart.
void LevelScreen::SetStake(int stake) {
    StakeLabel->setTag(stake);
    StakeLabel->setString(std::to_string(stake));
    SH.SetFontScale(StakeLabel, 430, 1);
    SettingsStore::shared().setDouble(key::BETAMOUNT, static_cast<double>(stake));
    SettingsStore::shared().flush();
}

void LevelScreen::RefreshCoins() {
    CoinLabel->setString(std::to_string(Balance()));
    SH.SetFontScale(CoinLabel, 225, 1);
}

bool LevelScreen::onTouchBegan(Touch& touch) {
    if (!MessageIdle() || TouchLock) return true;  // every control here waits for the lock

    if (Hit(BackButton, TouchIn(this, touch))) {
        ButtonPress(BackButton);
        PlayTap();
        TouchLock = true;
        ReplaceWholeStack(CreateMainScene(), 0.25f);
        return true;
    }

    // The remaining controls are children of Background, so the touch is converted to its space;
    // BackButton hangs on the screen itself and was tested there.
    Vec2 p = TouchIn(Background, touch);
    if (Hit(PlayButton, p)) {
        ButtonPress(PlayButton);
        PlayTap();
        PlayCheck();
    } else if (Hit(ModeButton1, p)) {
        ButtonPress(ModeButton1);
        PlayTap();
        Tick1->setVisible(true);
        Tick2->setVisible(false);
    } else if (Hit(ModeButton2, p)) {
        ButtonPress(ModeButton2);
        PlayTap();
        Tick1->setVisible(false);
        Tick2->setVisible(true);
    } else if (Hit(PlusButton, p)) {
        ButtonPress(PlusButton);
        // With 5300 coins the limit is 2650: a stake of 2000 may rise to 2500, but 2500 stays,
        // since 3000 is over it.
        PlayTap();
        // Never above half the balance.
        if (StoredStake() + static_cast<long long>(kStakeStep) <= Balance() / 2)
            SetStake(NormaliseStake(Stake() + kStakeStep));
    } else if (Hit(MinusButton, p)) {
        ButtonPress(MinusButton);
        // With 5300 coins the limit is 1060: a stake of 2000 may fall to 1500, but 1500 stays,
        // since 1000 is under it.
        PlayTap();
        // Never below a fifth of the balance (and never below 500, through the rounding).
        if (StoredStake() - kStakeStep >= Balance() / 5)
            SetStake(NormaliseStake(Stake() - kStakeStep));
    }
    return true;
}

void LevelScreen::PlayCheck() {
    if (Balance() < StoredStake()) {
        // Only possible below 500 coins: the store is the way on, when it can be reached.
        if (ISNETWORK) {
            PushScene(CreateShopScene(), -1);
        } else {
            ShowNoInternet();
        }
        return;
    }
    if (!ISNETWORK) {
        ShowNoInternet();
        return;
    }
    // Both refusals above return before this point, so they leave MODENO and TouchLock alone and
    // the screen still answers taps.
    MODENO = Tick1->isVisible() ? 1 : 2;
    TouchLock = true;
    // The table takes the stake from the balance when the game starts.
    GameJournal::Shared().SetTableEntrance(0.25f);
    ReplaceScene(CreateTableScene(), 0.25f);
}

void LevelScreen::update(float) {
    if (ShopReturn) {
        // Cleared first, so each return refreshes the label once. The chosen stake is kept; the
        // next plus or minus tap measures it against the new balance.
        ShopReturn = false;
        RefreshCoins();
    }
    PollPlatform();
}
