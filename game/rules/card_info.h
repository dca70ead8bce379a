#pragma once
// One card of the table. Number: 1 = ace (ranks above the king), 2..10 pip cards (10 is a
// Veska card), 11 jack, 12 queen, 13 king. Sign: the suit, 1..4. 0 means "no card" in both.

struct CardInfo {
    int Status = 0;  // 0 in its owner's hand; 1 played, or set aside as the hidden trump card
    int Number = 0;
    int Sign = 0;
};
