#pragma once
// A stand-in for a screen that is not built yet: the table background, the screen's name, and
// two buttons that lead on ("Play" to the table, "Home" to the first screen), so the game can
// be played end to end while the screens around the table are missing.

#include <string>

#include "game/ui/screen_layer.h"

class PlaceholderScreen : public ScreenLayer {
  public:
    explicit PlaceholderScreen(std::string title) : title_(std::move(title)) {}
    static engine::Scene* createScene(const std::string& title);
    bool init();
    bool onTouchBegan(engine::Touch& touch) override;
    void update(float dt) override;
    const char* typeName() const override { return "PlaceholderScreen"; }

    engine::Sprite* PlayButton = nullptr;
    engine::Sprite* HomeButton = nullptr;

  private:
    std::string title_;
};
