#pragma once
// The tutorial: a short scripted game of Veska in hidden-trump mode on a copy of the card table.
// Every card is fixed (the draw, the human's hand, the hidden card, the computers' plays); the
// message popup explains each step, and the human may tap only the card the script asks for.
// Two tricks are played, then a fixed final scorecard is written to the result globals and the
// game result popup is pushed over the tutorial. Skip returns to the main screen at any moment.
//
// The tutorial keeps the table's card model and node conventions: a played card's number in
// its sprite's tag, hands in the hands label's tag, a won ten in its mark's tag, a card that
// left the fan as opacity 254, and the trump revealed as the trump panel's visibility.

#include <functional>
#include <string>

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/rules/card_info.h"
#include "game/rules/table_view.h"
#include "game/ui/screen_layer.h"

class Tutorial : public ScreenLayer {
  public:
    Tutorial();
    static engine::Scene* createScene();
    bool init();
    const char* typeName() const override { return "Tutorial"; }

    // --- Screen shape ------------------------------------------------------------------------
    void setsetting();  // the Skip button
    bool onTouchBegan(engine::Touch& touch) override;
    // The OKAY button: advances the script.
    void event(engine::Node* sender, engine::TouchEventType type) override;

    // --- The scripted game -------------------------------------------------------------------
    void DealCards();
    void DealToP1();
    void DealToP2();
    void DealToP3();
    void DealToP4();
    void SetCardPosition();   // the fan by suit, inside a suit by hand position
    void SetCardActive();     // the scripted marks, one behaviour per call
    void OppPlayerTurnSet();  // the scripted computer plays
    void CheckResult();       // the end of a trick; the script takes over afterwards
    void AllTouchManager();   // unlocks the fan

    // The middle of the part of a card the fan leaves in view, in design space.
    engine::Vec2 CardTapPoint(int position) const;

    // --- Table members the tutorial game needs -------------------------------------------------
    engine::Sprite* BG = nullptr;
    engine::Sprite* TurnRing = nullptr;
    bool IsCardLock = false;
    engine::Sprite* PlayerFrame[5] = {};
    engine::Sprite* Avatar[5] = {};
    engine::Label* NameLabel[5] = {};
    engine::Sprite* SJPanel = nullptr;  // visible exactly when the trump is revealed
    engine::Sprite* SJIcon = nullptr;
    engine::Sprite* PlayedCard[5] = {};  // tag: the card's Number (ace 1)
    engine::Sprite* PlayedCardFrame[5] = {};
    int SJCardNo = 0;
    int SJPlayerNo = 0;
    CardInfo TurnCard[5] = {};
    CardInfo PlayerCard[5][15] = {};
    int MyCardCount = 13;
    engine::Sprite* CardSprite[15] = {};  // opacity 255 in the fan, 254 once played or hidden
    engine::Sprite* GreenFrame[15] = {};
    engine::Sprite* BlackFrame[15] = {};
    engine::Sprite* TouchArea[15] = {};
    engine::Sprite* HandsPanel[2] = {};
    engine::Label* VeskaMark1[5] = {};  // tag 1 once team 1 won that suit's ten
    engine::Label* VeskaMark2[5] = {};
    engine::Label* HandsLabel[2] = {};  // tag: hands won by the team
    engine::Vec2 CardPos[15] = {};
    engine::Vec2 TurnCardPos[15] = {};
    engine::Sprite* HiddenCard = nullptr;  // the deck while dealing, then the hidden trump card
    engine::Sprite* DrawCard[5] = {};
    bool IsSJSelect = false;
    int CurrentSign = 0;
    int TurnPlayerNo = 0;
    int TurnCount = 0;
    int VeskaThrown[5] = {};
    bool IsTrumpThrown = false;
    bool AceThrown[5] = {};
    bool KingThrown[5] = {};
    bool QueenThrown[5] = {};
    int TrumpThrownSign[5] = {};
    int ThrowCardSign[5] = {};
    int HandCount = 0;
    engine::Vec2 ThrowPos[5] = {};
    int TeamVeska1 = 0;
    int TeamVeska2 = 0;
    int TotalVeska = 0;

    // --- The tutorial's own ------------------------------------------------------------------
    int ScriptStep = 0;  // OKAY presses so far: what the next OKAY does, which tap is accepted
    int MarkStep = 0;    // calls of SetCardActive so far
    bool SkipLock = false;
    engine::Sprite* SkipBtn = nullptr;
    engine::Label* InstructionLabel = nullptr;  // the hide prompt on the table

    // The rules' window on the members above (trick winner, recording, hand-over).
    TableView View;
    // The trump panel shows exactly while the trump is revealed.
    bool TrumpRevealed() const { return SJPanel && SJPanel->isVisible(); }

  private:
    // Build (tutorial.cpp).
    void SetFixedCards();
    void SetFixedPositions();
    void DrawSeatIdentities();
    void BuildTable();
    void BuildSeats();
    void BuildCards();
    void BuildTutorialMessage();

    // The script (tutorial.cpp).
    void CloseThen(std::function<void()> action);
    void MessageAfter(const std::string& body, float delay);
    void ShowDraw();
    void StartDeal();
    void UnlockCards();
    void StartSecondTrick();
    void PlayTenOfSpades();
    void ExplainCutMode();
    void WriteFinalScorecard();

    // The game (tutorial_play.cpp).
    void DealToSeat(int seat);
    void DealFinished();
    int HitCard(engine::Vec2 pointInLayer) const;
    void CardTouch(engine::Vec2 pointInLayer);
    void HideCard(int position);
    void PlayHumanCard(int position, bool second);
    void HumanCardLanded(bool second);
    void PlaySeat(int seat, CardInfo card);
    void SeatCardLanded(int seat);
    void OpenHiddenCard();

    static std::string CardFace(const CardInfo& c);
    static std::string SignIcon(int sign);
    engine::Vec2 FramePos(int seat) const { return PlayerFrame[seat]->getPosition(); }
    int Trump() const;

    int mode_ = 1;  // the tutorial is a hidden-trump game
};
