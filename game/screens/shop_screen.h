#pragma once
// The coin store: one tile that pays 2000 coins for a rewarded video, the balance and a back
// button. It is pushed over the screen that opened it and leaves by popping itself, telling
// that screen through ShopReturn to show the new balance. Taps count on release, and a touch
// that was dragged is not a tap.

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/ui/screen_layer.h"

class ShopScreen : public ScreenLayer {
  public:
    static engine::Scene* createScene();
    bool init();
    void setsetting();
    const char* typeName() const override { return "ShopScreen"; }

    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;
    void event(engine::Node* sender, engine::TouchEventType type) override;
    void update(float dt) override;

    engine::Sprite* Background = nullptr;
    engine::Layer* ContentLayer = nullptr;
    engine::Label* Title = nullptr;
    engine::Sprite* CoinPanel = nullptr;
    engine::Label* CoinLabel = nullptr;
    engine::Sprite* VideoTile = nullptr;
    engine::Sprite* BackButton = nullptr;
    bool Moved = false;  // the present touch was dragged

  private:
    void Leave();
    void RefreshCoins();
};
