/*
 * Runs the main screen: init lays out the controls, builds the popup panels at scale 0 and lets
 * OpeningActions choose what shows itself first. The popups have no separate state variable:
 * onTouchBegan reads the panels' scales and the opacity of PromoBG to pass a touch to one handler,
 * and KeyAnswersPopup reads the same values for the keyboard. TouchLock holds back the controls
 * that test it while a transition runs. Coins reach the label only by way of the store, so
 * whatever changes the balance is followed by RefreshCoins, mostly from update.
 */
#include "game/screens/main_screen.h"

#include <string>

#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_delegate.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/app/stored_numbers.h"
#include "game/platform/custom_class.h"
#include "game/platform/device_services.h"
#include "game/platform/local_notification.h"
#include "game/platform/reward.h"
#include "game/screens/navigation.h"
#include "game/screens/profile.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"
#include "game/ui/text_rooms.h"

using namespace engine;

namespace {

// The text in BuildFreeCoinPopup spells out 2000, so a change here needs the same change there.
// LevelComp keeps a constant and a text of its own.
constexpr int kFreeCoins = 2000;
constexpr const char* kBackgroundPicture = "PA_BG.jpg";
constexpr const char* kCentrePicture = "MS_DSBtn2.png";
constexpr const char* kPopupPicture = "MsgPop.png";  // the panel of the screen's popups
constexpr int kCoinLabelWidth = 225;
constexpr int kNameLabelWidth = 275;

SettingsStore& Store() {
    return SettingsStore::shared();
}

// A label on a popup button, outlined in the buttons' dark blue.
Label* ButtonText(Node* button, const std::string& text, int size, Vec2 at) {
    Label* l = SH.GetLabel(button, text, style::kCoiny, style::kWhite, at, size);
    l->enableOutline(style::kButtonOutline, 2);
    l->setAlignment(TextHAlign::Center);
    SH.FitText(l, room::kButtonFace);
    return l;
}

// A popup's title with the common drop shadow.
Label* PopupTitle(Node* panel, const std::string& text, const char* font) {
    Label* l = SH.GetLabel(panel, text, font, style::kWhite, {600, 780}, 90);
    l->enableShadow(style::kTitleShadow, {2, -2});
    SH.FitText(l, room::kPopupTitle);
    return l;
}

// A popup's body: outlined, centred, shrunk to the room between the buttons and the title.
Label* PopupBody(Node* panel, const std::string& text, Vec2 at) {
    Label* l = SH.GetLabel(panel, text, style::kCoiny, style::kWhite, at, 80);
    l->enableOutline(style::kBlack, 1);
    l->setAlignment(TextHAlign::Center, TextVAlign::Center);
    SH.FitText(l, room::kPopupBody);
    return l;
}

}  // namespace

Scene* MainScreen::createScene() {
    return MakeScreenScene<MainScreen>();
}

// Built from the same constants as the sprites, so a picture exchanged through its constant is
// exchanged here too.
std::vector<std::string> MainScreen::LargePictures() {
    return {kBackgroundPicture, kCentrePicture, kPopupPicture};
}

