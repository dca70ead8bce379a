/*
 * Gives a screen layer its touch and key input, device scale, message popup, panel animations and
 * scene changes. Input arrives through listeners that call virtual handlers, so a derived screen
 * changes behaviour by overriding them. The message popup is a small state machine held in the tag
 * of MsgPanel: ShowMessage and CloseMessage set it to moving, and the end of their animations sets
 * it to open or closed. BuildMessagePopup has to run before a message can appear. Keyboard answers
 * are turned into touches, so they follow the same route as a finger.
 */
#include "game/ui/screen_layer.h"

#include <cstdio>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/platform/custom_class.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"
#include "game/ui/text_rooms.h"

using namespace engine;

bool ScreenLayer::InitScreen() {
    auto& events = Director::shared().events();
    touchListener_ = events.addTouchListener(this);
    touchListener_->setSwallowTouches(true);
    // The lambdas call the virtual handlers on this, so an override such as Tutorial::onTouchBegan
    // receives the touch without registering a listener of its own.
    touchListener_->onTouchBegan = [this](Touch& t) { return onTouchBegan(t); };
    touchListener_->onTouchMoved = [this](Touch& t) { onTouchMoved(t); };
    touchListener_->onTouchEnded = [this](Touch& t) { onTouchEnded(t); };
    keyListener_ = events.addKeyboardListener(this);
    keyListener_->onKeyReleased = [this](KeyCode k) { onKeyReleased(k); };
    ApplyDeviceScale();
    return true;
}

void ScreenLayer::ApplyDeviceScale() {
    const LayerScale s = DeviceLayerScale();
    setScale(s.x, s.y);
}

bool ScreenLayer::onTouchBegan(Touch&) {
    return true;
}
void ScreenLayer::onTouchMoved(Touch&) {}
void ScreenLayer::onTouchEnded(Touch&) {}
void ScreenLayer::onKeyReleased(KeyCode key) {
    KeyAnswersMessage(key);
}

// The setting is read at every call, so a change in the options counts from the next key.
bool ScreenLayer::KeyboardOn() {
    return SettingsStore::shared().getInt(key::OPTKEYBOARD) == 1;
}

// False means the key was not used, and the caller may give it another meaning, as Tutorial does
// when it goes on to choose a card. A popup still opening or closing also returns false.
bool ScreenLayer::KeyAnswersMessage(KeyCode key) {
    if (!KeyboardOn() || (key != KeyCode::Enter && key != KeyCode::Back)) return false;
    if (!MsgPanel || MsgPanel->getTag() != kMsgOpen) return false;
    // Goes through a touch instead of calling CloseMessage, so that an override of event() also
    // sees the press; the tutorial advances its script there.
    TapControl(OkayButton);
    return true;
}

void ScreenLayer::TapControl(const Node* control) {
    const Size cs = control->getContentSize();
    // The world transform includes the scales of the layer and of the panel, so the middle is
    // right on every device. The control must not be null.
    const Rect box = control->nodeToWorldTransform().applyToRect({0, 0, cs.width, cs.height});
    TapAt({box.midX(), box.midY()});
}

void ScreenLayer::TapAt(Vec2 world) {
    Director::shared().touchDown(world);
    Director::shared().touchUp(world);
}

void ScreenLayer::event(Node* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // CloseMessage changes the tag at once, so a second press during the closing animation fails
    // this test and does nothing.
    if (sender == OkayButton && MsgPanel && MsgPanel->getTag() == kMsgOpen) CloseMessage();
}

// --- Message popup
// --------------------------------------------------------------------------------

void ScreenLayer::BuildMessagePopup() {
    // Backdrop and panel are built hidden, by opacity 0 and scale 0, and the closed tag makes
    // MessageIdle() true from the start.
    MsgBG = SH.GetSprite(this, 1.0f, "MsgBG.png", {1024, 768}, 10);
    MsgBG->setOpacity(0);
    MsgPanel = SH.GetSprite(this, 0.0f, "MsgPop.png", {1024, 768}, 10);
    MsgPanel->setTag(kMsgClosed);

    OkayButton = Button::create("MsgOkay.png", "", "");
    OkayButton->setZoomScale(0);
    OkayButton->setPosition(600, 150);
    OkayButton->addTouchEventListener([this](Button* b, TouchEventType t) { event(b, t); });
    MsgPanel->addChild(OkayButton);
    Label* okay = Label::createWithTTF("OKAY", style::kLilita, 90);
    okay->enableOutline(style::kButtonOutline, 2);
    okay->setPosition(275, 120);
    OkayButton->addChild(okay);
    SH.FitText(okay, room::kButtonFace);

    MsgTitle = Label::createWithTTF("", style::kLilita, 90);
    MsgTitle->enableShadow(style::kTitleShadow, {2, -2});
    MsgTitle->setPosition(600, 780);
    MsgPanel->addChild(MsgTitle);

    MsgBody = Label::createWithTTF("", style::kLilita, 85, {1000, 400}, TextHAlign::Center,
                                   TextVAlign::Center);
    MsgBody->enableOutline(style::kBlack, 1);
    MsgBody->setPosition(600, 455);
    MsgPanel->addChild(MsgBody);
}

