// The tutorial screen: the fixed cards and positions, the build, the touch dispatch (Skip, then
// the cards) and the script that the OKAY button of the message popup drives.

#include "game/screens/tutorial.h"

#include "engine/core/action.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_delegate.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/screens/navigation.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"
#include "game/ui/text_rooms.h"

using namespace engine;

namespace {
constexpr const char* kTitle = "Tutorial";
constexpr int kNameWidth = 280;  // centred on a frame at x 150
constexpr const char* kResultKey = "result";
}  // namespace

Scene* Tutorial::createScene() {
    return MakeScreenScene<Tutorial>();
}

// --- Build -----------------------------------------------------------------------------------

bool Tutorial::init() {
    if (!InitScreen()) return false;
    SetFixedCards();
    SetFixedPositions();
    DrawSeatIdentities();
    BuildTable();
    BuildSeats();
    BuildCards({.playedScale = 1.0f,
                .playedZ = 2,
                .playedFrameZ = -1,
                .whiteUnderFan = true,
                .greenZ = -1,
                .blackZ = 1,
                .touchScaleX = 0.7f});

    InstructionLabel =
        Label::createWithTTF("", style::kCoiny, 75, {0, 0}, TextHAlign::Center, TextVAlign::Center);
    InstructionLabel->enableBold();
    InstructionLabel->setPosition(1024, 650);
    addChild(InstructionLabel);

    setsetting();
    BuildTutorialMessage();
    MessageAfter("To decide turn, All player will get 1 card.", 0.75f);
    IsCardLock = true;
    return true;
}

// The draw makes the human the winner with the ace; the hand holds one Diamond (the queen)
// and five Spades, the 7 of Spades last, which is always the card that gets hidden.
void Tutorial::SetFixedCards() {
    game_.MODENO = 1;
    const CardInfo draw[5] = {{}, {0, 1, 4}, {0, 10, 4}, {0, 11, 4}, {0, 12, 4}};
    for (int seat = 1; seat <= 4; ++seat) game_.TurnCard[seat] = draw[seat];
    game_.SJPlayerNo = 1;
    const int hand[14][2] = {{0, 0},  {1, 3},  {13, 3}, {11, 3}, {10, 3}, {8, 3}, {12, 2},
                             {13, 4}, {11, 4}, {1, 1},  {10, 1}, {9, 1},  {8, 1}, {7, 1}};
    for (int i = 1; i <= 13; ++i) game_.PlayerCard[1][i] = {0, hand[i][0], hand[i][1]};
}

void Tutorial::SetFixedPositions() {
    const bool tall = TallScreen();
    if (tall) {
        TurnCardPos[1] = {1024, 368};
        TurnCardPos[2] = {IPhone10 ? 274.0f : 374.0f, 900};
        TurnCardPos[3] = {1024, 968};
        TurnCardPos[4] = {IPhone10 ? 1774.0f : 1674.0f, 900};
    } else {
        TurnCardPos[1] = {1024, 218};
        TurnCardPos[2] = {424, 800};
        TurnCardPos[3] = {1024, 1068};
        TurnCardPos[4] = {1624, 800};
    }
    const float lift = tall ? 50.0f : 0.0f;
    ThrowPos[1] = {1024, 565 + lift};
    ThrowPos[2] = {865, 700 + lift};
    ThrowPos[3] = {1024, 835 + lift};
    ThrowPos[4] = {1185, 700 + lift};
}

// Each computer seat takes a name and an avatar from its own range, in one of two halves, so
// the three seats never share either.
void Tutorial::DrawSeatIdentities() {
    struct Ranges {
        int nameLo, nameHi, avatarLo, avatarHi;
    };
    static const Ranges ranges[5][2] = {{},
                                        {},
                                        {{1, 35, 1, 17}, {101, 135, 51, 67}},
                                        {{36, 70, 18, 33}, {136, 170, 68, 83}},
                                        {{71, 100, 34, 50}, {171, 200, 84, 100}}};
    Random& rng = Random::shared();
    PLAYERNAMENO[1] = 0;
    PLAYERIMAGENO[1] = SettingsStore::shared().getInt(key::PLAYERAVTARNO, 1);
    for (int seat = 2; seat <= 4; ++seat) {
        const int r = rng.uniformInt(1, 2);
        const Ranges& range = ranges[seat][r == 2 ? 1 : 0];
        PLAYERNAMENO[seat] = rng.uniformInt(range.nameLo, range.nameHi);
        PLAYERIMAGENO[seat] = rng.uniformInt(range.avatarLo, range.avatarHi);
    }
}