bool MainScreen::init() {
    if (!InitScreen()) return false;
    const float topY = TopRowY();

    Background = SH.GetSprite(this, 1.0f, kBackgroundPicture, {1024, 768});
    CentrePicture = SH.GetSprite(this, 1.0f, kCentrePicture, {1024, 825});

    CoinPanel = SH.GetSprite(this, 1.15f, "PA_CoinPanelB.png", {CoinPanelX(), topY});
    SH.GetSprite(CoinPanel, 1.0f, "EditCoinPlus.png", {415, 70});
    CoinLabel = SH.GetLabel(CoinPanel, std::to_string(Store().getInt(key::TOTALCOINS)),
                            style::kCoiny, style::kWhite, {140, SH.GetMid(CoinPanel).y + 20}, 55);
    // Anchored at its left edge, the number grows to the right from x 140, and SetFontScale keeps
    // it within 225.
    CoinLabel->setAnchorPoint({0, 0.5f});
    CoinLabel->enableOutline(style::kCoinOutline, 2);
    SH.SetFontScale(CoinLabel, kCoinLabelWidth, 1);

    // The frame hangs off the panel's left end; at 4:3 the panel at x 300 would cut it at the
    // screen's edge, so there it comes in just enough.
    const float panelX = IPhone10 ? 200.0f : IPhone5 ? 300.0f : 360.0f;
    PlayerPanel = SH.GetSprite(this, 1.15f, "MS_PlayerPanel.png", {panelX, topY});
    SH.GetSprite(PlayerPanel, 1.0f, "EditBtn.png", {410, 70});
    // Centred at x 10, the frame sticks out beyond the panel's left end, which is why ScreenTap
    // tests it separately from the panel.
    PlayerFrame = SH.GetSprite(PlayerPanel, 0.8f, "PA_PlayerFrame.png", {10, 70});
    PlayerPictureParts picture = Profile::BuildPlayerPicture(PlayerFrame);
    PictureClip = picture.clip;
    PlayerPicture = picture.picture;
    NameLabel = SH.GetLabel(PlayerPanel, Store().getString(key::PLAYERNAME), style::kCoiny,
                            style::kWhite, {90, 90}, 70);
    NameLabel->setAnchorPoint({0, 0.5f});
    NameLabel->enableOutline(style::kCoinOutline, 2);
    SH.SetFontScale(NameLabel, kNameLabelWidth, 1);

    PlayButton = SH.GetSprite(this, 1.0f, "MS_DSBtn1.png", {1024, 300});

    // The order matters from here on: StartAnimations needs the sign and the promo button made by
    // setsetting, and OpeningActions opens panels that the Build calls create.
    setsetting();
    BuildMessagePopup();
    BuildFreeCoinPopup();
    BuildTutorialPopup();
    BuildOptions();
    BuildResumePopup();
    scheduleUpdate();
    StartAnimations();
    OpeningActions();
    return true;
}

void MainScreen::setsetting() {
    const float topY = TopRowY();
    const bool tall = TallScreen();

    SoundButton =
        SH.GetSprite(this, 1.0f, MUSIC == 1 ? "MS_Sound.png" : "MS_Mute.png", {724, topY});
    HelpButton = SH.GetSprite(this, 1.0f, "MS_Help.png", {924, topY});
    ShareButton = SH.GetSprite(this, 1.0f, "MS_Share.png", {1124, topY});
    RateButton = SH.GetSprite(this, 1.0f, "MS_Rate.png", {1324, topY});

    FreeCoinButton = SH.GetSprite(this, 1.3f, "MS_FreeCoinBtnB.png",
                                  {IPhone10 ? 1900.0f : 1750.0f, tall ? 250.0f : 100.0f});
    FreeCoinSign = SH.GetSprite(FreeCoinButton, 1.2f, "MS_FreeCoinBtnT.png", {75, 100});

    // The promoted title is drawn once per process and then kept.
    if (PROMOVAL == 0) PROMOVAL = Random::shared().uniformInt(1, 4);
    // PROMOVAL, 1..4, picks the button, the panel and, in PromoTap, the address, so they belong
    // together: 3 gives P3_Btn.png and, on a tall screen, P3_Size1.png.
    const std::string promo = std::to_string(PROMOVAL);
    PromoButton = SH.GetSprite(this, 2.0f, "P" + promo + "_Btn.png",
                               {IPhone10 ? 200.0f : 250.0f, tall ? 200.0f : 50.0f});
    // With the anchor at the bottom middle, the squash in StartAnimations scales from the foot, so
    // the lower edge does not shift as the button stretches.
    PromoButton->setAnchorPoint({0.5f, 0});
    PromoBG = SH.GetSprite(this, 2.0f, "MsgBG.png", {1024, 768}, 11);
    // This opacity tells whether the promotion is open. Its panel opens to scale 2 rather than 1,
    // so the test used for the other popups would not fit it.
    PromoBG->setOpacity(0);
    PromoPanel = SH.GetSprite(this, 0.0f, "P" + promo + "_Size" + (tall ? "1" : "2") + ".png",
                              {1024, 768}, 11);
    PromoClose =
        SH.GetSprite(PromoPanel, 1.0f, "P_Close.png", tall ? Vec2{940, 444} : Vec2{840, 594});
}

