// The computer seats' turns: the decision comes from the rules and is played on the game state
// at once; the screen animates the card from the seat's frame into the trick and hands the turn
// on when it lands.

#include "engine/core/action.h"
#include "engine/random/random.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/game/play_area.h"
#include "game/rules/game_state.h"
#include "game/rules/levels.h"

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
    const int S = game_.TurnPlayerNo;
    static const float rotations[5] = {0, 0, 90, 180, -90};
    PlayedCard[S]->setRotation(rotations[S]);
    reorderChild(PlayedCard[S], 2);
    TurnRing->setPosition(FramePos(S) + Vec2{0, 5});

    const rules::ComputerMove move = rules::DecideAtLevel(game_, levels_[S], Random::shared());
    switch (move.action) {
        case rules::ComputerMove::Open:
            rules::Step(game_, rules::Move::open(S));
            OpenTheHiddenCard(S, move.position);
            break;
        case rules::ComputerMove::Declare:
            PlayComputerCard(
                rules::Step(game_, rules::Move::declare(S, move.position, move.sjCardNo)));
            GameJournal::Shared().Mark("declare",
                                       {std::to_string(S), std::to_string(Trump())});
            break;
        case rules::ComputerMove::Fuse:
            rules::Step(game_, rules::Move::fuse(S));
            GameJournal::Shared().Mark("fuse", {std::to_string(S)});
            PlayComputerCard(rules::Step(game_, rules::Move::play(S, move.position)));
            break;
        case rules::ComputerMove::Play:
            PlayComputerCard(rules::Step(game_, rules::Move::play(S, move.position)));
            break;
    }
}

// A computer seat's card, already played on the game state: it shows at the seat's frame after
// 1 s and flies into the trick.
void PlayArea::PlayComputerCard(const rules::StepEvents& played) {
    if (!played.applied) return;
    RecordTrickCard(played);
    const bool declaring = played.move.kind == rules::Move::Declare;
    const int sign = played.card.Sign;
    FlySeatCard(
        played,
        [this, declaring, sign] {
            if (!declaring) return;
            FirstTurnLabel->setVisible(false);
            SetGreenFrames(sign);
        },
        [this, played, declaring] {
            if (declaring)
                DeclaredCardLanded(played);
            else
                Landed(played);
        });
}

// The landing of any seat's card: the trick is shown resolved after the fourth card, else the
// next seat moves 0.5 s later.
void PlayArea::Landed(const rules::StepEvents& played) {
    if (played.trickEnded) {
        CheckResult(played);
        return;
    }
    ScheduleTurn(played.next, 0.5f);
}
