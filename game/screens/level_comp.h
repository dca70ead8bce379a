#pragma once
// The result popup shown after every finished game: the scorecard (winners on the left, with
// their hands, what each player won or lost and which tens each team took), and the way on:
// the next game, home, or 2000 free coins for a rewarded video. Building it settles the game:
// the games counters move and a win pays back twice the stake.

#include <array>

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/ui/screen_layer.h"

class LevelComp : public ScreenLayer {
  public:
    static engine::Scene* createScene();
    // Asks for the screen's slowest picture ahead of it (game/screens/navigation.h).
    static void PrepareAhead();
    bool init();
    void setsetting() {}  // no second group of controls here
    const char* typeName() const override { return "LevelComp"; }

    bool onTouchBegan(engine::Touch& touch) override;
    void update(float dt) override;

    engine::Sprite* Background = nullptr;
    engine::Layer* ContentLayer = nullptr;
    engine::Sprite* ResultPanel = nullptr;
    engine::Sprite* HomeButton = nullptr;
    engine::Sprite* NextButton = nullptr;
    engine::Sprite* FreeCoinButton = nullptr;
    engine::Sprite* FreeCoinDecoration = nullptr;
    // Per seat 1..4.
    std::array<engine::Sprite*, 5> PlayerFrame{};
    std::array<engine::Label*, 5> NameLabel{};
    std::array<engine::Node*, 5> Avatar{};
    // Left column (winners) first, then the right column, in the order the plates stand.
    std::array<engine::Label*, 4> AmountLabel{};
    engine::Label* HandsLeft = nullptr;
    engine::Label* HandsRight = nullptr;
    // Index 1..4: the ten of that suit, left and right column.
    std::array<engine::Label*, 5> TenCountLeft{};
    std::array<engine::Label*, 5> TenCountRight{};

    engine::Sprite* FreeCoinPanel = nullptr;
    engine::Sprite* WatchButton = nullptr;
    engine::Sprite* CancelButton = nullptr;

  private:
    void BuildScorecard();
    void BuildPlayer(int seat, float x);
    void Settle();
    void BuildFreeCoinPanel();
};

// The outcome of a finished game in the store, without flushing: the games counters move and a
// win (result 1) pays back twice the stake. The result popup and a decided game ended from the
// resume offer both settle through it.
void SettleGame(int result);

// Replaces the whole scene stack with `next`: the scenes left beneath the running one (a
// finished table under its result, the screen that pushed this one) are let go at once, and the
// running scene fades into `next` as a plain replace would show it. Every finished game would
// otherwise leave its table on the stack.
void ReplaceWholeStack(engine::Scene* next, float fadeSeconds);
