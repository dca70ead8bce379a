// The tutorial's game: the deal, the blind hide (the 7 of Spades is always the card hidden),
// the fan, the scripted marks, the human's two plays, the computers' scripted cards, the
// opening of the hidden card and the end of each trick.

#include <vector>

#include "engine/core/action.h"
#include "game/app/globals.h"
#include "game/game/seat_deal.h"
#include "game/game/trick_collection.h"
#include "game/rules/trick_rules.h"
#include "game/screens/tutorial.h"
#include "game/ui/sprite_helper.h"

using namespace engine;

namespace {
constexpr float kParked = 1000000.0f;
constexpr float kSeatDealGap = 1.95f;  // between the starts of two seats' deals
const Vec2 kDeckPos{1024, 700};
const Vec2 kMiddle{1024, 768};
constexpr int kQueenOfDiamond = 6;  // hand positions of the two cards the script plays
constexpr int kTenOfSpades = 10;
constexpr int kHiddenPosition = 13;  // the 7 of Spades

}  // namespace

// --- Deal ------------------------------------------------------------------------------------

void Tutorial::DealCards() {
    TurnPlayerNo = SJPlayerNo;
    TurnCount = 1;
    const float y = TallScreen() ? 250.0f : 100.0f;
    for (int i = 1; i <= MyCardCount; ++i) {
        CardPos[i] = {400.0f + 125.0f * static_cast<float>(i - 1), y};
        CardSprite[i]->setTexture("PA_CardBack.png");
        CardSprite[i]->setVisible(false);
        CardSprite[i]->setPosition(CardPos[i]);
    }
    HiddenCard->setPosition(kDeckPos);

    // The human leads, so the seats are dealt 1, 2, 3, 4.
    scheduleOnce([this](float) { DealToP1(); }, 0, "dealP1");
    scheduleOnce([this](float) { DealToP2(); }, kSeatDealGap, "dealP2");
    scheduleOnce([this](float) { DealToP3(); }, 2 * kSeatDealGap, "dealP3");
    scheduleOnce([this](float) { DealToP4(); }, 3 * kSeatDealGap, "dealP4");
    for (Sprite* panel : HandsPanel)
        panel->runAction(Sequence::create(
            {DelayTime::create(7.75f), EaseBackOut::create(ScaleTo::create(1.0f, 1.0f))}));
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

// One seat's 13 cards; seat 4, dealt last, gets the deck itself as its 13th card, and its
// landing brings the hide prompt.
void Tutorial::DealToSeat(int seat) {
    SeatDeal deal;
    deal.layer = this;
    deal.seat = seat;
    deal.last = seat == 4;
    deal.deckPos = kDeckPos;
    deal.target = [this, seat](int k) { return seat == 1 ? CardPos[k] : FramePos(seat); };
    deal.deck = HiddenCard;
    deal.humanCards = CardSprite;
    deal.deckLanded = [this] { DealFinished(); };
    AnimateSeatDeal(deal);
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
    const int n = MyCardCount;
    const int h = (n + n % 2) / 2;
    const float y = TallScreen() ? 250.0f : 100.0f;
    for (int j = 1; j <= n; ++j) CardPos[j] = {1150.0f + 125.0f * static_cast<float>(j - h), y};

    // Suits 1 to 4 from left to right; the fixed hand is already high to low inside a suit.
    int j = 1;
    for (int suit = 1; suit <= 4; ++suit) {
        for (int i = 1; i <= 13 && j <= 13; ++i) {
            Sprite* card = CardSprite[i];
            if (PlayerCard[1][i].Sign != suit || card->getOpacity() != 255) continue;
            card->setTexture(CardFace(PlayerCard[1][i]));
            card->setPosition(CardPos[j]);
            reorderChild(card, 1);
            if (j >= n)
                TouchArea[i]->setScale(1.0f);
            else
                TouchArea[i]->setScale(0.7f, 1.0f);
            ++j;
        }
    }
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

Vec2 Tutorial::CardTapPoint(int position) const {
    const Sprite* card = CardSprite[position];
    const Rect area = TouchArea[position]->getBoundingBox();  // in the card's space
    return card->convertToWorldSpace({area.midX(), area.midY()});
}

// --- The human's taps ------------------------------------------------------------------------

int Tutorial::HitCard(Vec2 p) const {
    const Vec2 world = convertToWorldSpace(p);
    for (int i = 1; i <= 13; ++i) {
        const Sprite* card = CardSprite[i];
        if (!card->isVisible() || card->getOpacity() != 255) continue;
        if (!card->getBoundingBox().contains(p)) continue;
        if (TouchArea[i]->getBoundingBox().contains(card->convertToNodeSpace(world))) return i;
    }
    return 0;
}

// Only three taps count: the hide (any card), the Q of Diamond at the first play and the 10 of
// Spades at the second, each once. Anything else, also a tap after the second trick while the
// fan is unlocked again, does nothing.
void Tutorial::CardTouch(Vec2 p) {
    const int i = HitCard(p);
    if (i == 0 || IsCardLock) return;
    PlayedCard[1]->setRotation(0);
    if (TurnPlayerNo >= 1 && TurnPlayerNo <= 4) reorderChild(PlayedCard[TurnPlayerNo], 2);
    if (IsSJSelect) {
        HideCard(i);
        return;
    }
    if (BlackFrame[i]->isVisible()) return;
    if (ScriptStep == 4 && PlayerCard[1][kQueenOfDiamond].Status == 0)
        PlayHumanCard(i, false);
    else if (ScriptStep == 8 && PlayerCard[1][kTenOfSpades].Status == 0)
        PlayHumanCard(i, true);
}

// Whatever card was tapped, the 7 of Spades becomes the hidden card; the tapped card makes the
// gesture of being hidden and returns to the fan.
void Tutorial::HideCard(int position) {
    IsSJSelect = false;
    InstructionLabel->setVisible(false);
    SJCardNo = kHiddenPosition;
    PlayerCard[1][SJCardNo].Status = 1;
    IsCardLock = true;
    CardSprite[SJCardNo]->setOpacity(254);
    MyCardCount -= 1;

    CardSprite[position]->runAction(
        Sequence::create({MoveBy::create(0.5f, {0, 225}), MoveTo::create(0.5f, FramePos(1)),
                          CallFunc::create([this] {
                              CardSprite[SJCardNo]->setPosition(kParked, kParked);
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
    if (!second) {
        TurnPlayerNo = 1;
        TurnCount = 1;
    }
    IsCardLock = true;
    Sprite* sprite = CardSprite[position];
    sprite->setOpacity(254);
    sprite->setVisible(false);
    sprite->runAction(
        Sequence::create({DelayTime::create(0.5f), Place::create({kParked, kParked})}));
    MyCardCount -= 1;
    SetCardPosition();

    CardInfo& card = PlayerCard[1][second ? kTenOfSpades : position];
    card.Status = 1;
    ThrowCardSign[1] = card.Sign;
    if (second) {
        TrumpThrownSign[1] = Trump();
        IsTrumpThrown = true;
    } else {
        CurrentSign = card.Sign;
        TrumpThrownSign[1] = 0;
        IsTrumpThrown = false;
    }
    const CardInfo c = card;
    const bool trumpCard = second || (TrumpRevealed() && c.Sign == Trump());

    Sprite* played = PlayedCard[1];
    played->setTexture(CardFace(c));
    played->setTag(c.Number);
    played->setPosition(sprite->getPosition());
    played->runAction(Sequence::create(
        {CallFunc::create([this, trumpCard, c] {
             PlayedCardFrame[1]->setTexture(trumpCard ? "CIWhiteB.png" : "WhiteB.png");
             PlaySound(c.Number == 10 ? "throw_veska.mp3" : "throw_card.mp3");
         }),
         Spawn::create({RotateBy::create(0.5f, 180), MoveTo::create(0.5f, ThrowPos[1])}),
         CallFunc::create([this, second] { HumanCardLanded(second); })}));
    for (int i = 1; i <= 13; ++i) BlackFrame[i]->setVisible(false);
}

void Tutorial::HumanCardLanded(bool second) {
    if (second) {
        CheckResult();
        return;
    }
    TurnPlayerNo += 1;
    scheduleOnce([this](float) { OppPlayerTurnSet(); }, 0.5f, "computerTurn");
    TurnCount += 1;
}

// --- The computers' scripted cards -------------------------------------------------------------

void Tutorial::OppPlayerTurnSet() {
    int seat = 0;
    CardInfo card;
    if (ScriptStep == 4) {  // the first trick, after the human's queen
        static const CardInfo first[5] = {{}, {}, {0, 1, 2}, {0, 9, 2}, {0, 10, 2}};
        if (TurnCount >= 2 && TurnCount <= 4) {
            seat = TurnCount;
            card = first[seat];
            TurnPlayerNo = TurnCount = seat;
        }
    } else if (ScriptStep == 5) {  // the second trick, led by the first trick's winner
        if (TurnCount == 1) {
            seat = TurnPlayerNo >= 2 && TurnPlayerNo <= 4 ? TurnPlayerNo : 2;
            card = {0, 13, 2};
            CurrentSign = 2;
        } else if (TurnCount == 2) {
            seat = 3;
            card = {0, 2, 2};
        } else if (TurnCount == 3) {
            seat = 4;
            card = {0, 5, 2};
        }
    }
    if (seat == 0) {
        if (TurnPlayerNo >= 1 && TurnPlayerNo <= 4)
            TurnRing->setPosition(FramePos(TurnPlayerNo) + Vec2{0, 5});
        return;
    }
    PlaySeat(seat, card);
}

void Tutorial::PlaySeat(int seat, CardInfo card) {
    card.Status = 1;
    PlayerCard[seat][1] = card;
    ThrowCardSign[seat] = card.Sign;
    Sprite* played = PlayedCard[seat];
    played->setTexture(CardFace(card));
    played->setTag(card.Number);
    played->setRotation(seat == 2 ? 90.0f : seat == 3 ? 180.0f : -90.0f);
    reorderChild(played, 2);
    TurnRing->setPosition(FramePos(seat) + Vec2{0, 5});

    played->runAction(Sequence::create(
        {DelayTime::create(1.0f), Place::create(FramePos(seat)),
         CallFunc::create([this, seat, card] {
             const bool trump = TrumpRevealed() && card.Sign == Trump();
             PlayedCardFrame[seat]->setTexture(trump ? "CIWhiteB.png" : "WhiteB.png");
             PlaySound(card.Number == 10 ? "throw_veska.mp3" : "throw_card.mp3");
         }),
         Spawn::create({RotateBy::create(0.5f, 180), MoveTo::create(0.5f, ThrowPos[seat])}),
         CallFunc::create([this, seat] { SeatCardLanded(seat); })}));
}

void Tutorial::SeatCardLanded(int seat) {
    if (ScriptStep != 4 && ScriptStep != 5) return;
    if (seat != 4) {
        TurnPlayerNo += 1;
        scheduleOnce([this](float) { OppPlayerTurnSet(); }, 0.5f, "computerTurn");
        TurnCount += 1;
    } else if (ScriptStep == 4) {
        CheckResult();
    } else {
        // The human, void in Diamonds, is to play the fourth card of the second trick.
        TurnPlayerNo = 1;
        MessageAfter(
            "Opps! You don't have a card of Diamond. It's time to open Supreme color card.", 0.5f);
        TurnCount += 1;
    }
}

// --- Opening the hidden card -------------------------------------------------------------------

void Tutorial::OpenHiddenCard() {
    Sprite* deck = HiddenCard;
    deck->stopAllActions();
    reorderChild(deck, 5);
    const CardInfo hidden = PlayerCard[SJPlayerNo][SJCardNo];
    const int trump = Trump();
    deck->runAction(Sequence::create(
        {Spawn::create({RotateTo::create(0.5f, 0), MoveTo::create(0.5f, kMiddle)}),
         ScaleTo::create(0.25f, 0.0f, 1.0f), CallFunc::create([this, deck, hidden, trump] {
             deck->setTexture(CardFace(hidden));
             SJIcon->setTexture(SignIcon(trump));
             PlayerCard[1][SJCardNo].Status = 0;  // back in the hand
             CardSprite[SJCardNo]->setOpacity(255);
             MyCardCount += 1;
         }),
         EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)), MoveTo::create(0.5f, FramePos(1)),
         Place::create({kParked, kParked}), CallFunc::create([this] {
             SetCardPosition();
             SetCardActive();
             MessageAfter(
                 "You have to play any Supreme color card as you have to win the Hand with Veska.",
                 0.5f);
         })}));

    // The trump suit's icon grows in the middle and flies to the trump panel.
    Sprite* icon = SH.GetSprite(this, 0.0f, SignIcon(trump), kMiddle, 5);
    Sprite* panel = SJPanel;
    icon->runAction(Sequence::create(
        {DelayTime::create(1.5f), EaseBackOut::create(ScaleTo::create(0.5f, 2.0f)),
         MoveTo::create(0.5f, SJPanel->getPosition()), Place::create({kParked, kParked}),
         CallFunc::create([panel] { panel->setVisible(true); })}));
}

// --- The end of a trick ----------------------------------------------------------------------

// The table's resolution, with the marks and hands shown at once; the game end is never
// reached because the script explains each trick instead.
void Tutorial::CheckResult() {
    const int winner = rules::TrickWinner(View);
    const rules::TrickRecord record = rules::RecordTrick(View, winner);
    for (int suit = 1; suit <= 4; ++suit) {
        if (!record.tenOfSuit[suit]) continue;
        Label* mark = record.team == 1 ? VeskaMark1[suit] : VeskaMark2[suit];
        mark->setTag(1);
        mark->setString("1");
    }

    TurnRing->setPosition(kParked, kParked);
    rules::HandOver(View, winner);
    Label* hands = HandsLabel[record.team - 1];
    hands->setTag(hands->getTag() + 1);
    hands->setString(std::to_string(hands->getTag()));

    const int tens = record.tens;
    CollectTrick(
        {this, PlayedCard, HandsPanel, record.team, tens, TeamVeska1 == 4 || TeamVeska2 == 4});

    if (HandCount == 1) {
        MessageAfter(
            "Keep your eye on Veska. Always try to win Hands with Veska. Opponent team "
            "gets their first Veska.",
            2.0f);
        return;
    }
    MessageAfter("Congratulations! Your team have won first Veska.", 2.0f);
    // As on the table, the winner's turn comes after the hand-over; the script accepts no
    // further card, so it only unlocks the fan.
    if (winner == 1 && HandCount <= 12)
        scheduleOnce([this](float) { AllTouchManager(); }, tens > 0 ? 2.0f : 1.5f, "humanTurn");
}
