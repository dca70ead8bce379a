// The tutorial's game: the deal, the blind hide (the 7 of Spades is always the card hidden),
// the fan, the scripted marks, the human's two plays, the computers' scripted cards, the
// opening of the hidden card and the end of each trick. Every card goes through rules::Step;
// the animations are the table's (TableBase).

#include "engine/core/action.h"
#include "game/app/globals.h"
#include "game/screens/tutorial.h"

using namespace engine;

namespace {
const Vec2 kDeckPos{1024, 700};
constexpr int kQueenOfDiamond = 6;  // hand positions of the two cards the script plays
constexpr int kTenOfSpades = 10;
constexpr int kHiddenPosition = 13;  // the 7 of Spades
}  // namespace

// --- Deal ------------------------------------------------------------------------------------

// The human leads, so the seats are dealt 1, 2, 3, 4; seat 4 gets the deck itself as its 13th
// card, and its landing brings the hide prompt.
void Tutorial::DealCards() {
    DealFrom(kDeckPos);
}

void Tutorial::DealToP1() {
    DealToSeat(1);
}
void Tutorial::DealToP2() {
    DealToSeat(2);
}
void Tutorial::DealToP3() {
    DealToSeat(3);
}
void Tutorial::DealToP4() {
    DealToSeat(4);
}

// The cards stay face down: the human hides one blind.
void Tutorial::DealFinished() {
    InstructionLabel->setString(
        "You have to hide one \n\n card as supreme color. \n\n Tap on any card to hide.");
    InstructionLabel->setVisible(true);
    IsSJSelect = true;
    IsCardLock = false;
}

// --- The fan ---------------------------------------------------------------------------------

void Tutorial::SetCardPosition() {
    LayOutFan(TallScreen() ? 250.0f : 100.0f);
}

// First after the hide: only the Q of Diamond is free. Second, once the hidden card is open:
// the Spades are trumps. Third, before the second play: only the 10 of Spades is free.
void Tutorial::SetCardActive() {
    const int call = ++MarkStep;
    if (call == 1 || call == 3) {
        const int free = call == 1 ? kQueenOfDiamond : kTenOfSpades;
        for (int i = 1; i <= 13; ++i) BlackFrame[i]->setVisible(i != free);
    }
    if (call == 2 || call == 3)
        for (int i = 9; i <= 13; ++i) GreenFrame[i]->setVisible(true);
}

void Tutorial::AllTouchManager() {
    IsCardLock = false;
}

// --- The human's taps ------------------------------------------------------------------------

// Only three taps count: the hide (any card), the Q of Diamond at the first play and the 10 of
// Spades at the second, each once. Anything else, also a tap after the second trick while the
// fan is unlocked again, does nothing.
void Tutorial::CardTouch(Vec2 p) {
    const int i = HitCard(p);
    if (i == 0 || IsCardLock) return;
    ShowKeyHighlight(0);
    PlayedCard[1]->setRotation(0);
    const int turn = game_.TurnPlayerNo;
    if (turn >= 1 && turn <= 4) reorderChild(PlayedCard[turn], 2);
    if (IsSJSelect) {
        HideCard(i);
        return;
    }
    if (BlackFrame[i]->isVisible()) {
        ShakeCard(i);  // not the card the script asks for
        return;
    }
    if (ScriptStep == 4 && game_.PlayerCard[1][kQueenOfDiamond].Status == 0)
        PlayHumanCard(i, false);
    else if (ScriptStep == 8 && game_.PlayerCard[1][kTenOfSpades].Status == 0)
        PlayHumanCard(i, true);
}

std::vector<std::pair<int, Vec2>> Tutorial::LegalCardTaps() const {
    std::vector<std::pair<int, Vec2>> taps;
    if (IsCardLock || !MessageIdle() || SkipLock) return taps;
    const auto take = [&](int i) {
        if (CardSprite[i]->isVisible() && CardSprite[i]->getOpacity() == 255 &&
            game_.PlayerCard[1][i].Status == 0)
            taps.emplace_back(i, CardTapPoint(i));
    };
    if (IsSJSelect) {
        for (int i = 1; i <= 13; ++i) take(i);
    } else if (ScriptStep == 4 && !BlackFrame[kQueenOfDiamond]->isVisible()) {
        take(kQueenOfDiamond);
    } else if (ScriptStep == 8 && !BlackFrame[kTenOfSpades]->isVisible()) {
        take(kTenOfSpades);
    }
    return taps;
}

void Tutorial::onKeyReleased(KeyCode key) {
    if (KeyAnswersMessage(key) || !KeyboardOn()) return;
    KeyChoosesCard(key, LegalCardTaps());
}

