#pragma once
// The tutorial: a short scripted game of Veska in hidden-trump mode on the table's pieces
// (TableBase). Every card is fixed (the draw, the human's hand, the hidden card, the computers'
// plays); the message popup explains each step, and the human may tap only the card the script
// asks for. Each card is played through rules::Step on the tutorial's game state, as on the
// table. Two tricks are played, then a fixed final scorecard is written to the result globals
// and the game result popup is pushed over the tutorial. Skip returns to the main screen at any
// moment.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/game/table_base.h"

class Tutorial : public TableBase {
  public:
    static engine::Scene* createScene();
    bool init();
    const char* typeName() const override { return "Tutorial"; }

    // --- Screen shape ------------------------------------------------------------------------
    void setsetting();  // the Skip button
    bool onTouchBegan(engine::Touch& touch) override;
    // The OKAY button: advances the script.
    void event(engine::Node* sender, engine::TouchEventType type) override;
    // Keyboard play, when on: Enter and Escape answer the explanation, and the keys of the
    // table's keyboard play choose among the cards a tap may take now.
    void onKeyReleased(engine::KeyCode key) override;

    // --- The scripted game -------------------------------------------------------------------
    void DealCards();
    void DealToP1();
    void DealToP2();
    void DealToP3();
    void DealToP4();
    void SetCardPosition() override;  // the fan by suit, high to low
    void SetCardActive();             // the scripted marks, one behaviour per call
    void OppPlayerTurnSet();          // the scripted computer plays
    void AllTouchManager();           // unlocks the fan
    // The cards a tap takes now, with their tap points: any card at the hide, the card the
    // script asks for at each play, none otherwise.
    std::vector<std::pair<int, engine::Vec2>> LegalCardTaps() const;

    // --- Read access for tests ------------------------------------------------------------------
    int scriptStep() const { return ScriptStep; }
    bool skipLock() const { return SkipLock; }
    engine::Sprite* skipBtn() const { return SkipBtn; }
    engine::Label* instructionLabel() const { return InstructionLabel; }
    engine::Sprite* rulesButton() const { return RulesButton; }

  private:
    // --- The tutorial's own ------------------------------------------------------------------
    int ScriptStep = 0;  // OKAY presses so far: what the next OKAY does, which tap is accepted
    int MarkStep = 0;    // calls of SetCardActive so far
    bool SkipLock = false;
    engine::Sprite* SkipBtn = nullptr;
    engine::Label* InstructionLabel = nullptr;  // the hide prompt on the table
    engine::Sprite* RulesButton = nullptr;      // "How to play" on the last explanation

    // Build (tutorial.cpp).
    void SetFixedCards();
    void SetFixedPositions();
    void DrawSeatIdentities();
    void BuildTable();
    void BuildSeats();
    void BuildTutorialMessage();

    // The script (tutorial.cpp).
    void CloseThen(std::function<void()> action);
    void MessageAfter(const std::string& body, float delay);
    void ShowDraw();
    void StartDeal();
    void UnlockCards();
    void PlayTenOfSpades();
    void ExplainCutMode();
    void WriteFinalScorecard();

    // The game (tutorial_play.cpp).
    void DealFinished() override;
    void CardTouch(engine::Vec2 pointInLayer);
    void HideCard(int tapped);
    void PlayHumanCard(int position, bool second);
    void PlaySeat(int seat, CardInfo card);
    void SeatCardLanded(const rules::StepEvents& played);
    void OpenHiddenCard();
    void CheckResult(const rules::StepEvents& trick);  // the script takes over afterwards
};
