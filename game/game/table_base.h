#pragma once
// What the card table and the tutorial share: the table's members (seats, trump panel, deck,
// played cards, the human's fan, hands panels and marks), the game state they play on, and the
// pieces both screens are built from — the card sprites, the fan's layout and hit test, the deal
// seat by seat, the flight of a played card into the trick, the opening of the hidden card and
// the display of a trick won. PlayArea plays a whole game on it; Tutorial plays its script.
//
// The game itself is a GameState: every move is one rules::Step, made when the move is made, and
// the screen animates the step's events. What the player sees follows a moment later and lives
// on nodes: a played card's number in its sprite's tag, a team's hands in its label's tag, a won
// ten in its mark's tag, a card that left the fan as opacity 254, and the revealed trump as the
// trump panel's visibility.
//
// Members keep the table's names. The tests and the headless tools read them through the
// accessors below; the screens themselves use the members.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/rules/game_state.h"
#include "game/ui/screen_layer.h"

class TableBase : public ScreenLayer {
  public:
    // --- Read access for tests and tools --------------------------------------------------------
    const GameState& State() const { return game_; }
    // For tests that set up a position on a running table: the game and the fan's card count.
    GameState& EditState() { return game_; }
    int& EditCardCount() { return MyCardCount; }
    // The trump panel shows once the trump is revealed.
    bool TrumpRevealed() const { return SJPanel && SJPanel->isVisible(); }
    // The middle of the part of a card the fan leaves in view, in design space.
    engine::Vec2 CardTapPoint(int position) const;

    int myCardCount() const { return MyCardCount; }
    bool isCardLock() const { return IsCardLock; }
    bool isSJSelect() const { return IsSJSelect; }
    engine::Sprite* playerFrame(int seat) const { return PlayerFrame[seat]; }
    engine::Sprite* avatar(int seat) const { return Avatar[seat]; }
    engine::Label* nameLabel(int seat) const { return NameLabel[seat]; }
    engine::Sprite* sjPanel() const { return SJPanel; }
    engine::Sprite* sjIcon() const { return SJIcon; }
    engine::Sprite* playedCard(int seat) const { return PlayedCard[seat]; }
    engine::Sprite* playedCardFrame(int seat) const { return PlayedCardFrame[seat]; }
    engine::Sprite* cardSprite(int position) const { return CardSprite[position]; }
    engine::Sprite* greenFrame(int position) const { return GreenFrame[position]; }
    engine::Sprite* blackFrame(int position) const { return BlackFrame[position]; }
    engine::Sprite* handsPanel(int team) const { return HandsPanel[team - 1]; }
    engine::Label* veskaMark(int team, int suit) const {
        return team == 1 ? VeskaMark1[suit] : VeskaMark2[suit];
    }
    engine::Label* handsLabel(int team) const { return HandsLabel[team - 1]; }
    engine::Vec2 cardPos(int j) const { return CardPos[j]; }
    engine::Vec2 turnCardPos(int seat) const { return TurnCardPos[seat]; }
    engine::Vec2 throwPos(int seat) const { return ThrowPos[seat]; }
    engine::Sprite* hiddenCard() const { return HiddenCard; }
    engine::Sprite* drawCard(int seat) const { return DrawCard[seat]; }
    engine::Sprite* turnRing() const { return TurnRing; }
    int keySelected() const { return KeySelected; }
    engine::Sprite* keyMark(int position) const { return KeyMark[position]; }

  protected:
    // How a screen draws its cards.
    struct CardLook {
        float playedScale = 1.0f;  // the played cards in the trick
        int playedZ = 0;
        int playedFrameZ = 1;        // their white frame, above or below the face
        bool whiteUnderFan = false;  // a white frame under each card of the fan
        int greenZ = 0, blackZ = 0;  // the fan's trump and unplayable marks
        float touchScaleX = 1.0f;    // the fan's touch areas before the first layout
    };

    // --- Build ----------------------------------------------------------------------------------
    void BuildTrumpPanel(engine::Vec2 position);
    void BuildDeckAndTurnRing();
    // The draw cards, the played cards and the fan's sprites for the current hands.
    void BuildCards(const CardLook& look);
    // The two hands panels at their positions, with the tens marks and the hands labels.
    void BuildHandsPanels(engine::Vec2 team1, engine::Vec2 team2);

