/*
 * Plays the end of a trick as timed actions and makes the labels that count hands. CollectTrick
 * only starts the actions and returns; card slides, sounds and pictures then follow their own
 * delays. The ten pictures are added to the layer 1 s later through a plain pointer, so the layer
 * must still exist then.
 */
#include "game/game/trick_collection.h"

#include <string>

#include "engine/core/action.h"
#include "game/app/globals.h"
#include "game/ui/screen_layer.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"

using namespace engine;

namespace {

// Collected cards are parked this far out of view instead of being removed from their parent.
constexpr float kOff = 1000000.0f;

// The picture removes itself, so no caller keeps a pointer to it. With delay 0 it is gone after
// 0.25 + 1.0 + 0.25 = 1.5 s, just as the Veskaband picture, delayed by 1.5 s, begins.
void Banner(Node* parent, const std::string& file, float delay) {
    Sprite* banner = SH.GetSprite(parent, 0.0f, file, {1024, 765}, 5);
    banner->runAction(Sequence::create(
        {DelayTime::create(delay), EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
         DelayTime::create(1.0f), FadeOut::create(0.25f), RemoveSelf::create()}));
}

// Without a ten in the trick nothing sounds or shows, even when veskaband is set.
void ShowTenPictures(Node* layer, int tens, int team, bool veskaband) {
    if (tens < 1) return;
    ScreenLayer::PlaySound(team == 1 ? "veska_won.mp3" : "oppo_veska_won.mp3");
    Banner(layer, "VeskaWonText" + std::to_string(tens) + ".png", 0);
    if (veskaband) Banner(layer, "VeskabandText.png", 1.5f);
}

}  // namespace

void CollectTrick(const TrickCollection& t) {
    // Teams count from 1 and panels from 0, so team must be 1 or 2.
    Sprite* panel = t.handsPanels[t.team - 1];
    for (int seat = 1; seat <= 4; ++seat) {
        Sprite* card = t.playedCards[seat];
        // The tag drops to 0 only when the card arrives, at 0.75 + 0.5 = 1.25 s; until then a
        // screen's playedNumber still reads the card's number from it.
        card->runAction(Sequence::create(
            {DelayTime::create(0.75f),
             Spawn::create({RotateTo::create(0.5f, 0), MoveTo::create(0.5f, panel->getPosition())}),
             CallFunc::create([card] { card->setTag(0); }), Place::create({kOff, kOff})}));
    }
    // Copied because the callbacks run after this function has returned, when the struct behind t
    // may be gone.
    Node* layer = t.layer;
    const int tens = t.tens, team = t.team;
    const bool band = t.veskaband;
    // Team 1's panel carries the sounds, whoever won.
    t.handsPanels[0]->runAction(Sequence::create(
        {DelayTime::create(0.75f),
         CallFunc::create([] { ScreenLayer::PlaySound("hath_coming.mp3"); }),
         DelayTime::create(0.25f),
         CallFunc::create([layer, tens, team, band] { ShowTenPictures(layer, tens, team, band); }),
         DelayTime::create(0.25f), CallFunc::create([team] {
             if (team == 1) ScreenLayer::PlaySound("throw_veska.mp3");
         })}));
}

void BuildHandsLabels(Sprite* const* panels, Label** labels) {
    labels[0] = SH.GetLabel(panels[0], "0", style::kArial, style::kBlack, {312, 114}, 60);
    labels[1] = SH.GetLabel(panels[1], "0", style::kArial, style::kBlack, {312, 86}, 60);
    for (int i = 0; i < 2; ++i) {
        labels[i]->enableBold();
        // teamHands reads this tag, not the label's text, so the two must change together.
        labels[i]->setTag(0);
    }
}
