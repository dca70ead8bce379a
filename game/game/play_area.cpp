// The table screen: construction, the build, the popups, the per-frame update, the back key and
// the order in which a touch is offered to the popups and the cards.

#include "game/game/play_area.h"

#include <array>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_delegate.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/rules/deal_rules.h"
#include "game/rules/game_state.h"
#include "game/rules/rules_cards.h"
#include "game/screens/navigation.h"
#include "game/screens/profile.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"
#include "game/ui/text_rooms.h"

using namespace engine;

// Builds the card table and routes frames, keys and touches on it. The whole deal is settled in
// the game state before a card is built, so the opening only animates hands that already exist.
// Identities and the deal draw on one shared random engine, which makes the order of steps in init
// part of what a journal reproduces. The popups built here are made once and hidden by scale 0 or
// opacity 0, and the touch and key code reads those values and the running actions to tell whether
// a popup is shown, moving or ready.
engine::Scene* CreateTableScene() {
    return PlayArea::createScene();
}

PlayArea::PlayArea() = default;

Scene* PlayArea::createScene() {
    return MakeScreenScene<PlayArea>();
}

// Carries the node's own box through its full transform and takes the middle, so parents, scale
// and anchor are all counted. This is how a button nested in a scaled popup yields a point on the
// screen.
Vec2 PlayArea::WorldCentre(const Node* node) const {
    Size cs = node->getContentSize();
    Rect box = node->nodeToWorldTransform().applyToRect({0, 0, cs.width, cs.height});
    return {box.midX(), box.midY()};
}

// Meant for seats 2 to 4: seat 1 has number 0, so callers take the human's name from the store
// instead.
std::string PlayArea::SeatName(int seat) const {
    return GameDelegate::GetName(std::to_string(PLAYERNAMENO[seat]));
}

// --- Build -----------------------------------------------------------------------------------

bool PlayArea::init() {
    if (!InitScreen()) return false;
    GameJournal::Shared().TableOpening();  // before the first random number of the game
    // Draws random numbers before the hider and the deal do. Moving it, or changing how many
    // numbers it draws, gives other hands from the same recorded engine state.
    DrawSeatIdentities();
    ReadSeatLevels();

    // Indexed by seat, with slot 0 unused. Seat 1 is at the bottom, 2 on the left, 3 at the top
    // and 4 on the right. The ThrowPos points all lie inside TrickArea (x 800 to 1250, y 620 to
    // 1000), so moving them means checking that rectangle too.
    TurnCardPos[1] = {1024, 318};
    TurnCardPos[2] = {424, 800};
    TurnCardPos[3] = {1024, 1068};
    TurnCardPos[4] = {1624, 800};
    ThrowPos[1] = {1025, 735};
    ThrowPos[2] = {910, 810};
    ThrowPos[3] = {1025, 890};
    ThrowPos[4] = {1130, 810};

    BuildWidgets();
    BuildSeats();

    // The mode is copied from the global before the state is first used; MarkDeal reads this copy,
    // while WaitingFor reads the global.
    game_.MODENO = MODENO;
    rules::SirJokerHider(game_.view(), Random::shared());
    rules::DistributeCards(game_.view(), Random::shared());
    // Needs levels_, so ReadSeatLevels has to come first. When seat 1 leads, nothing is chosen
    // here, because the human picks the card with a tap.
    if (game_.SJPlayerNo != 1)
        rules::ChooseHiddenCard(game_, levels_[game_.SJPlayerNo], Random::shared());
    // Comes after the hidden card is chosen, so that a computer's "hide" mark can follow the
    // "deal" mark directly.
    MarkDeal();

    BuildCards({.playedScale = 0.7f});

    const std::string leader = game_.SJPlayerNo == 1
                                   ? SettingsStore::shared().getString(key::PLAYERNAME)
                                   : SeatName(game_.SJPlayerNo);
    FirstTurnLabel = Label::createWithTTF(leader + " \n\nwill take first turn", style::kCoiny, 75,
                                          {0, 0}, TextHAlign::Center, TextVAlign::Center);
    FirstTurnLabel->enableBold();
    FirstTurnLabel->setPosition(1024, 800);
    FitPrompt();
    FirstTurnLabel->setVisible(false);
    addChild(FirstTurnLabel);

    // The result nodes, the back button and the quit, re-deal and open-or-fuse popups are still
    // null at this point, so the opening may touch them only from later callbacks.
    RunOpeningSequence();

    // The result nodes start invisible: the backdrop and text by opacity 0, the title by scale 0.
    // Layer 3 keeps them over the table and under the popups on layers 10 and 11.
    ResultDim = SH.GetSprite(this, 1.0f, "MsgBG.png", {1024, 850}, 3);
    ResultDim->setOpacity(0);
    ResultTitle = SH.GetSprite(this, 0.0f, "PA_WLText1.png", {1024, 850}, 3);
    ResultText =
        Label::createWithTTF("", style::kCoiny, 80, {0, 0}, TextHAlign::Center, TextVAlign::Center);
    ResultText->enableBold();
    ResultText->setPosition(1024, 550);
    ResultText->setOpacity(0);
    addChild(ResultText, 3);

    // While this is set, WaitingFor offers no card tap, so a scripted player keeps stepping time
    // through the opening.
    IsCardLock = true;
    setsetting();

    // Makes PopDim, which the quit popup shares. Both are on layer 11, so the backdrop is added
    // before the quit panel that has to appear over it.
    BuildOpenFusePopup();
    BuildQuitPopup();

    PlayedCard[1]->setRotation(180);
    PlayedCard[2]->setRotation(90);
    PlayedCard[3]->setRotation(0);
    PlayedCard[4]->setRotation(-90);
    // Frame updates start last, once the nodes they may touch exist.
    scheduleUpdate();
    return true;
}

