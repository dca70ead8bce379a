#include "game/screens/level_comp.h"

#include <string>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/particles/particle_system.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_delegate.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/app/stored_numbers.h"
#include "game/platform/custom_class.h"
#include "game/platform/reward.h"
#include "game/screens/navigation.h"
#include "game/screens/profile.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"
#include "game/ui/text_rooms.h"

using namespace engine;

namespace {

constexpr int kFreeCoins = 2000;
constexpr const char* kPanelPicture = "LC_Popup.png";  // 2800 x 1536, the slowest to decode
constexpr int kAmountWidth = 136;  // the right half of a 300-wide coin plate, inside its rim
constexpr int kNameWidth = 320;    // a little less than the 350 between two frames

// Where the two columns stand on the scorecard: the winners' on the left.
constexpr float kLeftSeatX[2] = {710, 1060};
constexpr float kRightSeatX[2] = {1740, 2090};
constexpr float kSeatY = 725;
constexpr float kLeftBoxX[5] = {0, 765, 910, 1055, 1200};
constexpr float kRightBoxX[5] = {0, 1800, 1945, 2090, 2235};

Label* Text(Node* parent, const std::string& text, const std::string& font, Vec2 at, int size) {
    return SH.GetLabel(parent, text, font, style::kWhite, at, size);
}

std::string PictureNumbered(const char* stem, int n) {
    return stem + std::to_string(n) + ".png";
}

// The free-coins badge sways and breathes for as long as it is shown.
Action* Wiggle() {
    Action* sway = Sequence::create(
        {RotateBy::create(0.15f, -5), RotateBy::create(0.3f, 10), RotateBy::create(0.15f, -5)});
    return RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.5f, 1.0f), Repeat::create(sway, 3), ScaleTo::create(0.5f, 1.2f)}));
}

}  // namespace

void ReplaceWholeStack(Scene* next, float fadeSeconds) {
    Director::shared().replaceAllScenes(next, fadeSeconds);
}

Scene* LevelComp::createScene() {
    return MakeScreenScene<LevelComp>();
}

void LevelComp::PrepareAhead() {
    Director::shared().preparePicture(kPanelPicture);
}

bool LevelComp::init() {
    if (!InitScreen()) return false;

    Background = SH.GetSprite(this, 1.0f, "PA_BG.jpg", {1024, 768});
    ContentLayer = Layer::create();
    ContentLayer->setScale(1.0f);
    addChild(ContentLayer);

    ResultPanel = SH.GetSprite(ContentLayer, 1.0f, kPanelPicture, {1024, 768});
    Text(ResultPanel, "Game Result", style::kLilita, {1400, 1315}, 100);

    HomeButton = SH.GetSprite(ContentLayer, 1.0f, "MsgOkay.png", {460, 270});
    Text(HomeButton, "Return Home", style::kLilita, SH.GetMid(HomeButton) + Vec2{0, 15}, 78)
        ->enableOutline(style::kButtonOutline, 2);
    NextButton = SH.GetSprite(ContentLayer, 1.0f, "MsgOkay.png", {1585, 270});
    Text(NextButton, "Next", style::kLilita, SH.GetMid(NextButton) + Vec2{0, 15}, 80)
        ->enableOutline(style::kButtonOutline, 2);

    FreeCoinButton = SH.GetSprite(ContentLayer, 1.3f, "MS_FreeCoinBtnB.png", {1024, 260});
    FreeCoinDecoration = SH.GetSprite(FreeCoinButton, 1.0f, "MS_FreeCoinBtnT.png", {75, 75});
    FreeCoinDecoration->runAction(Wiggle());

    BuildScorecard();

    ParticleSystem* stars = ParticleSystem::create("CompToolPar.plist");
    stars->setPosition(1024, 768);
    ContentLayer->addChild(stars);
    PlaySound("magic_collect.mp3");

    Settle();
    BuildMessagePopup();
    scheduleUpdate();
    BuildFreeCoinPanel();
    return true;
}