void MainScreen::BuildFreeCoinPopup() {
    // Scale 0 is the closed state. The buttons and texts are children of the panel, so one scale
    // action on it shows or hides them all.
    FreeCoinPanel = SH.GetSprite(this, 0.0f, kPopupPicture, {1024, 768}, 10);

    WatchVideoButton = SH.GetSprite(FreeCoinPanel, 0.9f, "MsgOkay.png", {856, 150}, 10);
    Vec2 mid = SH.GetMid(WatchVideoButton);
    Sprite* sign =
        SH.GetSprite(WatchVideoButton, 1.1f, "MS_FreeCoinBtnT.png", {mid.x + 190, mid.y + 10}, 10);
    sign->setRotation(25);
    ButtonText(WatchVideoButton, "Watch\n\nVideo", 75, {250, 130});

    CancelButton = SH.GetSprite(FreeCoinPanel, 0.9f, "MsgOkay.png", {340, 150}, 10);
    ButtonText(CancelButton, "Cancel", 90, {275, 140});

    PopupTitle(FreeCoinPanel, "Free Coins!", style::kCoiny);
    PopupBody(FreeCoinPanel, "Watch full video ad \n\n to earn 2000 free coins", {600, 465});
}

// The gear sits in the free stretch between Play and the free-coins button, clear of every
// other control in each screen class; its panel is built closed.
void MainScreen::BuildOptions() {
    OptionsButton =
        SH.GetSprite(this, 1.0f, "MS_Options.png", {1430, TallScreen() ? 250.0f : 110.0f});
    Options.Build(this);
}

void MainScreen::BuildTutorialPopup() {
    TutorialPanel = SH.GetSprite(this, 0.0f, kPopupPicture, {1024, 768}, 10);

    TutorialButton = SH.GetSprite(TutorialPanel, 0.9f, "MsgOkay.png", {856, 150}, 10);
    ButtonText(TutorialButton, "Tutorial", 90, {275, 140});
    SkipButton = SH.GetSprite(TutorialPanel, 0.9f, "MsgOkay.png", {340, 150}, 10);
    ButtonText(SkipButton, "Skip", 90, {275, 140});

    PopupTitle(TutorialPanel, "How To Play?", style::kCoiny);
    PopupBody(TutorialPanel, "Do you want to play\n\nTutorial to learn how\n\nto play the game?",
              {600, 465});
}

// Built even when there is no game to resume, because onTouchBegan reads the panel's scale on each
// tap that gets that far.
void MainScreen::BuildResumePopup() {
    ResumePanel = SH.GetSprite(this, 0.0f, kPopupPicture, {1024, 768}, 10);

    ResumeButton = SH.GetSprite(ResumePanel, 0.9f, "MsgOkay.png", {856, 150}, 10);
    ButtonText(ResumeButton, "Resume", 90, {275, 140});
    NewGameButton = SH.GetSprite(ResumePanel, 0.9f, "MsgOkay.png", {340, 150}, 10);
    ButtonText(NewGameButton, "New game", 75, {275, 140});

    PopupTitle(ResumePanel, "Resume your game?", style::kCoiny);
    PopupBody(ResumePanel, "Your last game was cut\n\nshort. Play on from\n\nwhere you left it?",
              {600, 465});
}