// For each computer seat one toss picks a half, and the name and the picture both come from it:
// names 1 to 100 go with pictures 1 to 50, names 101 to 200 with pictures 51 to 100. A repeated
// number is drawn again, so the count of random numbers used varies from game to game.
void PlayArea::DrawSeatIdentities() {
    Random& rng = Random::shared();
    PLAYERNAMENO[1] = 0;
    PLAYERIMAGENO[1] = SettingsStore::shared().getInt(key::PLAYERAVTARNO, 1);
    for (int seat = 2; seat <= 4; ++seat) {
        const bool firstHalf = rng.uniformInt(1, 2) == 1;
        // Looks only at computer seats before this one: seat 2 has nothing to avoid, seat 4 avoids
        // seats 2 and 3. The human's picture is not compared, so a computer seat may show the same
        // one. At most two numbers are taken in a range of 50 or 100, so a free one remains.
        const auto taken = [&](const std::array<int, 5>& numbers, int value) {
            for (int earlier = 2; earlier < seat; ++earlier)
                if (numbers[earlier] == value) return true;
            return false;
        };
        int name = 0, avatar = 0;
        do {
            name = firstHalf ? rng.uniformInt(1, 100) : rng.uniformInt(101, 200);
        } while (taken(PLAYERNAMENO, name));
        do {
            avatar = firstHalf ? rng.uniformInt(1, 50) : rng.uniformInt(51, 100);
        } while (taken(PLAYERIMAGENO, avatar));
        PLAYERNAMENO[seat] = name;
        PLAYERIMAGENO[seat] = avatar;
    }
}

// Seat 3 faces the human and is the partner; seats 2 and 4 share the opponents' level. Slot 1
// keeps its initial value, as the human has no level.
void PlayArea::ReadSeatLevels() {
    SettingsStore& store = SettingsStore::shared();
    const rules::Level partner = rules::LevelFromSetting(store.getInt(key::PARTNERLEVEL, 0));
    const rules::Level opponents = rules::LevelFromSetting(store.getInt(key::OPPONENTLEVEL, 0));
    levels_[2] = levels_[4] = opponents;
    levels_[3] = partner;
}

// A computer seat above Normal shows its level in small type above its frame.
void PlayArea::ShowSeatLevels() {
    for (int seat = 2; seat <= 4; ++seat) {
        if (levels_[seat] == rules::Level::Normal) continue;
        const char* name = levels_[seat] == rules::Level::Hard ? "Hard" : "Expert";
        Sprite* frame = PlayerFrame[seat];
        const Size size = frame->getContentSize();
        // The position is in the frame's own coordinates, so height + 22 is 22 units above its top
        // edge, and the label moves with the frame.
        LevelLabel[seat] = SH.GetLabel(frame, name, "fonts/arial.ttf", {255, 255, 255, 255},
                                       {size.width / 2, size.height + 22}, 30);
        LevelLabel[seat]->enableOutline({0, 0, 0, 255}, 2);
    }
}