void Tutorial::BuildTable() {
    const float topY = TopRowY();
    BG = SH.GetSprite(this, 1.0f, "PA_BG.jpg", {1024, 768});

    BuildTrumpPanel({IPhone10 ? 2025.0f : 1925.0f, topY});
    BuildDeckAndTurnRing();
}

void Tutorial::BuildSeats() {
    const bool tall = TallScreen();
    const float leftX = LeftEdgeX();
    const float rightX = IPhone10 ? 2050.0f : 1900.0f;
    const float sideY = tall ? 925.0f : 825.0f;
    const Vec2 frames[5] = {{},
                            {leftX, tall ? 350.0f : 250.0f},
                            {leftX, sideY},
                            {1024, tall ? 1250.0f : 1350.0f},
                            {rightX, sideY}};
    SettingsStore& store = SettingsStore::shared();
    for (int seat = 1; seat <= 4; ++seat) {
        PlayerFrame[seat] = SH.GetSprite(this, 1.0f, "PA_PlayerFrame.png", frames[seat]);
        const Vec2 mid = SH.GetMid(PlayerFrame[seat]);
        Avatar[seat] =
            SH.GetSprite(PlayerFrame[seat], 1.0f,
                         "PA_PlayerIcon_" + std::to_string(PLAYERIMAGENO[seat]) + ".png", mid);
        std::string name;
        if (seat == 1) {
            name = store.getString(key::PLAYERNAME);
            if (name == "Guest") name = "You";
        } else {
            name = GameDelegate::GetName(std::to_string(PLAYERNAMENO[seat]));
        }
        NameLabel[seat] = SH.GetLabel(PlayerFrame[seat], name, style::kArial, style::kWhite,
                                      {mid.x, mid.y - 125}, 50);
        NameLabel[seat]->enableBold();
        // Seats 1 and 2 stand near the left edge: a long name stays on the screen.
        SH.SetFontScale(NameLabel[seat], kNameWidth, 1);
    }

    BuildHandsPanels(FramePos(1) + Vec2{100, 210}, FramePos(4) + Vec2{-100, -275});
}

void Tutorial::setsetting() {
    // At 4:3 the button at x 200 would stick out of the left edge; it comes in just enough.
    const float x = IPhone10 ? 100.0f : IPhone5 ? 200.0f : 260.0f;
    SkipBtn = SH.GetSprite(this, 0.9f, "MsgOkay.png", {x, TopRowY()}, 10);
    Label* skip = SH.GetLabel(SkipBtn, "Skip", style::kCoiny, style::kWhite, {275, 140}, 90);
    skip->enableOutline(style::kButtonOutline, 2);
    SH.FitText(skip, room::kButtonFace);
}

// The common message popup, its body in a smaller type so the longer explanations fit.
void Tutorial::BuildTutorialMessage() {
    BuildMessagePopup();
    MsgBody->removeFromParent();
    MsgBody = Label::createWithTTF("", style::kLilita, 68, {1000, 400}, TextHAlign::Center,
                                   TextVAlign::Center);
    MsgBody->enableOutline(style::kBlack, 1);
    MsgBody->setPosition(600, 460);
    MsgPanel->addChild(MsgBody);
    MsgTitle->setString(kTitle);
    // "How to play" on the last explanation: a small help button at the title's right.
    RulesButton = SH.GetSprite(MsgPanel, 0.6f, "MS_Help.png", {1040, 780});
    RulesButton->setVisible(false);
}

// --- Touches ---------------------------------------------------------------------------------

bool Tutorial::onTouchBegan(Touch& touch) {
    const Vec2 p = TouchIn(this, touch);
    if (Hit(SkipBtn, p)) {
        if (SkipLock) return true;
        ButtonPress(SkipBtn);
        PlayTap();
        SkipLock = true;
        ReplaceScene(CreateMainScene(), 0.25f);
        return true;
    }
    if (RulesButton->isVisible() && MsgPanel->getTag() == kMsgOpen && !SkipLock &&
        Hit(RulesButton, TouchIn(MsgPanel, touch))) {
        RulesButton->runAction(
            Sequence::create({ScaleTo::create(0.1f, 0.54f), ScaleTo::create(0.1f, 0.6f)}));
        PlayTap();
        PushScene(CreateRulesScene(), 0);
        return true;
    }
    if (MessageIdle() && !SkipLock) CardTouch(p);
    return true;
}

