// The computer seats' turns: the decision comes from the rules; the screen animates the card
// from the seat's frame into the trick and passes the turn on when it lands.

#include "engine/core/action.h"
#include "engine/random/random.h"
#include "game/app/globals.h"
#include "game/game/computer_player.h"
#include "game/game/play_area.h"
#include "game/game/rules_cards.h"
#include "game/game/trick_rules.h"
#include "game/game/trump_rules.h"

using namespace engine;

void PlayArea::ScheduleTurn(int seat, float delay) {
    if (seat == 1)
        scheduleOnce([this](float) { AllTouchManager(); }, delay, kHumanTurn);
    else
        scheduleOnce([this](float) { OppPlayerTurnSet(); }, delay, kComputerTurn);
}

void PlayArea::OppPlayerTurnSet() {
    if (!IsRedealShown) {
        ShowRedealOffer();  // the turn is taken when the offer closes
        return;
    }
    if (revealPending_) RevealTrump();
    const int S = TurnPlayerNo;
    static const float rotations[5] = {0, 0, 90, 180, -90};
    PlayedCard[S]->setRotation(rotations[S]);
    reorderChild(PlayedCard[S], 2);
    TurnRing->setPosition(FramePos(S) + Vec2{0, 5});

    const rules::ComputerMove move = rules::DecideComputerTurn(View, Random::shared());
    switch (move.action) {
        case rules::ComputerMove::Open:
            OpenTheHiddenCard(S, move.position);
            break;
        case rules::ComputerMove::Declare:
            rules::DeclareTrump(View, S, move.sjCardNo);
            PlayComputerCard(S, move.position, false, true);
            break;
        case rules::ComputerMove::Fuse:
        case rules::ComputerMove::Play:
            PlayComputerCard(S, move.position, TrumpRevealed(), false);
            break;
    }
}

// The seat plays the card at `position`. `countsAsRevealed`: a trump counts as a revealed trump
// (the trump is revealed, or the seat has just opened the hidden card).
void PlayArea::PlayComputerCard(int seat, int position, bool countsAsRevealed, bool declaring) {
    if (position < 1 || position > 13) return;
    const CardInfo c = PlayerCard[seat][position];
    const bool leading = TurnCount == 1;
    rules::ThrowCard(View, seat, position);
    // A computer's lead does not count for the trick's trump bookkeeping.
    if (!declaring && !leading) rules::SetTrumpThrown(View, seat, c.Sign, countsAsRevealed);

    Sprite* played = PlayedCard[seat];
    played->setTexture(CardFace(c));
    played->setTag(c.Number);
    played->runAction(Sequence::create(
        {DelayTime::create(1.0f), Place::create(FramePos(seat)),
         CallFunc::create([this, seat, c, countsAsRevealed, declaring] {
             const bool trumpCard =
                 declaring || ((TrumpRevealed() || countsAsRevealed) && c.Sign == Trump());
             PlayedCardFrame[seat]->setTexture(trumpCard ? "CIWhiteB.png" : "WhiteB.png");
             PlaySound(c.Number == 10 ? "throw_veska.mp3" : "throw_card.mp3");
             if (declaring) {
                 FirstTurnLabel->setVisible(false);
                 SetGreenFrames(c.Sign);
             }
         }),
         Spawn::create({RotateBy::create(0.5f, 180), MoveTo::create(0.5f, ThrowPos[seat])}),
         CallFunc::create([this, seat, declaring] {
             if (declaring)
                 DeclaredCardLanded(seat);
             else
                 Landed(seat);
         })}));
}

// The landing step of any seat's card: the trick is resolved after the fourth card, else the
// next seat moves 0.5 s later.
void PlayArea::Landed(int) {
    if (TurnCount == 4) {
        CheckResult();
        return;
    }
    rules::PassTurn(View);
    ScheduleTurn(TurnPlayerNo, 0.5f);
}
