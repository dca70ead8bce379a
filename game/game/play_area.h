#pragma once
// The card table: one game of Veska from the stake collection and the first-turn draw through
// the deal, the tricks and the trump to the result, on the table's shared pieces (TableBase).
// Every move — a tap, a computer's decision — is one rules::Step on the game state, made when
// the move is made; the screen animates the step's events with a chain of one-shot callbacks and
// end-of-action callbacks. Besides the table, this screen owns the stake, the coins, the back
// key with its quit popup, the open-or-fuse popup, the re-deal offer and the result.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/game/table_base.h"
#include "game/rules/levels.h"

class PlayArea : public TableBase {
  public:
    PlayArea();
    static engine::Scene* createScene();
    bool init();
    const char* typeName() const override { return "PlayArea"; }

    // --- Screen shape ------------------------------------------------------------------------
    void setsetting();
    void update(float dt) override;
    void onEnter() override;  // the game speed chosen in the options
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
    void SetCardPosition() override;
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
    // The same hand positions alone, in the same order (CardTapPoint gives where to tap one).
    std::vector<int> LegalCards() const;
    engine::Vec2 OpenButtonPoint() const;
    engine::Vec2 FuseButtonPoint() const;
    engine::Vec2 RedealCancelPoint() const;
    engine::Vec2 RedealWatchPoint() const;
    engine::Vec2 MessageOkayPoint() const;
    engine::Vec2 QuitYesPoint() const;
    engine::Vec2 QuitNoPoint() const;

    // --- Read access for tests and tools --------------------------------------------------------
    engine::Sprite* backBtn() const { return BackBtn; }
    engine::Sprite* betPanel() const { return BetPanel; }
    engine::Label* potLabel() const { return PotLabel; }
    bool isQuitting() const { return IsQuitting; }
    engine::Sprite* coinPanel() const { return CoinPanel; }
    engine::Label* coinLabel() const { return CoinLabel; }
    engine::Label* firstTurnLabel() const { return FirstTurnLabel; }
    engine::Sprite* resultTitle() const { return ResultTitle; }
    engine::Label* resultText() const { return ResultText; }
    engine::Sprite* resultDim() const { return ResultDim; }
    engine::Sprite* popDim() const { return PopDim; }
    engine::Sprite* openFusePanel() const { return OpenFusePanel; }
    engine::Label* openFuseTitle() const { return OpenFuseTitle; }
    engine::Sprite* quitPanel() const { return QuitPanel; }
    engine::Sprite* redealPanel() const { return RedealPanel; }
    engine::Sprite* redealDim() const { return RedealDim; }
    int rewardState() const { return RewardState; }
    bool isRedealShown() const { return IsRedealShown; }
    // The level of a computer seat (2..4), from the settings when the table opened.
    rules::Level seatLevel(int seat) const { return levels_[seat]; }
    // The small level label at a computer seat; nullptr at Normal, which shows none.
    engine::Label* levelLabel(int seat) const { return LevelLabel[seat]; }

    // --- Popup states, read from what the player sees -----------------------------------------
    // The quit popup is open and still (fully grown, no action running): it takes taps.
    bool QuitPopupReady() const;
    // The quit popup shows at all (growing, open or shrinking).
    bool QuitPopupShown() const { return QuitPanel->getScale() > 0; }
    // The open-or-fuse popup is open and still: its buttons take taps.
    bool OpenFusePopupReady() const;
    bool OpenFusePopupShown() const { return OpenFusePanel->getScale() > 0; }
    // The re-deal offer shows (its backdrop is not faded out).
    bool RedealOfferShown() const { return RedealDim->getOpacity() > 0; }
    // The re-deal offer has finished growing: its buttons take taps.
    bool RedealOfferReady() const { return RedealPanel->getOpacity() == kRedealReady; }

    // --- Comforts of the options panel (play_area_comforts.cpp) -------------------------------
    // The last complete trick: each seat's card, who led it and who won it (0 before the first).
    struct TrickSeen {
        CardInfo card[5] = {};
        int leader = 0, winner = 0, count = 0;
    };
    const TrickSeen& LastTrick() const { return lastTrick_; }
    // Where a tap shows the last trick, in the layer's coordinates: around the trick's cards.
    static engine::Rect TrickArea() { return {800, 620, 450, 380}; }
    // The last trick's view shows; the game waits meanwhile.
    bool LastTrickShown() const { return LastTrickPanel && LastTrickPanel->isVisible(); }
    engine::Sprite* lastTrickPanel() const { return LastTrickPanel; }
    engine::Sprite* lastTrickCard(int seat) const { return LastTrickCard[seat]; }
    engine::Label* lastTrickCaption(int seat) const { return LastTrickCaption[seat]; }
    engine::Label* lastTrickWinner() const { return LastTrickWinner; }
    engine::Label* cutHint() const { return CutHint; }

