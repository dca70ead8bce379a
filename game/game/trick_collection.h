#pragma once
// What the table and the tutorial show alike at the end of a trick: the four played cards
// gathered to the winner team's hands panel, the panel's sounds, and the pictures of the tens
// won ("VeskaWonText%d.png", then "VeskabandText.png" when a team holds all four). Also the
// hands labels on the two hands panels.

#include "engine/core/sprite.h"
#include "engine/ui/label.h"

struct TrickCollection {
    engine::Node* layer = nullptr;                 // where the ten pictures show
    engine::Sprite* const* playedCards = nullptr;  // by seat 1..4
    engine::Sprite* const* handsPanels = nullptr;  // team 1 at 0, team 2 at 1
    int team = 1;                                  // the team that won the trick
    int tens = 0;                                  // tens in the trick
    bool veskaband = false;                        // a team now holds all four tens
};

void CollectTrick(const TrickCollection& trick);

// The "0" labels of hands won, bold black, with their count 0 in their tags.
void BuildHandsLabels(engine::Sprite* const* handsPanels, engine::Label** handsLabels);
