// The opening of a game: the stake collection, the first-turn draw on the table, the deal
// animation seat by seat, and the one offer per game of a new deal for a rewarded video.

#include <vector>

#include "engine/core/action.h"
#include "engine/particles/particle_system.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/app/stored_numbers.h"
#include "game/game/play_area.h"
#include "game/platform/custom_class.h"
#include "game/platform/reward.h"
#include "game/rules/deal_rules.h"
#include "game/rules/rules_cards.h"
#include "game/ui/sprite_helper.h"

using namespace engine;

namespace {
// The deal and the hider's deck animation both start from this point.
const Vec2 kDeckPos{1024, 800};
}  // namespace

// --- Opening sequence ------------------------------------------------------------------------

void PlayArea::RunOpeningSequence() {
    // The 3 s gap covers the stake animation: CollectStake ends its last step 1 + 0.5 + 0.75 =
    // 2.25 s after it starts, so the pot is filled before the draw cards appear 3.75 s into the
    // game.
    HiddenCard->runAction(Sequence::create(
        {DelayTime::create(0.75f), CallFunc::create([this] { CollectStake(); }),
         DelayTime::create(3.0f), CallFunc::create([this] { ShowFirstTurnDraw(); })}));
}

void PlayArea::CollectStake() {
    for (int seat = 1; seat <= 4; ++seat) {
        // Each coin reaches the middle at 0.5 s and rests there until 1.5 s, the moment the
        // particle burst below starts from the same spot and takes its place.
        Sprite* coin = SH.GetSprite(this, 1.0f, "Coin_Particle.png", FramePos(seat), 10);
        coin->runAction(Sequence::create(
            {MoveTo::create(0.5f, {1024, 768}), DelayTime::create(1.0f), RemoveSelf::create()}));
    }
    BetPanel->runAction(Sequence::create(
        {DelayTime::create(1.0f), CallFunc::create([this] {
             PlaySound("magic_collect.mp3");
             const int stake = StoredStake();
             // The stake is widened before it is negated, so the minus sign cannot overflow an
             // int. The returned total is what both the journal and the label use.
             const int coins = SumStored(key::TOTALCOINS, -static_cast<long long>(stake));
             GameJournal::Shared().StakeTaken(stake, coins);  // in the same flush as the coins
             SettingsStore::shared().flush();
             CoinLabel->setString(std::to_string(coins));
             SH.SetFontScale(CoinLabel, 225, 1);
         }),
         DelayTime::create(0.5f), CallFunc::create([this] {
             ParticleSystem* coins = ParticleSystem::create("Coin_Particle.plist");
             coins->setPosition(1024, 768);
             coins->setAutoRemoveOnFinish(true);
             addChild(coins, 10);
             coins->runAction(MoveTo::create(0.5f, BetPanel->getPosition()));
         }),
         DelayTime::create(0.75f), CallFunc::create([this] {
             // The pot is one stake from each of the four seats. The 4LL makes the product 64-bit,
             // as a stake from 536870912 up would overflow an int when multiplied by four.
             PotLabel->setString(std::to_string(4LL * StoredStake()));
             SH.SetFontScale(PotLabel, 200, 1);
         })}));
}

// Shows the draw cards and their caption, then starts the deal. The three timers are matched:
// cards fly in for 0.25 s and stay 2.5 s, the caption empties at 0.25 + 2.5 s, and the deal is due
// at 2.75 s. Change one and the others must follow.
void PlayArea::ShowFirstTurnDraw() {
    for (int seat = 1; seat <= 4; ++seat) {
        DrawCard[seat]->runAction(
            Sequence::create({Place::create({1024, 768}),
                              EaseBackOut::create(MoveTo::create(0.25f, TurnCardPos[seat])),
                              DelayTime::create(2.5f), Place::create({kParked, kParked})}));
    }
    Label* label = FirstTurnLabel;
    FirstTurnLabel->runAction(
        Sequence::create({DelayTime::create(0.25f), Show::create(), DelayTime::create(2.5f),
                          CallFunc::create([label] { label->setString(""); })}));
    scheduleOnce([this](float) { DealCards(); }, 2.75f, kDealCards);
}