    // --- The fan --------------------------------------------------------------------------------
    // Lays out the cards still in the fan (opacity 255) at height `y`: suits 1 to 4 from left to
    // right, inside a suit the ace first, then king down to 2.
    void LayOutFan(float y);
    virtual void SetCardPosition() = 0;  // the screen's layout of its fan
    // The position of the fan's card under a point of the layer; 0 for none.
    int HitCard(engine::Vec2 pointInLayer) const;
    // Green frames on the cards in hand of the trump suit (none for suit 0).
    void SetGreenFrames(int trumpSign);
    // A card that may not be played now: a short shake of the card, no sound.
    void ShakeCard(int position);
    static constexpr int kShakeTag = 7301;  // the shake's action on a card

    // --- Keyboard play --------------------------------------------------------------------------
    // A highlight over the cards the next tap may take (`taps`: hand positions and their tap
    // points): arrows move it left and right as the fan shows them, a digit puts it on that card,
    // Enter puts it on the first card, or, once it shows, plays its card by a tap at its point.
    // True when the key did something.
    bool KeyChoosesCard(engine::KeyCode key, std::vector<std::pair<int, engine::Vec2>> taps);
    void ShowKeyHighlight(int position);  // 0: none
    int KeySelected = 0;                  // the hand position under the highlight
    engine::Sprite* KeyMark[15] = {};

    // --- The deal -------------------------------------------------------------------------------
    // The draw winner leads; the seats are dealt from the deck at `deckPos` in play order, the
    // last one getting the deck itself as its 13th card, whose landing calls DealFinished.
    void DealFrom(engine::Vec2 deckPos);
    void DealToSeat(int seat);
    virtual void DealFinished() = 0;

    // --- Cards into the trick -------------------------------------------------------------------
    // The human's card, already stepped: it leaves the fan and flies into the trick;
    // `landed` runs when it arrives.
    void FlyHumanCard(const rules::StepEvents& played, std::function<void()> landed);
    // A computer seat's card, already stepped: it shows at the seat's frame after 1 s (then
    // `shown` runs) and flies into the trick; `landed` runs when it arrives.
    void FlySeatCard(const rules::StepEvents& played, std::function<void()> shown,
                     std::function<void()> landed);
    // The hidden card, already opened on the game state by `opener`: it turns face up in the
    // middle and goes to its owner; `done` runs as it arrives. Its suit's icon flies to the trump
    // panel a moment later, which then shows (RevealTrump).
    void ShowHiddenCardOpening(int opener, std::function<void()> done);
    void RevealTrump();
    // The trump is about to be known: the pictures it brings (its panel, the green frames of the
    // human's trump cards, the gold frame of a trump played) are decoded ahead, off this thread,
    // so the frame that first shows them does not.
    static void PrepareTrumpPictures();
    // The trick, already resolved on the game state: the tens marks and the hands label of the
    // winner team (their texts after `labelDelay`, at once for 0) and the cards collected.
    void ShowTrickWon(const rules::StepEvents& trick, float labelDelay);

    // --- Helpers --------------------------------------------------------------------------------
    static const std::string& CardFace(const CardInfo& c);
    static std::string SignIcon(int sign);
    engine::Vec2 FramePos(int seat) const { return PlayerFrame[seat]->getPosition(); }
    int Trump() const { return game_.trumpSign(); }

    GameState game_;

    // --- Members, in the order of the table's data model --------------------------------------
    engine::Sprite* BG = nullptr;
    engine::Sprite* TurnRing = nullptr;
    bool IsCardLock = false;
    engine::Sprite* PlayerFrame[5] = {};
    engine::Sprite* Avatar[5] = {};
    engine::Label* NameLabel[5] = {};
    engine::Sprite* SJPanel = nullptr;  // visible once the trump is revealed
    engine::Sprite* SJIcon = nullptr;
    engine::Sprite* PlayedCard[5] = {};  // tag: the card's Number (ace 1)
    engine::Sprite* PlayedCardFrame[5] = {};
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
    engine::Vec2 ThrowPos[5] = {};

    // The opened hidden card's suit icon is still flying to the trump panel.
    bool revealPending_ = false;

  private:
    engine::Vec2 deckPos_;
};

// Parks a node off screen.
inline constexpr float kParked = 1000000.0f;