void LevelComp::BuildScorecard() {
    const bool won = RESULT == 1;
    const int stake = StoredStake();

    HandsLeft = Text(ResultPanel, "Hands : " + std::to_string(won ? HANDS_1 : HANDS_2),
                     style::kLilita, {885, 1115}, 70);
    HandsRight = Text(ResultPanel, "Hands : " + std::to_string(won ? HANDS_2 : HANDS_1),
                      style::kLilita, {1915, 1115}, 70);
    Text(ResultPanel, "+", style::kCoiny, {885, 750}, 100);
    Text(ResultPanel, "+", style::kCoiny, {1915, 750}, 100);

    SH.GetSprite(ResultPanel, 1.0f, "LC_Coin1.png", {670, 925});
    SH.GetSprite(ResultPanel, 1.0f, "LC_Coin1.png", {1100, 925});
    SH.GetSprite(ResultPanel, 1.0f, "LC_Coin2.png", {1700, 925});
    SH.GetSprite(ResultPanel, 1.0f, "LC_Coin2.png", {2130, 925});
    // Winners show the stake won, losers the stake lost, whichever side the player is on. The
    // amount starts at the plate's middle, so a long one is shrunk to the plate's right half
    // (a 225-wide amount would run 75 past the plate's end into the felt).
    const float amountX[4] = {670, 1100, 1700, 2130};
    for (int i = 0; i < 4; ++i) {
        std::string amount = (i < 2 ? "" : "-") + std::to_string(stake);
        Label* l = Text(ResultPanel, amount, style::kCoiny, {amountX[i], 935}, 50);
        l->setAnchorPoint({0, 0.5f});
        SH.SetFontScale(l, kAmountWidth, 1);
        AmountLabel[i] = l;
    }

    for (float x : kLeftSeatX) SH.GetSprite(ResultPanel, 1.1f, "LC_FB1.png", {x, kSeatY});
    for (float x : kRightSeatX) SH.GetSprite(ResultPanel, 1.1f, "LC_FB2.png", {x, kSeatY});

    // Team 1 is seats 1 and 3, team 2 seats 2 and 4; the winners take the left column.
    const int left[2] = {won ? 1 : 2, won ? 3 : 4};
    const int right[2] = {won ? 2 : 1, won ? 4 : 3};
    for (int i = 0; i < 2; ++i) BuildPlayer(left[i], kLeftSeatX[i]);
    for (int i = 0; i < 2; ++i) BuildPlayer(right[i], kRightSeatX[i]);

    Text(ResultPanel, "Veska :", style::kLilita, {575, 475}, 70);
    Text(ResultPanel, "Veska :", style::kLilita, {1605, 475}, 70);
    const auto& tensLeft = won ? VESKA_1 : VESKA_2;
    const auto& tensRight = won ? VESKA_2 : VESKA_1;
    for (int suit = 1; suit <= 4; ++suit) {
        Sprite* l = SH.GetSprite(ResultPanel, 1.0f, PictureNumbered("LC_MBox", suit),
                                 {kLeftBoxX[suit], 470});
        TenCountLeft[suit] = Text(l, std::to_string(tensLeft[suit]), style::kCoiny, {47, 30}, 50);
    }
    for (int suit = 1; suit <= 4; ++suit) {
        Sprite* r = SH.GetSprite(ResultPanel, 1.0f, PictureNumbered("LC_MBox", suit),
                                 {kRightBoxX[suit], 470});
        TenCountRight[suit] = Text(r, std::to_string(tensRight[suit]), style::kCoiny, {47, 30}, 50);
    }
}

void LevelComp::BuildPlayer(int seat, float x) {
    Sprite* frame = SH.GetSprite(ResultPanel, 1.0f, "PA_PlayerFrame.png", {x, kSeatY});
    PlayerFrame[seat] = frame;

    ClippingNode* clip = Profile::BuildFrameClip(frame);

    Sprite* avatar = nullptr;
    std::string name;
    if (seat == 1) {
        avatar = SH.GetSprite(clip);
        Profile::ShowPhotoOrAvatar(avatar, SettingsStore::shared().getString(key::PLAYERIMAGEPATH),
                                   PLAYERIMAGENO[1]);
        name = SettingsStore::shared().getString(key::PLAYERNAME);
        if (name == "Guest") name = "You";
    } else {
        avatar = SH.GetSprite(clip, 1.0f, PictureNumbered("PA_PlayerIcon_", PLAYERIMAGENO[seat]),
                              {0, 0});
        Profile::MaskedByItsPicture(avatar, true);
        name = GameDelegate::GetName(std::to_string(PLAYERNAMENO[seat]));
    }
    Avatar[seat] = avatar;

    Label* label = Text(frame, name, style::kArial, SH.GetMid(frame) + Vec2{0, -125}, 50);
    label->enableBold();
    // The frames of a team stand 350 apart: a long name keeps clear of its neighbour's.
    SH.SetFontScale(label, kNameWidth, 1);
    NameLabel[seat] = label;
}