// --- Deal ------------------------------------------------------------------------------------

void PlayArea::DealCards() {
    DealFrom(kDeckPos);
}

void PlayArea::DealToP1() {
    DealToSeat(1);
}
void PlayArea::DealToP2() {
    DealToSeat(2);
}
void PlayArea::DealToP3() {
    DealToSeat(3);
}
void PlayArea::DealToP4() {
    DealToSeat(4);
}

// Squeezes each card to zero width and widens it again, 0.5 s in all after the delay. Only the
// scale changes here, not the texture. A card that is not fully opaque is left out, which is why a
// new deal first puts the opacity back to 255.
void PlayArea::FlipHumanCards(float delay) {
    for (int i = 1; i <= 13; ++i) {
        if (CardSprite[i]->getOpacity() != 255) continue;
        CardSprite[i]->runAction(
            Sequence::create({DelayTime::create(delay), ScaleTo::create(0.25f, 0.0f, 1.0f),
                              ScaleTo::create(0.25f, 1.0f, 1.0f)}));
    }
}

// The last card has landed: the leader's first turn, the hidden card, or the human's hide.
void PlayArea::DealFinished() {
    const int leader = game_.SJPlayerNo;
    // CardTouch needs both flags: an unlocked fan lets the tap through, and IsSJSelect in this
    // mode sends it to HideHumanCard instead of playing the card. No turn is scheduled before the
    // return, as nothing can be played until a card is hidden.
    if (leader == 1 && MODENO == 1) {
        FirstTurnLabel->setString(
            "You have to hide one \n\n card as supreme color. \n\nTap on any card to hide.");
        FitPrompt();
        FirstTurnLabel->setVisible(true);
        IsSJSelect = true;
        IsCardLock = false;
        return;  // the cards stay face down: the human hides one blind
    }
    FirstTurnLabel->setVisible(false);
    if (leader != 1 && MODENO == 1) {
        // Indexed by seat; entry 0 only fills the gap, and entry 1 is not reached because the
        // human is excluded above.
        static const Vec2 offsets[5] = {{}, {50, 50}, {50, 50}, {50, -50}, {-50, 50}};
        Sprite* deck = HiddenCard;
        const Vec2 to = FramePos(leader) + offsets[leader];
        // The deck appears at 0.5 s and arrives at 1 s, just as the leader's turn is due. The
        // endless spin starts from a callback because it has no end for a sequence to wait on; it
        // runs until the sprite's actions are stopped, as Re_Distribute does.
        deck->runAction(Sequence::create({DelayTime::create(0.5f), Place::create(kDeckPos),
                                          CallFunc::create([deck] { deck->setRotation(0); }),
                                          MoveTo::create(0.5f, to), CallFunc::create([deck] {
                                              deck->runAction(RepeatForever::create(
                                                  RotateBy::create(2.5f, 360)));
                                          })}));
    } else {
        // In cut mode the deck is used up: it does not stay lying on the last seat.
        HiddenCard->setPosition(kParked, kParked);
        HiddenCard->setRotation(0);
    }
    // For a computer leader this first turn only opens the new deal offer, if it has not been
    // shown yet; for a human leader SetCardPosition opens it at 0.25 s.
    ScheduleTurn(leader, 1.0f);
    scheduleOnce([this](float) { SetCardPosition(); }, 0.25f, kLayout);
    FlipHumanCards(0);
}

// --- Re-deal offer ---------------------------------------------------------------------------

void PlayArea::ShowRedealOffer() {
    // Set before the animation, so that neither the layout nor a computer turn can open the offer
    // a second time.
    IsRedealShown = true;
    RedealDim->runAction(FadeIn::create(0.25f));
    Sprite* panel = RedealPanel;
    // The panel's opacity doubles as a state mark: it becomes kRedealReady only once the panel has
    // fully opened, and closing the offer puts 255 back.
    RedealPanel->runAction(
        Sequence::create({EaseBackOut::create(ScaleTo::create(0.25f, 0.8f)),
                          CallFunc::create([panel] { panel->setOpacity(kRedealReady); })}));
}

