#pragma once
// A self-contained table state with the same fields the table screen keeps, plus plain fields
// for what the screen keeps on nodes. Used by the tests and the headless tools.

#include "game/game/table_view.h"

struct TableState {
    int MODENO = 1;
    CardInfo PlayerCard[5][15] = {};
    int SJPlayerNo = 0;
    int SJCardNo = 0;
    int CurrentSign = 0;
    int TurnPlayerNo = 0;
    int TurnCount = 0;
    int VeskaThrown[5] = {};
    bool IsTrumpThrown = false;
    bool AceThrown[5] = {};
    bool KingThrown[5] = {};
    bool QueenThrown[5] = {};
    int TrumpThrownSign[5] = {};
    int ThrowCardSign[5] = {};
    CardInfo TurnCard[5] = {};
    int HandCount = 0;
    int TeamVeska1 = 0;
    int TeamVeska2 = 0;
    int TotalVeska = 0;
    int MyCardCount = 13;

    // Node-kept state of the screen.
    bool TrumpRevealed = false;
    int PlayedNumber[5] = {};
    int TeamHands[3] = {};

    // A view bound to this state (valid while the state lives and is not moved).
    TableView view();
};
