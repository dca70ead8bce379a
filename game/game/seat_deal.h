#pragma once
// The deal of one seat's 13 cards, as the table and the tutorial both show it: a face-down card
// flies from the deck to the seat every 0.15 s (turning to lie sideways for the side seats); the
// human's cards appear as they land. The seat dealt last gets the deck itself as its 13th card,
// and `deckLanded` runs when it arrives.

#include <functional>

#include "engine/core/sprite.h"

struct SeatDeal {
    engine::Node* layer = nullptr;              // where the flying card is drawn
    int seat = 1;                               // 1 the human (fan), 2 left, 3 top, 4 right
    bool last = false;                          // the deck flies the 13th card
    engine::Vec2 deckPos;                       // where every card starts
    std::function<engine::Vec2(int k)> target;  // where card k (1..13) lands
    engine::Sprite* deck = nullptr;
    engine::Sprite* const* humanCards = nullptr;  // the fan's sprites by position, for seat 1
    std::function<void()> deckLanded;
};

inline constexpr float kCardFlight = 0.15f;  // one card from the deck to its seat

void AnimateSeatDeal(const SeatDeal& deal);