// Places are settled in two steps: IPhone10 chooses between two, then a tall screen overrides
// either. The coin panel starts at (450, 1375) or (350, 1275) and ends at (200, 1275) when
// TallScreen() is true.
void PlayArea::BuildWidgets() {
    const bool flags = TallScreen();
    BG = SH.GetSprite(this, 1.0f, "PA_BG.jpg", {1024, 768});
    PlayTable = SH.GetSprite(this, 1.0f, "PA_PlayTable.png", {1024, 768});

    CoinPanel =
        SH.GetSprite(this, 1.0f, "PA_CoinPanelB.png", IPhone10 ? Vec2{350, 1275} : Vec2{450, 1375});
    if (flags) CoinPanel->setPosition(200, 1275);
    CoinLabel =
        SH.GetLabel(CoinPanel, std::to_string(SettingsStore::shared().getInt(key::TOTALCOINS)),
                    style::kCoiny, style::kWhite, {140, SH.GetMid(CoinPanel).y + 20}, 55);
    CoinLabel->enableOutline(style::kCoinOutline, 2);
    // Anchored at its left middle, so the number's left edge stays beside the coin as digits are
    // added.
    CoinLabel->setAnchorPoint({0, 0.5f});
    SH.SetFontScale(CoinLabel, 225, 1);

    BetPanel =
        SH.GetSprite(this, 1.0f, "PA_BetPanel.png", IPhone10 ? Vec2{1700, 1275} : Vec2{1550, 1375});
    if (flags) BetPanel->setPosition(1860, 1275);
    PotLabel = SH.GetLabel(BetPanel, "0", style::kCoiny, style::kWhite, {175, 90}, 55);
    PotLabel->enableOutline(style::kCoinOutline, 2);
    PotLabel->setAnchorPoint({0, 0.5f});
    SH.SetFontScale(PotLabel, 200, 1);

    BuildTrumpPanel(IPhone10 ? Vec2{2025, 1275} : Vec2{1925, 1375});
    if (flags) SJPanel->setPosition(1920, 1140);
    BuildDeckAndTurnRing();
}

void PlayArea::BuildSeats() {
    const Vec2 frames[5] = {{}, {1024, 550}, {150, 825}, {1024, 1100}, {1900, 825}};
    SettingsStore& store = SettingsStore::shared();
    for (int seat = 1; seat <= 4; ++seat) {
        PlayerFrame[seat] = SH.GetSprite(this, 1.0f, "PA_PlayerFrame.png", frames[seat]);
        const Vec2 mid = SH.GetMid(PlayerFrame[seat]);

        ClippingNode* clip = Profile::BuildFrameClip(PlayerFrame[seat]);
        AvatarClip[seat - 1] = clip;

        // Only the human seat reads a photo path; the others rely on the picture number drawn in
        // DrawSeatIdentities.
        const std::string photo = seat == 1 ? store.getString(key::PLAYERIMAGEPATH) : "";
        Avatar[seat] = Sprite::create();
        clip->addChild(Avatar[seat]);
        Profile::ShowPhotoOrAvatar(Avatar[seat], photo, PLAYERIMAGENO[seat]);

        const Vec2 namePos{mid.x, mid.y - 90};
        SH.GetSprite(PlayerFrame[seat], 1.0f, "PA_PlayerNamePanel.png", namePos);
        std::string name;
        if (seat == 1) {
            name = store.getString(key::PLAYERNAME);
            // Changes only the name on the frame. The first-turn label uses the stored name, so
            // there the same player still reads as "Guest".
            if (name == "Guest") name = "You";
        } else {
            name = SeatName(seat);
        }
        NameLabel[seat] =
            SH.GetLabel(PlayerFrame[seat], name, style::kArial, style::kBlack, namePos, 30);
        NameLabel[seat]->enableBold();
        SH.SetFontScale(NameLabel[seat], room::kSeatNameWidth, 1);
    }

    // Measured from the frames, which must be placed by now: 550 - 50 and 825 - 325 both put the
    // panels at height 500.
    BuildHandsPanels({250, PlayerFrame[1]->getPositionY() - 50},
                     {1800, PlayerFrame[4]->getPositionY() - 325});
    ShowSeatLevels();
}

