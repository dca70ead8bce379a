#pragma once
// The card table: one game of Veska from the stake collection and the first-turn draw through
// the deal, the tricks and the trump to the result. The game itself is a GameState: every move
// (a tap, a computer's decision) is one rules::Step on it, made when the move is made, and the
// screen animates the step's events with a chain of one-shot callbacks and end-of-action
// callbacks.
//
// What the player sees follows the game a moment later and lives on nodes: a played card's
// number in its sprite's tag, a team's hands in its label's tag, a won ten in its mark's tag, a
// played human card as opacity 254, and the revealed trump as the trump panel's visibility.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/rules/game_state.h"
#include "game/ui/screen_layer.h"

class PlayArea : public ScreenLayer {
  public:
    PlayArea();
    static engine::Scene* createScene();
    bool init();
    const char* typeName() const override { return "PlayArea"; }

    // --- Screen shape ------------------------------------------------------------------------
    void setsetting();
    void update(float dt) override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;
    void event(engine::Node* sender, engine::TouchEventType type) override;

    // --- Draw and deal -----------------------------------------------------------------------
    void DealCards();
    void DealToP1();
    void DealToP2();
    void DealToP3();
    void DealToP4();
    void Re_Distribute();

    // --- Turns -------------------------------------------------------------------------------
    void AllTouchManager();
    void SetCardActive();
    void SetCardPosition();
    void OppPlayerTurnSet();
    void CheckResult(const rules::StepEvents& trick);

    // --- For scripted players (the headless driver and simulator) ---------------------------
    // What the table waits for from the player right now. A bot steps time while it is Nothing
    // and taps the offered points otherwise. The game is decided once RESULT is set (by the
    // trick that decides it); the result popup is pushed over the table 5.75 to 8.75 s later.
    enum class Waiting {
        Nothing,      // animations run, a computer seat is to move, or the game is over
        CardTap,      // the human's turn: tap one of LegalCardTaps()
        HideTap,      // hidden-trump mode, the human won the draw: tap any card to hide it
        DeclareTap,   // cut mode, void in the suit led: the next card tapped declares trump
        OpenOrFuse,   // the open-or-fuse popup: tap OpenButtonPoint() or FuseButtonPoint()
        RedealOffer,  // the re-deal offer: tap RedealCancelPoint() or RedealWatchPoint()
        Message,      // a message is open: tap MessageOkayPoint()
        Quit          // the quit popup is open: QuitYesPoint() / QuitNoPoint()
    };
    Waiting WaitingFor() const;
    // Hand position and design-space point (the middle of the card's visible part) of every
    // card the next tap may play, hide or declare with; empty unless WaitingFor() is one of
    // CardTap, HideTap or DeclareTap.
    std::vector<std::pair<int, engine::Vec2>> LegalCardTaps() const;
    engine::Vec2 OpenButtonPoint() const;
    engine::Vec2 FuseButtonPoint() const;
    engine::Vec2 RedealCancelPoint() const;
    engine::Vec2 RedealWatchPoint() const;
    engine::Vec2 MessageOkayPoint() const;
    engine::Vec2 QuitYesPoint() const;
    engine::Vec2 QuitNoPoint() const;
    // The middle of a card's visible part, in design space.
    engine::Vec2 CardTapPoint(int position) const;