void SettleGame(int result) {
    SumStored(key::GAMEPLAYED, 1);
    if (result == 1) {
        // The stake left the balance when the game began: a win returns it and as much again.
        SumStored(key::TOTALCOINS, 2LL * StoredStake());
        SumStored(key::GAMEWON, 1);
    } else {
        SumStored(key::GAMELOST, 1);
    }
}

void LevelComp::Settle() {
    // Once per finished game: this screen is built once for each. One flush stores the whole
    // outcome and closes the game's record in the store, so a kill leaves all of it or none;
    // it is written while the popup shows, and the journal is filed after it.
    SettleGame(RESULT);
    GameJournal::ClearOpenGame();
    GameJournal::Shared().StoreOutcome("settled");
}

void LevelComp::BuildFreeCoinPanel() {
    FreeCoinPanel = SH.GetSprite(this, 0.0f, "MsgPop.png", {1024, 768}, 10);

    CancelButton = SH.GetSprite(FreeCoinPanel, 0.9f, "MsgOkay.png", {340, 150}, 10);
    Label* cancel = Text(CancelButton, "Cancel", style::kCoiny, {275, 140}, 90);
    cancel->enableOutline(style::kButtonOutline, 2);
    SH.FitText(cancel, room::kButtonFace);

    WatchButton = SH.GetSprite(FreeCoinPanel, 0.9f, "MsgOkay.png", {855, 150}, 10);
    Label* watch = Text(WatchButton, "Watch\n\nVideo", style::kCoiny, {250, 130}, 75);
    watch->setAlignment(TextHAlign::Center);
    watch->enableOutline(style::kButtonOutline, 2);
    SH.FitText(watch, room::kButtonFace);
    Sprite* badge = SH.GetSprite(WatchButton, 1.1f, "MS_FreeCoinBtnT.png",
                                 SH.GetMid(WatchButton) + Vec2{190, 10}, 10);
    badge->setRotation(25);

    Label* title = Text(FreeCoinPanel, "Free Coins!", style::kCoiny, {600, 780}, 90);
    title->enableShadow(style::kTitleShadow, {2, -2});
    SH.FitText(title, room::kPopupTitle);
    Label* body = Text(FreeCoinPanel, "Watch full video ad \n\n to earn 2000 free coins",
                       style::kCoiny, {600, 465}, 80);
    body->enableOutline(style::kBlack, 1);
    body->setAlignment(TextHAlign::Center, TextVAlign::Center);
    SH.FitText(body, room::kPopupBody);
}

bool LevelComp::onTouchBegan(Touch& touch) {
    if (!MessageIdle()) return true;

    if (FreeCoinPanel->getScale() != 1.0f) {
        // Closed or still moving: the result's own buttons answer.
        Vec2 p = TouchIn(ContentLayer, touch);
        if (!TouchLock && Hit(HomeButton, p)) {
            PlayTap();
            TouchLock = true;
            ShopReturn = true;  // the main screen shows the settled balance
            ReplaceWholeStack(CreateMainScene(), 0.25f);
            ButtonPress(HomeButton);  // after the stack is let go, so the press still shows
        } else if (!TouchLock && Hit(NextButton, p)) {
            PlayTap();
            TouchLock = true;
            ReplaceWholeStack(CreateLevelScene(), 0.25f);
            ButtonPress(NextButton);
        } else if (Hit(FreeCoinButton, p) ||
                   Hit(FreeCoinDecoration, TouchIn(FreeCoinButton, touch))) {
            if (FreeCoinPanel->getScale() == 0.0f) {
                PlayTap();
                OpenPopup(FreeCoinPanel);
            }
        }
        return true;
    }

    Vec2 p = TouchIn(FreeCoinPanel, touch);
    if (Hit(WatchButton, p)) {
        PlayTool();
        RewardRequested = 1;
        if (ISNETWORK && ISREWARDLOADED) {
            CustomClass::ShowAdmobRewarded();  // the panel stays open until the grant
        } else if (ISNETWORK) {
            ShowNoVideo(FreeCoinPanel);
        } else {
            ShowNoInternet(FreeCoinPanel);
        }
    } else if (Hit(CancelButton, p)) {
        PlayTool();
        ClosePopup(FreeCoinPanel);
    }
    return true;
}

void LevelComp::update(float) {
    if (CollectReward(RewardRequested)) {
        AddToStored(key::TOTALCOINS, kFreeCoins);
        ShowRewarded(kFreeCoins, FreeCoinPanel);
    }
    PollPlatform();
}