void PlayArea::setsetting() {
    const bool flags = TallScreen();
    BackBtn = SH.GetSprite(this, 1.0f, "BackBtn.png", IPhone10 ? Vec2{25, 1275} : Vec2{125, 1375});
    if (flags) BackBtn->setPosition(60, 1125);
    BuildRedealPopup();
    BuildMessagePopup();
}

// Two opacities carry this popup's state. The backdrop above 0 means the offer shows, and the
// panel at exactly kRedealReady (254) means its buttons take taps. 254 looks the same as 255, so
// setting the panel to full opacity would silently make the offer unready.
void PlayArea::BuildRedealPopup() {
    RedealDim = SH.GetSprite(this, 1.0f, "MsgBG.png", {1024, 768}, 10);
    RedealDim->setOpacity(0);
    RedealPanel = SH.GetSprite(this, 0.0f, "MsgPop.png", {1024, 800}, 10);

    RedealTitle = SH.GetLabel(RedealPanel, "Don't Like Your Cards?", style::kCoiny, style::kWhite,
                              {600, 780}, 80);
    RedealTitle->enableShadow(style::kBlack, {2, -2});
    SH.FitText(RedealTitle, room::kPopupTitle);
    RedealText =
        Label::createWithTTF("Watch a short video\n\nad to distribute\n\nthe cards again.",
                             style::kCoiny, 80, {0, 0}, TextHAlign::Center, TextVAlign::Center);
    RedealText->enableOutline(style::kBlack, 1);
    RedealText->setPosition(600, 475);
    RedealPanel->addChild(RedealText);
    SH.FitText(RedealText, room::kPopupBody);

    WatchBtn = SH.GetSprite(RedealPanel, 0.9f, "MsgOkay.png", {856, 150});
    Label* watch = Label::createWithTTF("Watch\n\nVideo", style::kCoiny, 48, {0, 0},
                                        TextHAlign::Center, TextVAlign::Center);
    watch->enableOutline(style::kButtonOutline, 2);
    watch->setPosition(250, 130);
    WatchBtn->addChild(watch);
    SH.FitText(watch, room::kButtonFace);
    Sprite* badge = SH.GetSprite(WatchBtn, 1.0f, "MS_FreeCoinBtnT.png", {470, 190});
    badge->setRotation(25);

    CancelBtn = SH.GetSprite(RedealPanel, 0.9f, "MsgOkay.png", {340, 150});
    Label* cancel = SH.GetLabel(CancelBtn, "Cancel", style::kCoiny, style::kWhite, {275, 130}, 75);
    cancel->enableOutline(style::kButtonOutline, 2);
    SH.FitText(cancel, room::kButtonFace);
}

void PlayArea::BuildOpenFusePopup() {
    PopDim = SH.GetSprite(this, 1.0f, "MsgBG.png", {1024, 768}, 11);
    PopDim->setOpacity(0);
    // Scale is this popup's state: above 0 it counts as shown and takes the touches, and at 1 with
    // no action running it is ready.
    OpenFusePanel = SH.GetSprite(this, 0.0f, "MsgPop.png", {1024, 768}, 11);
    OpenFuseTitle =
        SH.GetLabel(OpenFusePanel, "No Card!", style::kCoiny, style::kWhite, {600, 780}, 90);
    OpenFuseTitle->enableShadow(style::kBlack, {2, -2});
    SH.FitText(OpenFuseTitle, room::kPopupTitle);
    OpenFuseText = Label::createWithTTF(
        "Do you want to open \n\n hidden supreme card \n\n or \n\n throw fuse?", style::kCoiny, 70,
        {0, 0}, TextHAlign::Center, TextVAlign::Center);
    OpenFuseText->enableOutline(style::kBlack, 1);
    OpenFuseText->setPosition(600, 465);
    OpenFusePanel->addChild(OpenFuseText);
    SH.FitText(OpenFuseText, room::kPopupBody);

    // A child of the panel, so its position is in the panel's coordinates and it grows and shrinks
    // with it.
    OpenBtn = SH.GetSprite(OpenFusePanel, 0.9f, "MsgOkay.png", {340, 150});
    OpenBtnLabel = Label::createWithTTF("Open \n\n Hidden Card", style::kCoiny, 65, {0, 0},
                                        TextHAlign::Center, TextVAlign::Center);
    OpenBtnLabel->enableOutline(style::kButtonOutline, 2);
    OpenBtnLabel->setPosition(250, 130);
    OpenBtn->addChild(OpenBtnLabel);
    SH.FitText(OpenBtnLabel, room::kButtonFace);

    FuseBtn = SH.GetSprite(OpenFusePanel, 0.9f, "MsgOkay.png", {856, 150});
    FuseBtnLabel = SH.GetLabel(FuseBtn, "Throw Fuse", style::kCoiny, style::kWhite, {275, 130}, 75);
    FuseBtnLabel->enableOutline(style::kButtonOutline, 2);
    SH.FitText(FuseBtnLabel, room::kButtonFace);
}