    // --- Members, in the order of the table's data model --------------------------------------
    engine::Sprite* BG = nullptr;
    engine::Sprite* TurnRing = nullptr;
    engine::Sprite* BackBtn = nullptr;
    engine::Sprite* BetPanel = nullptr;
    engine::Label* PotLabel = nullptr;
    bool IsQuitting = false;
    bool IsCardLock = false;
    engine::Sprite* CoinPanel = nullptr;
    engine::Label* CoinLabel = nullptr;
    engine::Sprite* PlayerFrame[5] = {};
    engine::Sprite* Avatar[5] = {};
    engine::Label* NameLabel[5] = {};
    engine::Sprite* SJPanel = nullptr;  // visible exactly when the trump is revealed
    engine::Sprite* SJIcon = nullptr;
    engine::Sprite* PlayedCard[5] = {};  // tag: the card's Number (ace 1)
    engine::Sprite* PlayedCardFrame[5] = {};
    int MyCardCount = 13;
    engine::Sprite* CardSprite[15] = {};  // opacity 255 in hand, 254 once played or hidden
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
    engine::Label* FirstTurnLabel = nullptr;
    bool IsSJSelect = false;
    engine::Vec2 ThrowPos[5] = {};
    engine::Sprite* ResultTitle = nullptr;
    engine::Label* ResultText = nullptr;
    // Open-or-fuse popup.
    engine::Sprite* PopDim = nullptr;  // shared with the quit popup
    engine::Sprite* OpenFusePanel = nullptr;
    engine::Sprite* OpenBtn = nullptr;
    engine::Sprite* FuseBtn = nullptr;
    engine::Label* OpenFuseTitle = nullptr;
    engine::Label* OpenFuseText = nullptr;
    engine::Label* OpenBtnLabel = nullptr;
    engine::Label* FuseBtnLabel = nullptr;
    // Quit popup.
    engine::Sprite* QuitPanel = nullptr;
    engine::Sprite* QuitYes = nullptr;
    engine::Sprite* QuitNo = nullptr;
    engine::Label* QuitText = nullptr;
    engine::Sprite* PlayTable = nullptr;
    engine::Sprite* ResultDim = nullptr;
    int RewardState = 0;  // re-deal video: 0 none, 1 requested, 101 the last request failed
    // The message popup is the screen shape's (MsgBG, MsgPanel, MsgTitle, MsgBody, OkayButton).
    // Re-deal popup.
    engine::Sprite* RedealPanel = nullptr;  // opacity 254 while open and ready for taps
    engine::Sprite* RedealDim = nullptr;
    engine::Sprite* WatchBtn = nullptr;
    engine::Sprite* CancelBtn = nullptr;
    engine::Label* RedealTitle = nullptr;
    engine::Label* RedealText = nullptr;
    bool IsRedealShown = false;
    engine::ClippingNode* AvatarClip[4] = {};  // seat s at s - 1

    // The game on the table: the rules state, played one step per move.
    const GameState& State() const { return game_; }
    // For tests that set up a position on a running table.
    GameState& EditState() { return game_; }
    // The trump panel shows once the trump is revealed.
    bool TrumpRevealed() const { return SJPanel && SJPanel->isVisible(); }

  private:
    // Keys of the one-shot callbacks of the turn chain.
    static constexpr const char* kHumanTurn = "humanTurn";
    static constexpr const char* kComputerTurn = "computerTurn";
    static constexpr const char* kLayout = "layout";
    static constexpr const char* kDealCards = "dealCards";
    static constexpr const char* kQuit = "quit";
    static const char* DealKey(int seat);

    // Build (play_area.cpp).
    void DrawSeatIdentities();
    void BuildWidgets();
    void BuildSeats();
    void BuildCards();
    void BuildOpenFusePopup();
    void BuildQuitPopup();
    void BuildRedealPopup();
    std::string SeatName(int seat) const;  // the Names.plist name of a computer seat
    void OpenQuitPopup();
    // The first-turn label shrunk to the room in the middle of the table, clear of the seats.
    void FitPrompt();
    bool HandlePopupTouch(engine::Vec2 p);

    // Opening, draw and deal (play_area_deal.cpp).
    void RunOpeningSequence();
    void CollectStake();
    void ShowFirstTurnDraw();
    void DealToSeat(int seat);
    void DealFinished();
    void FlipHumanCards(float delay);
    void ShowRedealOffer();
    void RedealTouch(engine::Vec2 p);
    void CheckRedealReward();

    // The human's cards (play_area_human.cpp).
    void CardTouch(engine::Vec2 pointInLayer);
    int HitCard(engine::Vec2 pointInLayer) const;
    void PlayHumanCard(const rules::Move& move);
    void SetGreenFrames(int trumpSign);

    // Computer seats (play_area_computer.cpp).
    void PlayComputerCard(const rules::StepEvents& played);
    void Landed(const rules::StepEvents& played);
    void ScheduleTurn(int seat, float delay);

    // Trump (play_area_trump.cpp).
    void HideHumanCard(int position);
    void ShowOpenFusePopup();
    void OpenFuseTouch(engine::Vec2 p);
    void OpenTheHiddenCard(int opener, int playAfter);
    void RevealTrump();
    void DeclaredCardLanded(const rules::StepEvents& played);

    // Trick and result (play_area_trick.cpp).
    void ShowResult(int winner, int tensInLastTrick);

    // Helpers.
    static std::string CardFace(const CardInfo& c);
    static std::string SignIcon(int sign);
    engine::Vec2 FramePos(int seat) const;
    int Trump() const;
    engine::Vec2 WorldCentre(const engine::Node* node) const;

    GameState game_;
    // The opened hidden card's suit icon is still flying to the trump panel: a card played in
    // the meantime counts as a revealed trump, and the next turn or trick end completes the
    // reveal at once, so no decision ever sees an opened card as hidden.
    bool revealPending_ = false;
};

// Parks a node off screen.
inline constexpr float kParked = 1000000.0f;
