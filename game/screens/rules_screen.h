#pragma once
// How to play: the rules on one page, pushed over the options panel's main screen or over the
// tutorial's last explanation, and left by its close button or the back key, back to where the
// player was.

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/ui/screen_layer.h"

class RulesScreen : public ScreenLayer {
  public:
    static engine::Scene* createScene();
    bool init();
    const char* typeName() const override { return "RulesScreen"; }

    bool onTouchBegan(engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    // The rules, one paragraph for each thing a player must know.
    static const char* Text();

    engine::Sprite* Background = nullptr;
    engine::Layer* ContentLayer = nullptr;
    engine::Label* Title = nullptr;
    engine::Label* Body = nullptr;
    engine::Sprite* CloseButton = nullptr;

  private:
    void Leave();
};
