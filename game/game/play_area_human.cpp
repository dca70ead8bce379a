// The human's turn: unlocking the fan, the playable and trump marks, the layout and sort of the
// fan, the card hit test and the play of a card up to the hand-over to the next seat.

#include <algorithm>
#include <vector>

#include "engine/core/action.h"
#include "game/app/globals.h"
#include "game/game/play_area.h"
#include "game/rules/game_state.h"
#include "game/rules/legality.h"
#include "game/rules/rules_cards.h"

using namespace engine;

void PlayArea::AllTouchManager() {
    if (revealPending_) RevealTrump();
    TurnRing->setPosition(FramePos(game_.TurnPlayerNo) + Vec2{0, 5});
    IsCardLock = false;
    switch (rules::HumanTurnStart(game_.view())) {
        case rules::HumanTurn::OpenOrFuse:
            IsCardLock = true;
            ShowOpenFusePopup();
            break;
        case rules::HumanTurn::Declare:
            IsSJSelect = true;
            break;
        case rules::HumanTurn::OpenHiddenLastCard:
            // Only the hidden card is left: it is opened and played, no fuse is offered.
            IsCardLock = true;
            rules::Step(game_, rules::Move::open(1));
            OpenTheHiddenCard(1, game_.SJCardNo);
            break;
        case rules::HumanTurn::Play:
            break;
    }
    SetCardActive();
}

void PlayArea::SetCardActive() {
    if (game_.TurnCount > 1) {
        if (rules::SignCardAvailChk(game_.view(), game_.CurrentSign, 1)) {
            for (int i = 1; i <= 13; ++i) {
                const CardInfo& c = game_.PlayerCard[1][i];
                BlackFrame[i]->setVisible(c.Sign != game_.CurrentSign || c.Status == 1);
            }
        } else {
            for (int i = 1; i <= 13; ++i)
                if (game_.PlayerCard[1][i].Status == 0) BlackFrame[i]->setVisible(false);
        }
    }
    SetGreenFrames(TrumpRevealed() ? Trump() : 0);
}

// Green frames on the cards in hand of the trump suit (none for suit 0).
void PlayArea::SetGreenFrames(int trumpSign) {
    for (int i = 1; i <= 13; ++i) {
        const CardInfo& c = game_.PlayerCard[1][i];
        if (c.Status == 0) GreenFrame[i]->setVisible(trumpSign != 0 && c.Sign == trumpSign);
    }
}

void PlayArea::SetCardPosition() {
    const int n = MyCardCount;
    const int h = (n + n % 2) / 2;
    const float y = TallScreen() ? 260.0f : 110.0f;
    for (int j = 1; j <= n; ++j) CardPos[j] = {1150.0f + 125.0f * static_cast<float>(j - h), y};

    // Suits 1 to 4 from left to right; inside a suit the ace first, then king down to 2.
    int j = 1;
    for (int suit = 1; suit <= 4; ++suit) {
        std::vector<int> cards;
        for (int i = 1; i <= 13; ++i)
            if (game_.PlayerCard[1][i].Sign == suit && CardSprite[i]->getOpacity() == 255)
                cards.push_back(i);
        const auto rank = [&](int i) {
            return game_.PlayerCard[1][i].Number == 1 ? 14 : game_.PlayerCard[1][i].Number;
        };
        std::stable_sort(cards.begin(), cards.end(),
                         [&](int a, int b) { return rank(a) > rank(b); });
        for (int i : cards) {
            Sprite* card = CardSprite[i];
            card->setTexture(CardFace(game_.PlayerCard[1][i]));
            card->setPosition(CardPos[j]);
            reorderChild(card, 1);
            card->setTag(rank(i));
            // Every card but the rightmost shows only its left part: its touch area is that
            // part. The scale follows the card's final slot, so the rightmost card is whole.
            if (j >= n)
                TouchArea[i]->setScale(1.0f);
            else
                TouchArea[i]->setScale(0.7f, 1.0f);
            ++j;
        }
    }

    if (game_.SJPlayerNo == 1 && !IsRedealShown) ShowRedealOffer();
}

// --- Taps on the fan ---------------------------------------------------------------------------

int PlayArea::HitCard(Vec2 p) const {
    const Vec2 world = convertToWorldSpace(p);
    for (int i = 1; i <= 13; ++i) {
        const Sprite* card = CardSprite[i];
        if (!card->isVisible() || card->getOpacity() != 255) continue;
        if (!card->getBoundingBox().contains(p)) continue;
        if (TouchArea[i]->getBoundingBox().contains(card->convertToNodeSpace(world))) return i;
    }
    return 0;
}

void PlayArea::CardTouch(Vec2 p) {
    const int i = HitCard(p);
    if (i == 0 || IsCardLock) return;
    PlayedCard[1]->setRotation(0);
    reorderChild(PlayedCard[game_.TurnPlayerNo], 2);
    if (IsSJSelect) {
        if (MODENO == 1) {
            HideHumanCard(i);
        } else {
            IsSJSelect = false;
            IsCardLock = true;
            FirstTurnLabel->setVisible(false);
            PlayHumanCard(rules::Move::declare(1, i));
        }
        return;
    }
    if (rules::IsLegalMove(game_, rules::Move::play(1, i))) PlayHumanCard(rules::Move::play(1, i));
}

// The human's card (a play, or in cut mode a declaration) goes on the game state and flies from
// the fan into the trick.
void PlayArea::PlayHumanCard(const rules::Move& move) {
    const rules::StepEvents played = rules::Step(game_, move);
    if (!played.applied) return;
    const int position = move.position;
    const bool declaring = move.kind == rules::Move::Declare;
    IsCardLock = true;
    Sprite* card = CardSprite[position];
    card->setOpacity(254);
    card->setVisible(false);
    card->runAction(Sequence::create({DelayTime::create(0.5f), Place::create({kParked, kParked})}));
    MyCardCount -= 1;
    SetCardPosition();

    const CardInfo c = played.card;
    const bool trumpCard = played.trumpCard;
    Sprite* sprite = PlayedCard[1];
    sprite->setTexture(CardFace(c));
    sprite->setTag(c.Number);
    sprite->setPosition(card->getPosition());
    sprite->runAction(Sequence::create(
        {CallFunc::create([this, trumpCard, c, declaring] {
             PlayedCardFrame[1]->setTexture(trumpCard ? "CIWhiteB.png" : "WhiteB.png");
             PlaySound(c.Number == 10 ? "throw_veska.mp3" : "throw_card.mp3");
             if (declaring) SetGreenFrames(c.Sign);
         }),
         Spawn::create({RotateBy::create(0.5f, 180), MoveTo::create(0.5f, ThrowPos[1])}),
         CallFunc::create([this, played, declaring] {
             if (declaring)
                 DeclaredCardLanded(played);
             else
                 Landed(played);
         })}));
    for (int i = 1; i <= 13; ++i) BlackFrame[i]->setVisible(false);
}
