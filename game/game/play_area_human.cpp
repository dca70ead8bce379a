// The human's turn: unlocking the fan, the playable and trump marks, the layout and sort of the
// fan, the card hit test and the play of a card up to the hand-over to the next seat.

#include <algorithm>
#include <vector>

#include "engine/core/action.h"
#include "game/app/globals.h"
#include "game/game/legality.h"
#include "game/game/play_area.h"
#include "game/game/rules_cards.h"
#include "game/game/trick_rules.h"
#include "game/game/trump_rules.h"

using namespace engine;

void PlayArea::AllTouchManager() {
    if (revealPending_) RevealTrump();
    TurnRing->setPosition(FramePos(TurnPlayerNo) + Vec2{0, 5});
    IsCardLock = false;
    switch (rules::HumanTurnStart(View)) {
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
            OpenTheHiddenCard(1, SJCardNo);
            break;
        case rules::HumanTurn::Play:
            break;
    }
    SetCardActive();
}

void PlayArea::SetCardActive() {
    if (TurnCount > 1) {
        if (rules::SignCardAvailChk(View, CurrentSign, 1)) {
            for (int i = 1; i <= 13; ++i) {
                const CardInfo& c = PlayerCard[1][i];
                BlackFrame[i]->setVisible(c.Sign != CurrentSign || c.Status == 1);
            }
        } else {
            for (int i = 1; i <= 13; ++i)
                if (PlayerCard[1][i].Status == 0) BlackFrame[i]->setVisible(false);
        }
    }
    SetGreenFrames(TrumpRevealed() ? Trump() : 0);
}

// Green frames on the cards in hand of the trump suit (none for suit 0).
void PlayArea::SetGreenFrames(int trumpSign) {
    for (int i = 1; i <= 13; ++i) {
        const CardInfo& c = PlayerCard[1][i];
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
            if (PlayerCard[1][i].Sign == suit && CardSprite[i]->getOpacity() == 255)
                cards.push_back(i);
        const auto rank = [&](int i) {
            return PlayerCard[1][i].Number == 1 ? 14 : PlayerCard[1][i].Number;
        };
        std::stable_sort(cards.begin(), cards.end(),
                         [&](int a, int b) { return rank(a) > rank(b); });
        for (int i : cards) {
            Sprite* card = CardSprite[i];
            card->setTexture(CardFace(PlayerCard[1][i]));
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

    if (SJPlayerNo == 1 && !IsRedealShown) ShowRedealOffer();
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
    reorderChild(PlayedCard[TurnPlayerNo], 2);
    if (IsSJSelect) {
        if (MODENO == 1) {
            HideHumanCard(i);
        } else {
            IsSJSelect = false;
            IsCardLock = true;
            FirstTurnLabel->setVisible(false);
            rules::DeclareTrump(View, 1, i);
            PlayHumanCard(i, true);
        }
        return;
    }
    if (rules::IsLegalHumanPlay(View, i)) PlayHumanCard(i, false);
}

void PlayArea::PlayHumanCard(int position, bool declaring) {
    IsCardLock = true;
    Sprite* card = CardSprite[position];
    card->setOpacity(254);
    card->setVisible(false);
    card->runAction(Sequence::create({DelayTime::create(0.5f), Place::create({kParked, kParked})}));
    MyCardCount -= 1;
    SetCardPosition();

    const CardInfo c = PlayerCard[1][position];
    rules::ThrowCard(View, 1, position);
    if (!declaring) rules::SetTrumpThrown(View, 1, c.Sign, TrumpRevealed() || revealPending_);
    const bool trumpCard = declaring || ((TrumpRevealed() || revealPending_) && c.Sign == Trump());

    Sprite* played = PlayedCard[1];
    played->setTexture(CardFace(c));
    played->setTag(c.Number);
    played->setPosition(card->getPosition());
    played->runAction(Sequence::create(
        {CallFunc::create([this, trumpCard, c, declaring] {
             PlayedCardFrame[1]->setTexture(trumpCard ? "CIWhiteB.png" : "WhiteB.png");
             PlaySound(c.Number == 10 ? "throw_veska.mp3" : "throw_card.mp3");
             if (declaring) SetGreenFrames(c.Sign);
         }),
         Spawn::create({RotateBy::create(0.5f, 180), MoveTo::create(0.5f, ThrowPos[1])}),
         CallFunc::create([this, declaring] {
             if (declaring)
                 DeclaredCardLanded(1);
             else
                 Landed(1);
         })}));
    for (int i = 1; i <= 13; ++i) BlackFrame[i]->setVisible(false);
}