void PlayArea::RedealTouch(Vec2 p) {
    if (!RedealOfferReady()) return;
    // The buttons lie in the panel's own space, which is scaled to 0.8, so the tap goes through
    // world space into it before the hit tests.
    const Vec2 q = RedealPanel->convertToNodeSpace(convertToWorldSpace(p));
    if (Hit(CancelBtn, q)) {
        PlayTool();
        RedealPanel->setOpacity(255);
        RedealDim->runAction(FadeOut::create(0.25f));
        RedealPanel->runAction(EaseBackIn::create(ScaleTo::create(0.25f, 0.0f)));
        // The offer held up the opening turn, so cancelling must schedule it again, timed to the
        // 0.25 s the panel takes to close.
        ScheduleTurn(game_.SJPlayerNo, 0.25f);
    } else if (Hit(WatchBtn, q)) {
        PlayTool();
        // With neither network nor video, the network message wins. The return keeps the state
        // from becoming 1 and no video is requested.
        if (!ISNETWORK || !ISREWARDLOADED) {
            RewardState = 101;
            RedealDim->stopAllActions();
            RedealDim->setOpacity(0);
            if (!ISNETWORK)
                ShowNoInternet(RedealPanel);
            else
                ShowNoVideo(RedealPanel);
            return;
        }
        RewardState = 1;
        // A replay has the grant in its journal: no video is shown again.
        if (!GameJournal::Shared().HostSilenced()) CustomClass::ShowAdmobRewarded();
    }
}

// Does nothing until CollectReward reports the reward. Running actions are stopped before the
// values are set, since a fade or scale still under way would overwrite them on the next frame.
void PlayArea::CheckRedealReward() {
    if (!CollectReward(RewardState, GameJournal::Shared().RewardGranted())) return;
    RedealDim->stopAllActions();
    RedealDim->setOpacity(0);
    RedealPanel->stopAllActions();
    RedealPanel->setScale(0);
    RedealPanel->setOpacity(255);
    Re_Distribute();
    RewardState = 0;
}

void PlayArea::Re_Distribute() {
    HiddenCard->stopAllActions();
    HiddenCard->setRotation(0);
    HiddenCard->setPosition(kParked, kParked);
    TurnRing->setPosition(kParked, kParked);
    // The turn scheduled after the first deal may still be pending; it would unlock the fan in the
    // middle of the new deal.
    unschedule(kHumanTurn);

    MyCardCount = 13;
    // Locked with no hide pending, the fan ignores taps until DealFinished or the human's next
    // turn unlocks it.
    IsCardLock = true;
    IsSJSelect = false;
    for (int i = 1; i <= 13; ++i) {
        Sprite* card = CardSprite[i];
        // Stopping a flip halfway can leave a card at, say, half width, so the scale is reset
        // below as well.
        card->stopAllActions();
        card->setPosition(kParked, kParked);
        reorderChild(card, 0);
        card->setOpacity(255);
        card->setTag(-1);
        card->setScale(1.0f);
        GreenFrame[i]->setVisible(false);
        BlackFrame[i]->setVisible(false);
    }
    // New hands; a computer hider's hidden position is marked again in its new hand, while a
    // human hider hides afresh from the new hand once it is dealt.
    rules::RedealHands(game_.view(), Random::shared());
    // This must follow the new hands, because the hidden card is a position in the hand and the
    // old position would point at a different card.
    if (game_.SJPlayerNo != 1)
        rules::ChooseHiddenCard(game_, levels_[game_.SJPlayerNo], Random::shared());
    GameJournal::Shared().Mark("redeal");
    MarkDeal();
    scheduleOnce([this](float) { DealCards(); }, 0.3f, kDealCards);
    // The textures are read from the new hand, so this has to come after RedealHands; the deal
    // itself starts only 0.3 s later.
    for (int i = 1; i <= 13; ++i) CardSprite[i]->setTexture(CardFace(game_.PlayerCard[1][i]));
}
