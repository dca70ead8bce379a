#pragma once
// The hub shown after start-up: balance and player panel, Play, the coin store, the profile,
// the tutorial, the sound switch, sharing, rating, free coins for a rewarded video and a
// promoted title. The first main screen of an installation offers the tutorial once; start-up
// may ask it to show the rating prompt. The back key leaves the game from here.

#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "game/screens/options_panel.h"
#include "game/ui/screen_layer.h"

class MainScreen : public ScreenLayer {
  public:
    static engine::Scene* createScene();
    // The large pictures a main screen may show in its first frame, the slower to decode first:
    // the background and the centre picture, which every one shows, then the popups' panel,
    // with which start-up may open the rating prompt or the offer to resume a game at once.
    static std::vector<std::string> LargePictures();
    bool init();
    // The second group of controls: sound, help, share and rate buttons, free coins, promo.
    void setsetting();
    // The rating prompt's panel, buttons and texts.
    void setRatePop();

    bool onTouchBegan(engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;
    void update(float dt) override;
    const char* typeName() const override { return "MainScreen"; }

    // Coin label = the stored balance, shrunk to the coin panel's room.
    void RefreshCoins();

    engine::Sprite* Background = nullptr;
    engine::Sprite* CentrePicture = nullptr;
    engine::Sprite* CoinPanel = nullptr;
    engine::Label* CoinLabel = nullptr;
    engine::Sprite* PlayerPanel = nullptr;
    engine::Sprite* PlayerFrame = nullptr;
    engine::ClippingNode* PictureClip = nullptr;
    engine::Sprite* PlayerPicture = nullptr;
    engine::Label* NameLabel = nullptr;
    engine::Sprite* PlayButton = nullptr;
    engine::Sprite* SoundButton = nullptr;
    engine::Sprite* HelpButton = nullptr;
    engine::Sprite* ShareButton = nullptr;
    engine::Sprite* RateButton = nullptr;
    engine::Sprite* FreeCoinButton = nullptr;
    engine::Sprite* FreeCoinSign = nullptr;
    engine::Sprite* PromoButton = nullptr;
    engine::Sprite* PromoBG = nullptr;
    engine::Sprite* PromoPanel = nullptr;
    engine::Sprite* PromoClose = nullptr;
    engine::Sprite* FreeCoinPanel = nullptr;
    engine::Sprite* WatchVideoButton = nullptr;
    engine::Sprite* CancelButton = nullptr;
    engine::Sprite* TutorialPanel = nullptr;
    engine::Sprite* TutorialButton = nullptr;
    engine::Sprite* SkipButton = nullptr;
    // "Resume your game?": offered when start-up found a game cut short.
    engine::Sprite* ResumePanel = nullptr;
    engine::Sprite* ResumeButton = nullptr;
    engine::Sprite* NewGameButton = nullptr;
    engine::Sprite* RatePanel = nullptr;
    engine::Sprite* RateNowButton = nullptr;
    engine::Sprite* LaterButton = nullptr;
    // The options: the gear at the foot of the screen and its panel.
    engine::Sprite* OptionsButton = nullptr;
    OptionsPanel Options;

  private:
    void BuildFreeCoinPopup();
    void BuildTutorialPopup();
    void BuildOptions();
    void BuildResumePopup();
    void ResumeTap(const engine::Touch& touch);
    void StartAnimations();
    void OpeningActions();

    // The parts of the tap dispatch, each for one popup or for the screen itself.
    void PromoTap(const engine::Touch& touch);
    void RateTap(const engine::Touch& touch);
    void TutorialTap(const engine::Touch& touch);
    void FreeCoinTap(const engine::Touch& touch);
    void ScreenTap(const engine::Touch& touch);
    void SoundSwitch();
    bool KeyAnswersPopup(engine::KeyCode key);
};