// --- The script ------------------------------------------------------------------------------

// The message opens after `delay`: backdrop and panel wait, then fade in and grow.
void Tutorial::MessageAfter(const std::string& body, float delay) {
    SetMessageTexts(kTitle, body);
    MsgPanel->setTag(kMsgMoving);
    MsgBG->runAction(Sequence::create({DelayTime::create(delay), FadeIn::create(0.25f)}));
    Sprite* panel = MsgPanel;
    MsgPanel->runAction(Sequence::create({DelayTime::create(delay),
                                          EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
                                          CallFunc::create([panel] { panel->setTag(kMsgOpen); })}));
}

// Closes the message; the action runs once the backdrop has faded out.
void Tutorial::CloseThen(std::function<void()> action) {
    Sprite* panel = MsgPanel;
    MsgBG->runAction(Sequence::create({FadeOut::create(0.25f), CallFunc::create([panel, action] {
                                           panel->setTag(kMsgClosed);
                                           action();
                                       })}));
    MsgPanel->runAction(EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)));
}

void Tutorial::event(Node* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (sender != OkayButton || MsgPanel->getTag() != kMsgOpen || SkipLock) return;
    PlayTap();
    MsgPanel->setTag(kMsgMoving);
    ButtonPress(OkayButton);
    switch (ScriptStep++) {
        case 0:
            SetMessageTexts(kTitle,
                            "The player with the highest card will win the round and will get a "
                            "chance to hide Supreme card.");
            MsgPanel->setTag(kMsgOpen);
            break;
        case 1:
            CloseThen([this] { ShowDraw(); });
            break;
        case 2:
            CloseThen([this] { StartDeal(); });
            break;
        case 3:
        case 7:
            CloseThen([this] { UnlockCards(); });
            break;
        case 4:
            CloseThen([this] { OppPlayerTurnSet(); });  // seat 2 won the first trick and leads
            break;
        case 5:
            CloseThen([this] { OpenHiddenCard(); });
            break;
        case 6:
            CloseThen([this] { PlayTenOfSpades(); });
            break;
        case 8:
            CloseThen([this] { ExplainCutMode(); });
            break;
        case 9:
            CloseThen([this] { WriteFinalScorecard(); });
            break;
        default:
            RulesButton->setVisible(false);
            // The last explanation stays on screen while the result popup comes up.
            scheduleOnce(
                [this](float) {
                    if (!SkipLock) PushScene(CreateResultScene(), 0.25f);
                },
                0.5f, kResultKey);
            break;
    }
}

// The four draw cards fly from the middle to their seats.
void Tutorial::ShowDraw() {
    for (int seat = 1; seat <= 4; ++seat)
        DrawCard[seat]->runAction(
            Sequence::create({Place::create({1024, 768}),
                              EaseBackOut::create(MoveTo::create(0.25f, TurnCardPos[seat]))}));
    MessageAfter("Congratulation! You are the winner! You get a chance to hide Supreme card.",
                 1.5f);
}

void Tutorial::StartDeal() {
    for (int seat = 1; seat <= 4; ++seat)
        DrawCard[seat]->runAction(
            Sequence::create({Place::create({1024, 768}), DelayTime::create(0.25f),
                              Place::create({kParked, kParked})}));
    scheduleOnce([this](float) { DealCards(); }, 0.25f, "deal");
}

// After the OKAY of the explanations before each of the human's two plays.
void Tutorial::UnlockCards() {
    IsCardLock = false;
}

void Tutorial::PlayTenOfSpades() {
    SetCardActive();
    MessageAfter("Let's play 10 of Spades to win the Hand with Veska. Tap on 10 of Spades.", 0.25f);
}

void Tutorial::ExplainCutMode() {
    MessageAfter(
        "In case of Cut Mode, you will be able to declare Supreme color of your choice "
        "when you're out of current suite being played.",
        0.25f);
}

// A whole game that "continues likewise": the scorecard of a won game, not of the two tricks.
void Tutorial::WriteFinalScorecard() {
    VESKA_1 = {0, 1, 1, 0, 0};
    VESKA_2 = {0, 0, 0, 1, 1};
    HANDS_1 = 7;
    HANDS_2 = 6;
    RESULT = 1;
    MessageAfter(
        "Great! You are going good and game continues likewise. Let's check final scorecard!",
        0.25f);
    // The last explanation offers the whole rules before the scorecard.
    RulesButton->setVisible(true);
}