  private:
    // The re-deal panel's opacity while open and ready for taps.
    static constexpr int kRedealReady = 254;

    // --- Members of the table screen alone, in the order of the table's data model ----------
    engine::Sprite* BackBtn = nullptr;
    engine::Sprite* BetPanel = nullptr;
    engine::Label* PotLabel = nullptr;
    bool IsQuitting = false;
    engine::Sprite* CoinPanel = nullptr;
    engine::Label* CoinLabel = nullptr;
    engine::Label* FirstTurnLabel = nullptr;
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
    engine::Sprite* RedealPanel = nullptr;  // opacity kRedealReady while open and ready for taps
    engine::Sprite* RedealDim = nullptr;
    engine::Sprite* WatchBtn = nullptr;
    engine::Sprite* CancelBtn = nullptr;
    engine::Label* RedealTitle = nullptr;
    engine::Label* RedealText = nullptr;
    bool IsRedealShown = false;
    engine::ClippingNode* AvatarClip[4] = {};  // seat s at s - 1
    engine::Label* LevelLabel[5] = {};
    rules::Level levels_[5] = {};

    // Keys of the one-shot callbacks of the turn chain.
    static constexpr const char* kHumanTurn = "humanTurn";
    static constexpr const char* kComputerTurn = "computerTurn";
    static constexpr const char* kLayout = "layout";
    static constexpr const char* kDealCards = "dealCards";
    static constexpr const char* kQuit = "quit";

    // The comforts (play_area_comforts.cpp).
    void ApplySpeed();               // the scene's speed from the game speed chosen
    bool Fast() const;               // the game speed is Fast
    void RecordTrickCard(const rules::StepEvents& played);
    bool LastTrickTap(engine::Vec2 p);  // true when the tap opened or closed the view
    void ShowLastTrick();
    void HideLastTrick();
    void ShowCutHint();
    // Keyboard play: the popups' buttons, the highlight over the legal cards; true when the
    // key did something.
    bool KeyboardPlay(engine::KeyCode key);
    void PushResult();  // the result popup over the table, once
    bool ResultWaiting = false;  // the game is decided and the result popup is still to come
    bool ResultPushed = false;
    TrickSeen lastTrick_, trick_;
    engine::Sprite* LastTrickDim = nullptr;
    engine::Sprite* LastTrickPanel = nullptr;
    engine::Sprite* LastTrickCard[5] = {};
    engine::Label* LastTrickCaption[5] = {};
    engine::Label* LastTrickWinner = nullptr;
    engine::Label* CutHint = nullptr;
    int speedBeforeView_ = 1;

    // Build (play_area.cpp).
    void DrawSeatIdentities();
    void ReadSeatLevels();
    void ShowSeatLevels();
    void BuildWidgets();
    void BuildSeats();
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
    void DealFinished() override;
    void FlipHumanCards(float delay);
    void ShowRedealOffer();
    void RedealTouch(engine::Vec2 p);
    void CheckRedealReward();

    // The human's cards (play_area_human.cpp).
    void CardTouch(engine::Vec2 pointInLayer);
    void PlayHumanCard(const rules::Move& move);

    // Computer seats (play_area_computer.cpp).
    void PlayComputerCard(const rules::StepEvents& played);
    void Landed(const rules::StepEvents& played);
    void ScheduleTurn(int seat, float delay);

    // Trump (play_area_trump.cpp).
    void HideHumanCard(int position);
    void ShowOpenFusePopup();
    void OpenFuseTouch(engine::Vec2 p);
    void OpenTheHiddenCard(int opener, int playAfter);
    void DeclaredCardLanded(const rules::StepEvents& played);

    // Trick and result (play_area_trick.cpp).
    void ShowResult(int winner, int tensInLastTrick);

    // Journal marks of the deal and of the hidden card.
    void MarkDeal();
    void MarkHidden();

    // Helpers.
    engine::Vec2 WorldCentre(const engine::Node* node) const;
};