// Has no backdrop of its own: opening and closing it fades PopDim.
void PlayArea::BuildQuitPopup() {
    QuitPanel = SH.GetSprite(this, 0.0f, "QuitPopB.png", {1024, 768}, 11);
    QuitYes = SH.GetSprite(QuitPanel, 1.0f, "QuitPopY.png", {595, 130});
    QuitNo = SH.GetSprite(QuitPanel, 1.0f, "QuitPopN.png", {225, 130});
    QuitText = Label::createWithTTF("Are you sure, you\n\n want to quit?", style::kCoiny, 75,
                                    {0, 0}, TextHAlign::Center, TextVAlign::Center);
    QuitText->enableOutline(style::kBlack, 1);
    QuitText->setPosition(410, 385);
    QuitPanel->addChild(QuitText);
    SH.FitText(QuitText, room::kQuitBody);
}

// The room spans x 520 to 1528 and y 662 to 988, centred on x 1024 like the label itself.
void PlayArea::FitPrompt() {
    // Between the draw cards of seats 2 and 4 and between the frames of seats 1 and 3.
    SH.FitText(FirstTurnLabel, {520, 662, 1008, 326});
}

// The hands as dealt (and who leads), and a computer's hidden card, for the journal.
void PlayArea::MarkDeal() {
    // Writes 53 words: the leader, then 13 cards for each seat in order. Position i of seat s is
    // word (s - 1) * 13 + i, so seat 2's first card is word 14. A replay compares these words, so
    // their order is part of the format.
    const GameState& s = game_;
    std::vector<std::string> words{std::to_string(s.SJPlayerNo)};
    for (int seat = 1; seat <= 4; ++seat)
        for (int i = 1; i <= 13; ++i)
            words.push_back(journal::CardText(s.PlayerCard[seat][i].Number, s.PlayerCard[seat][i].Sign));
    GameJournal::Shared().Mark("deal", std::move(words));
    // Hand positions run from 1 to 13, so SJCardNo 0 means no card is chosen and there is nothing
    // to look up.
    if (s.MODENO == 1 && s.SJPlayerNo != 1 && s.SJCardNo != 0) MarkHidden();
}

// Records the card itself, not its position. SJPlayerNo and SJCardNo are used as indexes
// unchecked, so both must be set before the call.
void PlayArea::MarkHidden() {
    const GameState& s = game_;
    const CardInfo& c = s.PlayerCard[s.SJPlayerNo][s.SJCardNo];
    GameJournal::Shared().Mark("hide",
                               {std::to_string(s.SJPlayerNo), journal::CardText(c.Number, c.Sign)});
}

// --- Per frame, keys and touches -------------------------------------------------------------

void PlayArea::update(float) {
    CheckRedealReward();
    PollPlatform();
}

// Call it only when the open-or-fuse popup is not shown: they share PopDim, and answering No here
// would fade the backdrop away under the other popup.
void PlayArea::OpenQuitPopup() {
    PopDim->runAction(FadeIn::create(0.25f));
    QuitPanel->runAction(EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)));
}

