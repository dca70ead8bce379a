// The trump card on the table: the human's blind hide, the open-or-fuse popup, the opening of
// the hidden card, and the flight of the trump icon to the trump panel after an opening or a
// cut-mode declaration.

#include "engine/core/action.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/game/play_area.h"
#include "game/rules/game_state.h"
#include "game/rules/rules_cards.h"
#include "game/ui/sprite_helper.h"

using namespace engine;

namespace {
void SpinForever(Sprite* deck) {
    deck->setRotation(0);
    deck->runAction(RepeatForever::create(RotateBy::create(2.5f, 360)));
}
}  // namespace

void PlayArea::HideHumanCard(int position) {
    IsSJSelect = false;
    FirstTurnLabel->setVisible(false);
    rules::Step(game_, rules::Move::hide(1, position));
    MarkHidden();
    IsCardLock = true;

    Sprite* card = CardSprite[position];
    card->setOpacity(254);
    card->runAction(Sequence::create(
        {MoveBy::create(0.5f, {0, 225}), CallFunc::create([this] { MyCardCount -= 1; }),
         MoveTo::create(0.5f, FramePos(1)), Place::create({kParked, kParked})}));
    Sprite* deck = HiddenCard;
    deck->runAction(
        Sequence::create({DelayTime::create(1.0f), Place::create(FramePos(1) + Vec2{50, 50}),
                          CallFunc::create([deck] { SpinForever(deck); })}));
    scheduleOnce([this](float) { SetCardPosition(); }, 1.25f, kLayout);
    ScheduleTurn(1, 1.5f);
    FlipHumanCards(1.0f);
}

// --- Open or fuse ------------------------------------------------------------------------------

void PlayArea::ShowOpenFusePopup() {
    PopDim->runAction(FadeIn::create(0.25f));
    OpenFusePanel->runAction(EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)));
}

void PlayArea::OpenFuseTouch(Vec2 p) {
    // Only once fully open, and only the first tap: a second tap before the panel starts to
    // close would open the card twice.
    if (!OpenFusePopupReady()) return;
    const Vec2 q = OpenFusePanel->convertToNodeSpace(convertToWorldSpace(p));
    if (Hit(OpenBtn, q)) {
        IsCardLock = true;
        PopDim->runAction(FadeOut::create(0.25f));
        // Closed with an ease-back-in like every other popup: an ease-back-out towards 0 would
        // overshoot into a mirrored panel.
        OpenFusePanel->runAction(EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)));
        rules::Step(game_, rules::Move::open(1));
        OpenTheHiddenCard(1, 0);
    } else if (Hit(FuseBtn, q)) {
        rules::Step(game_, rules::Move::fuse(1));
        GameJournal::Shared().Mark("fuse", {"1"});
        PopDim->runAction(FadeOut::create(0.25f));
        OpenFusePanel->runAction(
            Sequence::create({EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)),
                              CallFunc::create([this] { IsCardLock = false; })}));
    }
}

// --- Opening -----------------------------------------------------------------------------------

// `opener` has opened the hidden card on the game state; the screen shows it. A computer then
// plays the card at `playAfter`, the human plays `playAfter` when it is not 0 (the hidden card was
// its last card) and otherwise gets its cards back.
void PlayArea::OpenTheHiddenCard(int opener, int playAfter) {
    GameJournal::Shared().Mark("open", {std::to_string(opener)});
    const int owner = game_.SJPlayerNo;
    ShowHiddenCardOpening(opener, [this, owner, opener, playAfter] {
        if (owner == 1) SetCardPosition();
        if (opener != 1) {
            PlayComputerCard(rules::Step(game_, rules::Move::play(opener, playAfter)));
        } else if (playAfter != 0) {
            PlayedCard[1]->setRotation(0);
            reorderChild(PlayedCard[1], 2);
            PlayHumanCard(rules::Move::play(1, playAfter));
        } else {
            IsCardLock = false;
            SetCardActive();
        }
    });
}

// --- Declaring (cut mode) ------------------------------------------------------------------------

// The declaring card has landed; its suit's icon flies to the trump panel, and then the trick
// goes on (the game state counted the card as a revealed trump at once).
void PlayArea::DeclaredCardLanded(const rules::StepEvents& played) {
    const int sign = Trump();
    SJIcon->setTexture(SignIcon(sign));
    Sprite* icon = SH.GetSprite(this, 0.0f, SignIcon(sign), {1024, 768}, 5);
    icon->runAction(
        Sequence::create({DelayTime::create(1.0f), EaseBackOut::create(ScaleTo::create(0.5f, 2.0f)),
                          MoveTo::create(0.5f, SJPanel->getPosition()),
                          Place::create({kParked, kParked}), CallFunc::create([this, played] {
                              SJPanel->setVisible(true);
                              Landed(played);
                          }),
                          RemoveSelf::create()}));
}