// onTouchBegan and KeyAnswersPopup read RatePanel's scale whether or not the prompt is due, so the
// panel must exist on every main screen. OpeningActions therefore calls this before its early
// returns.
void MainScreen::setRatePop() {
    RatePanel = SH.GetSprite(this, 0.0f, kPopupPicture, {1024, 768}, 11);
    PopupTitle(RatePanel, "Loved Playing Veska?", style::kLilita);

    // Made directly in a box of 1000 by 500, so that the long sentence wraps; it then has to be
    // placed and added to the panel by hand.
    Label* body = Label::createWithTTF("Help us! Rate how was your Experience", style::kLilita, 70,
                                       {1000, 500}, TextHAlign::Center);
    body->setPosition(600, 350);
    body->enableOutline(style::kBlack, 1);
    RatePanel->addChild(body);

    RateNowButton = SH.GetSprite(RatePanel, 0.9f, "MsgOkay.png", {600, 300});
    Vec2 mid = SH.GetMid(RateNowButton);
    SH.GetLabel(RateNowButton, "Rate Now!", style::kLilita, style::kWhite, {mid.x, mid.y + 15}, 80)
        ->enableOutline({255, 0, 0, 255}, 1);

    // Only the words of "Later" show: the button picture is transparent, a row of underlined
    // spaces draws the line beneath them.
    LaterButton = SH.GetSprite(RatePanel, 0.7f, "MsgOkay.png", {600, 125});
    LaterButton->setOpacity(0);
    mid = SH.GetMid(LaterButton);
    SH.GetLabel(LaterButton, "Later", style::kLilita, style::kWhite, {mid.x, mid.y + 10}, 85)
        ->enableOutline({0, 0, 255, 255}, 1);
    Label* underline = SH.GetLabel(LaterButton, "          ", style::kCoiny, style::kWhite,
                                   {mid.x, mid.y - 25}, 80);
    underline->enableUnderline();
    underline->enableBold();
}

// Both loops end a round where they began, so nothing drifts: the turns of -5, 10 and -5 add up to
// 0, and the last scales, 1.2 and 2.0, are those setsetting gave. The sign's round is 0.5 + 3 x
// 0.6 + 0.5 = 2.8 s, the promo button's 0.8 + 0.4 + 0.4 = 1.6 s.
void MainScreen::StartAnimations() {
    // The free-coins sign swells, wiggles three times and settles: 2.8 s a round.
    FreeCoinSign->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.5f, 1.3f),
         Repeat::create(Sequence::create({RotateBy::create(0.15f, -5), RotateBy::create(0.3f, 10),
                                          RotateBy::create(0.15f, -5)}),
                        3),
         ScaleTo::create(0.5f, 1.2f)})));

    // The promo button hops in place and squashes, after a short pause.
    PromoButton->runAction(Sequence::create(
        {DelayTime::create(0.35f),
         RepeatForever::create(Sequence::create(
             {Spawn::create({JumpBy::create(0.8f, {0, 0}, 20, 1),
                             Sequence::create({ScaleTo::create(0.4f, 1.95f, 2.05f),
                                               ScaleTo::create(0.4f, 2.0f)})}),
              ScaleTo::create(0.4f, 2.05f, 1.95f), ScaleTo::create(0.4f, 2.0f)}))}));
}

// Decides what greets the player, in order of weight: a notice from the journal, then the resume
// offer, then the rating prompt and the message about a lost save. The first two return early and
// leave SHOWRATEFLAG and SAVEDGAMELOST untouched, so what they hold back can still appear on a
// later main screen.
void MainScreen::OpeningActions() {
    // The tutorial is offered once per installation, on the first main screen shown.
    if (!Store().getBool(key::ISTUTORIAL)) {
        // Stored and flushed before the popup is even visible, so a game closed during the half
        // second of delay does not offer the tutorial again.
        Store().setBool(key::ISTUTORIAL, true);
        Store().flush();
        // The background and the panel are animated separately but with the same delay and
        // duration, so they arrive together.
        MsgBG->runAction(Sequence::create({DelayTime::create(0.5f), FadeIn::create(0.25f)}));
        TutorialPanel->runAction(Sequence::create(
            {DelayTime::create(0.5f), EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))}));
    }
    setRatePop();
    GameJournal& journal = GameJournal::Shared();
    if (const std::string notice = journal.TakeNotice(); !notice.empty()) {
        ShowMessage("Game Not Restored", notice);
        return;
    }
    if (journal.ResumeOffered()) {
        // The rating prompt waits for another main screen.
        OpenPopup(ResumePanel);
        return;
    }
    if (SHOWRATEFLAG) {
        // Cleared as the prompt opens, so the next main screen does not ask again unless the flag
        // is set anew.
        SHOWRATEFLAG = false;
        OpenPopup(RatePanel);
    }
    // Once per start: the saved game could not be read whole.
    if (SAVEDGAMELOST != 0) {
        ShowMessage("SAVED GAME",
                    SAVEDGAMELOST == 1
                        ? "Your saved game was damaged!\n\nWhat could be read of it is kept."
                        : "Your saved game could not be read!\n\nA new one has begun.");
        SAVEDGAMELOST = 0;
    }
}

