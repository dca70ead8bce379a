// The human's turn: unlocking the fan, the playable and trump marks, the layout and sort of the
// fan, the card hit test and the play of a card up to the hand-over to the next seat.

#include "engine/core/action.h"
#include "game/app/game_journal.h"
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
            ShowCutHint();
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

void PlayArea::SetCardPosition() {
    LayOutFan(TallScreen() ? 260.0f : 110.0f);
    if (game_.SJPlayerNo == 1 && !IsRedealShown) ShowRedealOffer();
}

// --- Taps on the fan ---------------------------------------------------------------------------

void PlayArea::CardTouch(Vec2 p) {
    const int i = HitCard(p);
    if (i == 0 || IsCardLock) return;
    ShowKeyHighlight(0);
    PlayedCard[1]->setRotation(0);
    reorderChild(PlayedCard[game_.TurnPlayerNo], 2);
    if (IsSJSelect) {
        if (MODENO == 1) {
            HideHumanCard(i);
        } else {
            IsSJSelect = false;
            IsCardLock = true;
            FirstTurnLabel->setVisible(false);
            if (CutHint) CutHint->setVisible(false);
            PlayHumanCard(rules::Move::declare(1, i));
            GameJournal::Shared().Mark("declare", {"1", std::to_string(Trump())});
        }
        return;
    }
    if (rules::IsLegalMove(game_, rules::Move::play(1, i)))
        PlayHumanCard(rules::Move::play(1, i));
    else
        ShakeCard(i);  // not this one: it says so with a short shake
}

// The human's card (a play, or in cut mode a declaration) goes on the game state and flies from
// the fan into the trick.
void PlayArea::PlayHumanCard(const rules::Move& move) {
    const rules::StepEvents played = rules::Step(game_, move);
    if (!played.applied) return;
    RecordTrickCard(played);
    FlyHumanCard(played, [this, played] {
        if (played.move.kind == rules::Move::Declare)
            DeclaredCardLanded(played);
        else
            Landed(played);
    });
}