void ScreenLayer::ShowMessage(const std::string& title, const std::string& body, Node* openPopup) {
    if (!MsgPanel) return;
    // The other popup shares this backdrop. Stopping its actions keeps an unfinished animation
    // from growing it again or changing the backdrop under the new fade.
    if (openPopup) {
        openPopup->stopAllActions();
        openPopup->setScale(0);
        MsgBG->stopAllActions();
        MsgBG->setOpacity(0);
    }
    SetMessageTexts(title, body);
    // Until the panel reaches full size after 0.25 s, neither OKAY nor a key can close the
    // message.
    MsgPanel->setTag(kMsgMoving);
    MsgBG->runAction(FadeIn::create(0.25f));
    Sprite* panel = MsgPanel;
    MsgPanel->runAction(Sequence::create({EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
                                          CallFunc::create([panel] { panel->setTag(kMsgOpen); })}));
}

void ScreenLayer::SetMessageTexts(const std::string& title, const std::string& body) {
    MsgTitle->setString(title);
    SH.FitText(MsgTitle, room::kPopupTitle);
    MsgBody->setString(body);
    SH.FitText(MsgBody, room::kPopupBody);
}

void ScreenLayer::CloseMessage() {
    PlayTap();
    MsgPanel->setTag(kMsgMoving);
    ButtonPress(OkayButton);
    Sprite* panel = MsgPanel;
    // The tag turns to closed at the end of the backdrop's fade, which lasts as long as the
    // panel's shrink. Stopping the backdrop's actions earlier would leave the tag at moving.
    MsgBG->runAction(Sequence::create(
        {FadeOut::create(0.25f), CallFunc::create([panel] { panel->setTag(kMsgClosed); })}));
    MsgPanel->runAction(EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)));
}

void ScreenLayer::ShowNoInternet(Node* openPopup) {
    ShowMessage("NO INTERNET", "Please Connect to Internet!", openPopup);
}

void ScreenLayer::ShowNoVideo(Node* openPopup) {
    ShowMessage("NO Video", "No video available, please try again!", openPopup);
}

void ScreenLayer::ShowRewarded(int coins, Node* openPopup) {
    // The count is formatted on its own; the text is never used as a format.
    ShowMessage("REWARDED",
                "Congratulations! " + std::to_string(coins) + " Coins added sucessfully!",
                openPopup);
}

// --- Effects
// --------------------------------------------------------------------------------------

void ScreenLayer::ButtonPress(Node* node) {
    // The scales are absolute: a node that rests at another scale than 1 would be left at 1.
    node->runAction(Sequence::create({ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)}));
}

void ScreenLayer::PanelPress(Node* node) {
    node->runAction(Sequence::create({ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.15f)}));
}

// Leaves the tag of MsgPanel alone, so MessageIdle() stays true while such a popup is open. The
// null test lets a screen without a message popup use it.
void ScreenLayer::OpenPopup(Node* panel, float scale) {
    if (MsgBG) MsgBG->runAction(FadeIn::create(0.25f));
    panel->runAction(EaseBackOut::create(ScaleTo::create(0.25f, scale)));
}

void ScreenLayer::ClosePopup(Node* panel) {
    if (MsgBG) MsgBG->runAction(FadeOut::create(0.25f));
    panel->runAction(EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)));
}

void ScreenLayer::PlaySound(const std::string& file) {
    if (EFFECTFLAG == 1) SH.PlaySimpleEffect(file);
}
void ScreenLayer::PlayTap() {
    PlaySound("ButtonTapSFX.mp3");
}
void ScreenLayer::PlayTool() {
    PlaySound("ToolTapSFX.mp3");
}

// --- Poll and layout
// ------------------------------------------------------------------------------

void ScreenLayer::PollPlatform() {
    // Through the journal: a game on the table records changed answers, a replay gives its own.
    GameJournal::Shared().Poll(ISNETWORK, ISREWARDLOADED);
}

// With IPhone5 alone the top row drops to 1275, but LeftEdgeX stays 150 and CoinPanelX 1750, since
// those two look only at IPhone10.
bool ScreenLayer::TallScreen() {
    return IPhone5 || IPhone10;
}
float ScreenLayer::TopRowY() {
    return TallScreen() ? 1275.0f : 1375.0f;
}
float ScreenLayer::LeftEdgeX() {
    return IPhone10 ? 25.0f : 150.0f;
}
float ScreenLayer::CoinPanelX() {
    return IPhone10 ? 1900.0f : 1750.0f;
}

Vec2 ScreenLayer::TouchIn(const Node* space, const Touch& touch) {
    return space->convertToNodeSpace(touch.getLocation());
}

// A null control is never hit, so a control that was not built needs no test by the caller.
bool ScreenLayer::Hit(const Node* control, Vec2 pointInParent) {
    return control && control->getBoundingBox().contains(pointInParent);
}

// --- Scene changes
// --------------------------------------------------------------------------------

void ScreenLayer::PushScene(Scene* scene, float fadeSeconds) {
    Director::shared().pushScene(scene, fadeSeconds);
}
void ScreenLayer::ReplaceScene(Scene* scene, float fadeSeconds) {
    Director::shared().replaceScene(scene, fadeSeconds);
}
void ScreenLayer::PopScene() {
    Director::shared().popScene(0);
}