void MainScreen::RefreshCoins() {
    // A new text has a new width, so the fit must be repeated: a scale that suited 500 may not
    // suit 1500000.
    CoinLabel->setString(std::to_string(Store().getInt(key::TOTALCOINS)));
    SH.SetFontScale(CoinLabel, kCoinLabelWidth, 1);
}

// --- Taps
// -----------------------------------------------------------------------------------------

bool MainScreen::onTouchBegan(Touch& touch) {
    if (!MessageIdle()) return true;
    // The order of the tests settles which popup answers when more than one could. While the
    // promotion fades, its opacity is under 250 and taps run on down the chain, where TouchLock
    // stops the controls that test it. EaseBackOut swells past its target, so RatePanel, tested
    // with >=, can answer during the swell, while panels compared with exactly 1 answer once they
    // match that size.
    if (PromoBG->getOpacity() >= 250) {
        PromoTap(touch);
    } else if (RatePanel->getScale() >= 1.0f) {
        RateTap(touch);
    } else if (ResumePanel->getScale() == 1.0f) {
        ResumeTap(touch);
    } else if (ResumePanel->getScale() > 0) {
        // Opening or closing: nothing under it reacts.
    } else if (TutorialPanel->getScale() == 1.0f) {
        TutorialTap(touch);
    } else if (FreeCoinPanel->getScale() == 1.0f) {
        FreeCoinTap(touch);
    } else if (Options.IsShown()) {
        Options.Tap(touch);
    } else {
        ScreenTap(touch);
    }
    return true;
}

void MainScreen::PromoTap(const Touch& touch) {
    if (TouchLock) return;
    // Both ways out share this. The lock is taken at once and released by the last step of the
    // panel's own sequence, so no second tap can start another closing while the first one runs.
    auto closePromo = [this](float seconds) {
        TouchLock = true;
        SH.PlaySimpleEffect("ZoomOutSFX.mp3");
        PromoBG->runAction(FadeOut::create(seconds));
        PromoPanel->runAction(Sequence::create({EaseBackIn::create(ScaleTo::create(seconds, 0.0f)),
                                                CallFunc::create([this] { TouchLock = false; })}));
    };
    // The close button is a child of the panel, and a tap on it may also count as a tap on the
    // panel. It is tested first so that closing does not open the address.
    if (Hit(PromoClose, TouchIn(PromoPanel, touch))) {
        ButtonPress(PromoClose);
        PlayTap();
        closePromo(0.35f);
    } else if (Hit(PromoPanel, TouchIn(this, touch))) {
        Application::shared()->openURL(PromoUrl[static_cast<std::size_t>(PROMOVAL)]);
        closePromo(0.25f);
    }
}

void MainScreen::RateTap(const Touch& touch) {
    Vec2 p = TouchIn(RatePanel, touch);
    if (Hit(LaterButton, p)) {
        PlayTap();
        ClosePopup(RatePanel);
    } else if (Hit(RateNowButton, p)) {
        PlayTap();
        showReview();
        // The answer goes into the store for later runs and into the global for the rest of this
        // one.
        Store().setBool(key::ISRATEACTIVE, true);
        Store().flush();
        ISRATEACTIVE = true;
        ClosePopup(RatePanel);
    }
}

void MainScreen::TutorialTap(const Touch& touch) {
    Vec2 p = TouchIn(TutorialPanel, touch);
    if (Hit(TutorialButton, p)) {
        PlayTool();
        // Closed by hand instead of with ClosePopup, so that the tutorial scene can be pushed as
        // the last step of the sequence, once the panel has shrunk to 0.
        MsgBG->runAction(FadeOut::create(0.25f));
        TutorialPanel->runAction(
            Sequence::create({EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)),
                              CallFunc::create([] { PushScene(CreateTutorialScene(), -1); })}));
    } else if (Hit(SkipButton, p)) {
        PlayTool();
        ClosePopup(TutorialPanel);
    }
}