// Whatever card was tapped, the 7 of Spades becomes the hidden card; the tapped card makes the
// gesture of being hidden and returns to the fan.
void Tutorial::HideCard(int tapped) {
    IsSJSelect = false;
    InstructionLabel->setVisible(false);
    rules::Step(game_, rules::Move::hide(1, kHiddenPosition));
    IsCardLock = true;
    CardSprite[kHiddenPosition]->setOpacity(254);
    MyCardCount -= 1;

    CardSprite[tapped]->runAction(
        Sequence::create({MoveBy::create(0.5f, {0, 225}), MoveTo::create(0.5f, FramePos(1)),
                          CallFunc::create([this] {
                              CardSprite[kHiddenPosition]->setPosition(kParked, kParked);
                              SetCardPosition();  // the faces show now
                          })}));

    Sprite* deck = HiddenCard;
    deck->runAction(
        Sequence::create({DelayTime::create(1.0f), Place::create(FramePos(1) + Vec2{50, 50}),
                          CallFunc::create([deck] {
                              deck->setRotation(0);
                              deck->runAction(RepeatForever::create(RotateBy::create(2.5f, 360)));
                          })}));
    scheduleOnce([this](float) { SetCardActive(); }, 2.0f, "marks");
    MessageAfter(
        "You have only 1 card of Diamond. Let's start with Q of Diamond so in next trick "
        "of Diamond we can open Supreme card. Tap on Q of Diamond.",
        1.75f);
}

// The first play leads the Q of Diamond; the second puts the 10 of Spades as a trump on the
// three Diamonds of the second trick.
void Tutorial::PlayHumanCard(int position, bool second) {
    const rules::StepEvents played =
        rules::Step(game_, rules::Move::play(1, second ? kTenOfSpades : position));
    if (!played.applied) return;
    FlyHumanCard(played, [this, played, second] {
        if (second)
            CheckResult(played);
        else
            scheduleOnce([this](float) { OppPlayerTurnSet(); }, 0.5f, "computerTurn");
    });
}

// --- The computers' scripted cards -------------------------------------------------------------

void Tutorial::OppPlayerTurnSet() {
    int seat = 0;
    CardInfo card;
    const int turn = game_.TurnPlayerNo;
    if (ScriptStep == 4) {  // the first trick, after the human's queen
        static const CardInfo first[5] = {{}, {}, {0, 1, 2}, {0, 9, 2}, {0, 10, 2}};
        if (turn >= 2 && turn <= 4) {
            seat = turn;
            card = first[seat];
        }
    } else if (ScriptStep == 5) {  // the second trick, led by the first trick's winner
        static const CardInfo second[5] = {{}, {}, {0, 13, 2}, {0, 2, 2}, {0, 5, 2}};
        if (turn >= 2 && turn <= 4) {
            seat = turn;
            card = second[seat];
        }
    }
    if (seat == 0) {
        if (turn >= 1 && turn <= 4) TurnRing->setPosition(FramePos(turn) + Vec2{0, 5});
        return;
    }
    PlaySeat(seat, card);
}

// The scripted card is dealt to the seat just before it plays it.
void Tutorial::PlaySeat(int seat, CardInfo card) {
    game_.PlayerCard[seat][1] = card;
    const rules::StepEvents played = rules::Step(game_, rules::Move::play(seat, 1));
    if (!played.applied) return;
    Sprite* sprite = PlayedCard[seat];
    sprite->setRotation(seat == 2 ? 90.0f : seat == 3 ? 180.0f : -90.0f);
    reorderChild(sprite, 2);
    TurnRing->setPosition(FramePos(seat) + Vec2{0, 5});
    FlySeatCard(played, nullptr, [this, played] { SeatCardLanded(played); });
}

void Tutorial::SeatCardLanded(const rules::StepEvents& played) {
    if (ScriptStep != 4 && ScriptStep != 5) return;
    if (!played.trickEnded && played.next != 1) {
        scheduleOnce([this](float) { OppPlayerTurnSet(); }, 0.5f, "computerTurn");
    } else if (played.trickEnded) {
        CheckResult(played);
    } else {
        // The human, void in Diamonds, is to play the fourth card of the second trick.
        MessageAfter(
            "Opps! You don't have a card of Diamond. It's time to open Supreme color card.", 0.5f);
    }
}

// --- Opening the hidden card -------------------------------------------------------------------

void Tutorial::OpenHiddenCard() {
    rules::Step(game_, rules::Move::open(1));
    ShowHiddenCardOpening(1, [this] {
        SetCardPosition();
        SetCardActive();
        MessageAfter(
            "You have to play any Supreme color card as you have to win the Hand with Veska.",
            0.5f);
    });
}

// --- The end of a trick ----------------------------------------------------------------------

// The table's display of the trick, with the marks and hands shown at once; the game end is
// never reached because the script explains each trick instead.
void Tutorial::CheckResult(const rules::StepEvents& trick) {
    ShowTrickWon(trick, 0);
    if (game_.HandCount == 1) {
        MessageAfter(
            "Keep your eye on Veska. Always try to win Hands with Veska. Opponent team "
            "gets their first Veska.",
            2.0f);
        return;
    }
    MessageAfter("Congratulations! Your team have won first Veska.", 2.0f);
    // As on the table, the winner's turn comes after the hand-over; the script accepts no
    // further card, so it only unlocks the fan.
    if (trick.winner == 1 && game_.HandCount <= 12)
        scheduleOnce([this](float) { AllTouchManager(); }, trick.record.tens > 0 ? 2.0f : 1.5f,
                     "humanTurn");
}
