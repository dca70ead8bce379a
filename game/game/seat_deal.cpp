/*
 * Queues one seat's deal as timed actions and returns before they play. One sprite is reused for
 * the face-down flights, while the fan's reveals and the deck's own flight run as separate
 * sequences, kept in step only by delays counted in kCardFlight.
 */
#include "game/game/seat_deal.h"

#include <vector>

#include "engine/core/action.h"
#include "game/app/globals.h"
#include "game/ui/screen_layer.h"
#include "game/ui/sprite_helper.h"

using namespace engine;

void AnimateSeatDeal(const SeatDeal& deal) {
    constexpr float kOff = 1000000.0f;
    const float rotation = deal.seat == 2 ? -90.0f : deal.seat == 4 ? 90.0f : 0.0f;
    const auto flight = [&](int k) -> Action* {
        if (rotation == 0) return MoveTo::create(kCardFlight, deal.target(k));
        return Spawn::create(
            {MoveTo::create(kCardFlight, deal.target(k)), RotateTo::create(kCardFlight, rotation)});
    };
    const auto dealtSound = CallFunc::create([] { ScreenLayer::PlaySound("dealt_card.mp3"); });

    Sprite* flying = SH.GetSprite(deal.layer, 1.0f, "PA_CardBack.png", {kOff, kOff}, 3);
    std::vector<Ptr<Action>> steps;
    // The deck itself is card 13 for the last seat, so the reused sprite stops at 12.
    const int flown = deal.last ? 12 : 13;
    for (int k = 1; k <= flown; ++k) {
        steps.emplace_back(Place::create(deal.deckPos));
        steps.emplace_back(dealtSound->clone());
        steps.emplace_back(flight(k));
        steps.emplace_back(Place::create({kOff, kOff}));
        // Back upright while off screen; otherwise a side seat's second card would leave the deck
        // already turned.
        steps.emplace_back(CallFunc::create([flying] { flying->setRotation(0); }));
    }
    steps.emplace_back(RemoveSelf::create());
    flying->runAction(make<Sequence>(std::move(steps)));

    if (deal.seat == 1 && deal.humanCards) {
        // Card k lands after k flights: card 4 shows at 0.6 s.
        for (int k = 1; k <= 13; ++k)
            deal.humanCards[k]->runAction(Sequence::create(
                {DelayTime::create(kCardFlight * static_cast<float>(k)), Show::create()}));
    }
    if (deal.last) {
        // Copied because the caller's `deal` may be gone when the deck lands, 1.95 s later.
        auto landed = deal.deckLanded;
        deal.deck->runAction(
            Sequence::create({DelayTime::create(kCardFlight * 12), dealtSound->clone(), flight(13),
                              CallFunc::create([landed] {
                                  if (landed) landed();
                              })}));
    }
}