void MainScreen::ResumeTap(const Touch& touch) {
    Vec2 p = TouchIn(ResumePanel, touch);
    if (Hit(ResumeButton, p)) {
        PlayTool();
        // A fade still running on the background would overwrite the opacity set on the next line,
        // so it is stopped first. Background and panel vanish without animation because the table
        // is about to take over.
        MsgBG->stopAllActions();
        MsgBG->setOpacity(0);
        ResumePanel->setScale(0);
        GameJournal::Shared().Resume();  // the table comes back at the start of the next frame
    } else if (Hit(NewGameButton, p)) {
        PlayTool();
        // This can change the balance: a decided game is settled here through SettleGame, and a
        // win with a stake of 1000 pays back 2000. The coin label is therefore refreshed after the
        // call, not before.
        GameJournal::Shared().NewGame();
        RefreshCoins();
        ClosePopup(ResumePanel);
    }
}

void MainScreen::FreeCoinTap(const Touch& touch) {
    Vec2 p = TouchIn(FreeCoinPanel, touch);
    if (Hit(WatchVideoButton, p)) {
        PlayTool();
        // The tap only notes the request; no coins are added here. update hands this value to
        // CollectReward and pays when that returns true.
        RewardRequested = 1;
        // The network is asked first, so a player who is offline is told about the connection and
        // not about a missing video.
        if (!ISNETWORK) {
            ShowNoInternet(FreeCoinPanel);
        } else if (ISREWARDLOADED) {
            // The popup stays open while the video plays; the update pays when it is granted.
            CustomClass::ShowAdmobRewarded();
        } else {
            ShowNoVideo(FreeCoinPanel);
        }
    } else if (Hit(CancelButton, p)) {
        PlayTool();
        ClosePopup(FreeCoinPanel);
    }
}

// The tests form one chain, so a tap reaches at most one control, the first that it hits. The
// sound switch has a guard of its own, its opacity, in place of TouchLock.
void MainScreen::ScreenTap(const Touch& touch) {
    Vec2 p = TouchIn(this, touch);
    if (!TouchLock && Hit(PromoButton, p)) {
        ButtonPress(PromoButton);
        PlayTap();
        // Held until the panel has reached its full scale of 2, when the callback below releases
        // it; otherwise a second tap could start the zoom again.
        TouchLock = true;
        SH.PlaySimpleEffect("ZoomInSFX.mp3");
        PromoBG->runAction(FadeIn::create(0.35f));
        PromoPanel->runAction(Sequence::create({EaseBackOut::create(ScaleTo::create(0.35f, 2.0f)),
                                                CallFunc::create([this] { TouchLock = false; })}));
    } else if (!TouchLock && Hit(RateButton, p)) {
        ButtonPress(RateButton);
        PlayTap();
        Application::shared()->openURL(GameStoreUrl);
    } else if (!TouchLock && Hit(ShareButton, p)) {
        ButtonPress(ShareButton);
        PlayTap();
        GameDelegate::ShareAppNow();
    } else if (!TouchLock && Hit(CoinPanel, p)) {
        PanelPress(CoinPanel);
        PlayTap();
        PushScene(CreateShopScene(), 0);
    } else if (!TouchLock &&
               (Hit(PlayerPanel, p) || Hit(PlayerFrame, TouchIn(PlayerPanel, touch)))) {
        PanelPress(PlayerPanel);
        PlayTap();
        PushScene(CreateProfileScene(), 0);
    } else if (!TouchLock && Hit(HelpButton, p)) {
        ButtonPress(HelpButton);
        PlayTap();
        PushScene(CreateTutorialScene(), 0);
    } else if (SoundButton->getOpacity() == 255 && Hit(SoundButton, p)) {
        SoundSwitch();
    } else if (Hit(FreeCoinButton, p) || Hit(FreeCoinSign, TouchIn(FreeCoinButton, touch))) {
        PlayTap();
        OpenPopup(FreeCoinPanel);
    } else if (!TouchLock && Hit(PlayButton, p)) {
        ButtonPress(PlayButton);
        PlayTool();
        if (!ISNETWORK) {
            ShowNoInternet();
        } else {
            // Set before the push, so a second tap during the 0.25 s fade cannot push another
            // level screen. This screen stays beneath the new one; LevelScreen's back button goes
            // through ReplaceWholeStack, which lets go of both.
            TouchLock = true;
            PushScene(CreateLevelScene(), 0.25f);
        }
    } else if (!TouchLock && Hit(OptionsButton, p)) {
        ButtonPress(OptionsButton);
        PlayTap();
        Options.Open();
    }
}

