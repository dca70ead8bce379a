#pragma once
// The shape every screen shares: a layer alone in its scene with a swallowing one-touch
// listener and a back-key listener, the per-device scale of the whole layer, a touch lock, the
// message popup (its state kept in the panel's tag), press effects, popup animations, gated
// tap sounds, the per-frame platform poll and the scene changes.

#include <string>

#include "engine/core/events.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

class ScreenLayer : public engine::Layer {
  public:
    // Message panel tag protocol.
    static constexpr int kMsgClosed = 1;  // closed and idle: the screen's controls react
    static constexpr int kMsgMoving = 0;  // opening or closing: every tap is ignored
    static constexpr int kMsgOpen = 2;    // open: only OKAY reacts

    // --- Set-up, steps 1 to 4 ----------------------------------------------------------------
    // Registers the listeners and scales the layer for the device. False when the layer cannot
    // be set up (the screen's createScene then returns the scene without it).
    bool InitScreen();
    // Per-device scale of the whole layer (DeviceLayerScale()).
    void ApplyDeviceScale();

    // --- Input -------------------------------------------------------------------------------
    virtual bool onTouchBegan(engine::Touch& touch);
    virtual void onTouchMoved(engine::Touch& touch);
    virtual void onTouchEnded(engine::Touch& touch);
    virtual void onKeyReleased(engine::KeyCode key);
    // The handler of the screen's button widgets: the message popup's OKAY by default.
    virtual void event(engine::Node* sender, engine::TouchEventType type);

    // --- Message popup -------------------------------------------------------------------------
    // Builds the backdrop, panel, OKAY button, title and body (z-order 10).
    void BuildMessagePopup();
    // Opens the message with these texts; another open popup is first hidden at once.
    void ShowMessage(const std::string& title, const std::string& body,
                     engine::Node* openPopup = nullptr);
    // The title and body, each shrunk to its room on the panel when it is long.
    void SetMessageTexts(const std::string& title, const std::string& body);
    // The OKAY press: tap sound, press effect, fade out, panel to scale 0, tag back to 1.
    void CloseMessage();
    bool MessageIdle() const { return MsgPanel && MsgPanel->getTag() == kMsgClosed; }

    // The standard messages.
    void ShowNoInternet(engine::Node* openPopup = nullptr);
    void ShowNoVideo(engine::Node* openPopup = nullptr);
    void ShowRewarded(int coins, engine::Node* openPopup = nullptr);

    // --- Effects -----------------------------------------------------------------------------
    // Button press: to 0.9 and back to 1 (0.1 s each). Panel press: to 1.1 and back to 1.15.
    static void ButtonPress(engine::Node* node);
    static void PanelPress(engine::Node* node);
    // Other popups: backdrop fades in and the panel grows to `scale` with an ease-back-out;
    // closing fades out and shrinks with an ease-back-in (0.25 s each).
    void OpenPopup(engine::Node* panel, float scale = 1.0f);
    void ClosePopup(engine::Node* panel);
    // Tap sounds, only while EFFECTFLAG is 1.
    static void PlayTap();   // "ButtonTapSFX.mp3"
    static void PlayTool();  // "ToolTapSFX.mp3"
    static void PlaySound(const std::string& file);

    // --- Per-frame poll ------------------------------------------------------------------------
    // ISNETWORK and ISREWARDLOADED from the host, at the end of each update.
    static void PollPlatform();

    // --- Layout rules shared by the screens ----------------------------------------------------
    static float TopRowY();     // 1275 on long screens, else 1375
    static float LeftEdgeX();   // 25 with IPhone10, else 150
    static float CoinPanelX();  // 1900 with IPhone10, else 1750
    static bool TallScreen();   // IPhone5 or IPhone10

    // --- Keyboard play -------------------------------------------------------------------------
    // A window's keyboard plays too when the player turned it on in the options: Enter and
    // Escape (the back key) answer a popup's buttons, arrows and digits choose a card.
    static bool KeyboardOn();
    // Enter or Escape while the message is open presses its OKAY; true when it did.
    bool KeyAnswersMessage(engine::KeyCode key);
    // A tap on the middle of a control, as the player's finger would make it.
    static void TapControl(const engine::Node* control);
    static void TapAt(engine::Vec2 world);

    // --- Hit tests -----------------------------------------------------------------------------
    // The touch in `space`'s coordinates (a control's parent).
    static engine::Vec2 TouchIn(const engine::Node* space, const engine::Touch& touch);
    // The control is hit when the point (in its parent's coordinates) lies in its bounding box.
    static bool Hit(const engine::Node* control, engine::Vec2 pointInParent);

    // --- Scene changes -------------------------------------------------------------------------
    static void PushScene(engine::Scene* scene, float fadeSeconds);
    static void ReplaceScene(engine::Scene* scene, float fadeSeconds);
    static void PopScene();

    bool TouchLock = false;   // a navigation or popup animation is under way
    int RewardRequested = 0;  // 1 from the tap that asked for a video until it is paid

    engine::Sprite* MsgBG = nullptr;
    engine::Sprite* MsgPanel = nullptr;
    engine::Button* OkayButton = nullptr;
    engine::Label* MsgTitle = nullptr;
    engine::Label* MsgBody = nullptr;

  protected:
    engine::TouchListener* touchListener_ = nullptr;
    engine::KeyboardListener* keyListener_ = nullptr;
};

// Wraps a screen into its own scene; when the screen cannot be set up the scene stays empty.
template <class S>
engine::Scene* MakeScreenScene() {
    engine::Scene* scene = engine::Scene::create();
    S* screen = new S();
    if (screen->init()) scene->addChild(screen);
    screen->release();
    return scene;
}