void PlayArea::onKeyReleased(KeyCode key) {
    // A key that answers a message or plays from the keyboard stops here, so one Back press cannot
    // close a message and open the quit popup as well.
    if (KeyAnswersMessage(key) || (KeyboardOn() && KeyboardPlay(key))) return;
    if (key != KeyCode::Back) return;
    if (LastTrickShown()) {
        HideLastTrick();
        return;
    }
    // Tests for shown, not ready, so that a Back press while a popup is still growing or shrinking
    // does not start a second set of actions on it.
    if (QuitPopupShown() || OpenFusePopupShown() || IsQuitting || RedealOfferShown() ||
        !MessageIdle())
        return;
    OpenQuitPopup();
}

bool PlayArea::onTouchBegan(Touch& touch) {
    // Touches are swallowed while a message is up or moving; its button is answered in event().
    if (!MessageIdle()) return true;
    const Vec2 p = TouchIn(this, touch);
    // While the last trick shows, a tap only closes it; at Fast speed a tap during the wait
    // for the result brings the result at once.
    if (LastTrickShown()) {
        HideLastTrick();
        return true;
    }
    if (ResultWaiting && Fast()) {
        PushResult();
        return true;
    }
    // The offer takes every touch while its backdrop is visible, so neither the back button nor a
    // card can be tapped under it.
    if (RedealOfferShown()) {
        RedealTouch(p);
        return true;
    }
    if (HandlePopupTouch(p)) return true;
    if (Hit(BackBtn, p) && !IsQuitting) {
        ButtonPress(BackBtn);
        PlayTool();
        OpenQuitPopup();
        return true;
    }
    // Comes before the cards, so a tap that opens the last trick does not also play a card.
    if (LastTrickTap(p)) return true;
    CardTouch(p);
    return true;
}

// The quit popup and the open-or-fuse popup; true when one of them took the touch.
bool PlayArea::HandlePopupTouch(Vec2 p) {
    if (QuitPopupReady()) {
        // The buttons are children of the panel, so the point goes from layer to world to panel
        // coordinates before the hit tests.
        const Vec2 q = QuitPanel->convertToNodeSpace(convertToWorldSpace(p));
        if (Hit(QuitYes, q)) {
            PlayTool();
            // Set first and not cleared here: it blocks further touches and the Back key until the
            // scene is replaced.
            IsQuitting = true;
            // The stake stays taken; the game is over as far as the store is concerned.
            GameJournal::ClearOpenGame();
            GameJournal::Shared().StoreOutcome("quit");
            // Ends the per-frame polling, so no granted video is handled on a table being left.
            // The one-shot callback below is separate and still fires.
            unscheduleUpdate();
            scheduleOnce([](float) { ReplaceScene(CreateLevelScene(), 0.25f); }, 0.1f, kQuit);
        } else if (Hit(QuitNo, q)) {
            PlayTool();
            PopDim->runAction(FadeOut::create(0.25f));
            QuitPanel->runAction(EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)));
        }
        return true;
    }
    // While the quit popup grows or shrinks no card may be played under it.
    if (QuitPopupShown() || IsQuitting) return true;
    // Also true while the popup is growing, so an early tap goes to it and not to a card beneath.
    if (OpenFusePopupShown()) {
        OpenFuseTouch(p);
        return true;
    }
    return false;
}

void PlayArea::event(Node* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (sender != OkayButton || MsgPanel->getTag() != kMsgOpen) return;
    PlayTap();
    // Leaving the open state at once makes a second tap during the closing animation fail the
    // check at the top.
    MsgPanel->setTag(kMsgMoving);
    ButtonPress(OkayButton);
    if (RewardState == 101) {
        // The video could not start: the message goes at once and the offer comes back.
        MsgPanel->stopAllActions();
        // The actions are stopped before the values are set, or a running one would overwrite them
        // on the next frame. The tag must read closed too, or onTouchBegan would go on swallowing
        // touches meant for the offer.
        MsgPanel->setScale(0);
        MsgPanel->setTag(kMsgClosed);
        MsgBG->stopAllActions();
        MsgBG->setOpacity(0);
        ShowRedealOffer();
        return;
    }
    Sprite* panel = MsgPanel;
    // The closed tag is set at the end of the backdrop's fade, 0.25 s, just as the panel finishes
    // shrinking. Stopping MsgBG's actions midway would leave the tag at moving and the table deaf
    // to touches.
    MsgBG->runAction(Sequence::create(
        {FadeOut::create(0.25f), CallFunc::create([panel] { panel->setTag(kMsgClosed); })}));
    MsgPanel->runAction(EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)));
}