void MainScreen::SoundSwitch() {
    // Played before the switch, so it is heard only when the sound goes off.
    PlayTap();
    // Opacity 253 marks the 0.2 s in which a second tap does not switch back.
    Sprite* button = SoundButton;
    // ScreenTap accepts the button only at exactly 255. The step down to 253 is too small to
    // notice, and the callback restores 255 after the pause.
    button->setOpacity(253);
    button->runAction(Sequence::create(
        {DelayTime::create(0.2f), CallFunc::create([button] { button->setOpacity(255); })}));
    // MUSIC alone decides the direction, and EFFECTFLAG is set to the same value, so after a tap
    // both are 0 or both are 1.
    if (MUSIC == 1) {
        EFFECTFLAG = 0;
        MUSIC = 0;
        button->setTexture("MS_Mute.png");
    } else {
        EFFECTFLAG = 1;
        MUSIC = 1;
        button->setTexture("MS_Sound.png");
    }
    Store().setInt(key::EFFECTFLAG, EFFECTFLAG);
    Store().flush();
    Store().setInt(key::MUSIC, MUSIC);
    Store().flush();
}

// Keyboard play: Enter takes the open popup's first choice, Escape its other one.
bool MainScreen::KeyAnswersPopup(KeyCode key) {
    const bool enter = key == KeyCode::Enter;
    if (!KeyboardOn() || (!enter && key != KeyCode::Back)) return false;
    if (PromoBG->getOpacity() >= 250) {
        // Enter has no choice to take here, but the key still counts as answered, so it goes no
        // further.
        if (!enter) TapControl(PromoClose);
        return true;
    }
    if (RatePanel->getScale() >= 1.0f) {
        TapControl(enter ? RateNowButton : LaterButton);
    } else if (TutorialPanel->getScale() == 1.0f) {
        TapControl(enter ? TutorialButton : SkipButton);
    } else if (FreeCoinPanel->getScale() == 1.0f) {
        TapControl(enter ? WatchVideoButton : CancelButton);
    } else {
        // With none of these popups open the key is handed back, and onKeyReleased decides what
        // Back does.
        return false;
    }
    return true;
}

// --- Back key and update
// ----------------------------------------------------------------------------------

void MainScreen::onKeyReleased(KeyCode key) {
    // The message is asked before the popup, since it can lie over one. A key that either of them
    // answers must not go on to the lines that end the game.
    if (KeyAnswersMessage(key) || KeyAnswersPopup(key)) return;
    if (key != KeyCode::Back) return;
    // The back key closes the options panel first; only then does it leave the game.
    if (Options.IsShown()) {
        // A panel that is shown but not open swallows the key without acting, so pressing Back at
        // that moment does not leave the game.
        if (Options.IsOpen()) Options.Close();
        return;
    }
    LocalNotification::show("", 1, 1);
    Director::shared().end();
}

void MainScreen::update(float) {
    // LevelComp also raises this flag before it returns home, so the first update here shows the
    // settled balance.
    if (ShopReturn) {
        ShopReturn = false;
        RefreshCoins();
    }
    if (CollectReward(RewardRequested)) {
        // The store comes first because RefreshCoins reads the balance from there: 1500 coins
        // become 3500 in the store and then on the label.
        AddToStored(key::TOTALCOINS, kFreeCoins);
        RefreshCoins();
        // The popup and its background are removed at once, without the closing animation, so that
        // the reward message opens on a clear screen.
        MsgBG->setOpacity(0);
        FreeCoinPanel->setScale(0);
        ShowRewarded(kFreeCoins);
    }
    PollPlatform();
}
