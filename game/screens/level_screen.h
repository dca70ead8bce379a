#pragma once
// Mode and stake selection: the player ticks one of the two trump modes, sets the stake of the
// next game in steps of 500 within bounds taken from the balance, and starts the game. The
// current stake lives in the stake label's tag and is mirrored in the BETAMOUNT key after every
// change; the chosen mode goes to MODENO when Play starts the table.

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/ui/screen_layer.h"

class LevelScreen : public ScreenLayer {
  public:
    static engine::Scene* createScene();
    bool init();
    void setsetting();
    const char* typeName() const override { return "LevelScreen"; }

    bool onTouchBegan(engine::Touch& touch) override;
    void update(float dt) override;

    // The stake a new screen starts with: half the balance, rounded down to a multiple of 500,
    // never below 500.
    static int InitialStake(int balance);
    // Rounded down to a multiple of 500; 0 becomes 500.
    static int NormaliseStake(int stake);

    int Stake() const { return StakeLabel ? StakeLabel->getTag() : 0; }

    engine::Sprite* Background = nullptr;
    engine::Sprite* CoinPanel = nullptr;
    engine::Label* CoinLabel = nullptr;
    engine::Sprite* ModeTitlePanel = nullptr;
    engine::Sprite* StakeTitlePanel = nullptr;
    engine::Sprite* ModeButton1 = nullptr;
    engine::Sprite* ModeButton2 = nullptr;
    engine::Sprite* Tick1 = nullptr;
    engine::Sprite* Tick2 = nullptr;
    engine::Sprite* StakePanel = nullptr;
    engine::Sprite* PlusButton = nullptr;
    engine::Sprite* MinusButton = nullptr;
    engine::Label* StakeLabel = nullptr;
    engine::Sprite* PlayButton = nullptr;
    engine::Sprite* BackButton = nullptr;

  private:
    // Shows and stores a new stake: label text and tag, width fit, BETAMOUNT, flush.
    void SetStake(int stake);
    void RefreshCoins();
    void PlayCheck();
};