// --- For scripted players ------------------------------------------------------------------

PlayArea::Waiting PlayArea::WaitingFor() const {
    // The tests follow the order in which onTouchBegan offers a touch, so the answer names what a
    // tap would really reach. A popup in motion counts as Nothing.
    if (MsgPanel->getTag() == kMsgOpen) return Waiting::Message;
    if (!MessageIdle()) return Waiting::Nothing;
    if (RedealOfferShown())
        return RedealOfferReady() && RedealDim->getNumberOfRunningActions() == 0
                   ? Waiting::RedealOffer
                   : Waiting::Nothing;
    if (IsQuitting) return Waiting::Nothing;
    if (QuitPopupShown()) return QuitPopupReady() ? Waiting::Quit : Waiting::Nothing;
    if (OpenFusePopupShown()) return OpenFusePopupReady() ? Waiting::OpenOrFuse : Waiting::Nothing;
    if (IsCardLock) return Waiting::Nothing;
    // Tested before the turn, because the next tap then picks a card to hide or declare with and
    // must not be reported as an ordinary play.
    if (IsSJSelect) return MODENO == 1 ? Waiting::HideTap : Waiting::DeclareTap;
    if (game_.TurnPlayerNo == 1) return Waiting::CardTap;
    return Waiting::Nothing;
}

bool PlayArea::QuitPopupReady() const {
    // Scale alone is not enough: EaseBackOut overshoots its target and comes back, so the panel
    // can pass through 1.0 while still moving.
    return QuitPanel->getScale() == 1.0f && QuitPanel->getNumberOfRunningActions() == 0;
}

bool PlayArea::OpenFusePopupReady() const {
    return OpenFusePanel->getScale() == 1.0f && OpenFusePanel->getNumberOfRunningActions() == 0;
}

std::vector<int> PlayArea::LegalCards() const {
    std::vector<int> cards;
    const Waiting w = WaitingFor();
    if (w != Waiting::CardTap && w != Waiting::HideTap && w != Waiting::DeclareTap) return cards;
    for (int i = 1; i <= 13; ++i) {
        // A card still fading in or hidden is left out, even if the rules would allow it.
        if (CardSprite[i]->getOpacity() != 255 || !CardSprite[i]->isVisible()) continue;
        if (game_.PlayerCard[1][i].Status != 0) continue;
        // Only an ordinary play is checked against the rules. For hiding or declaring, any visible
        // card with Status 0 will do.
        if (w == Waiting::CardTap && !rules::IsLegalMove(game_, rules::Move::play(1, i))) continue;
        cards.push_back(i);
    }
    return cards;
}

std::vector<std::pair<int, Vec2>> PlayArea::LegalCardTaps() const {
    std::vector<std::pair<int, Vec2>> taps;
    for (int i : LegalCards()) taps.emplace_back(i, CardTapPoint(i));
    return taps;
}

// Right only once the popup has fully grown: at scale 0 all the panel's buttons collapse to one
// point. The same holds for the other buttons that sit on a scaled panel.
Vec2 PlayArea::OpenButtonPoint() const {
    return WorldCentre(OpenBtn);
}
Vec2 PlayArea::FuseButtonPoint() const {
    return WorldCentre(FuseBtn);
}
Vec2 PlayArea::RedealCancelPoint() const {
    return WorldCentre(CancelBtn);
}
Vec2 PlayArea::RedealWatchPoint() const {
    return WorldCentre(WatchBtn);
}
Vec2 PlayArea::MessageOkayPoint() const {
    return WorldCentre(OkayButton);
}
// Yes and No are 370 apart on the panel (595 - 225), but only 185 at half scale, so ask for these
// points when WaitingFor() says Quit.
Vec2 PlayArea::QuitYesPoint() const {
    return WorldCentre(QuitYes);
}
Vec2 PlayArea::QuitNoPoint() const {
    return WorldCentre(QuitNo);
}
