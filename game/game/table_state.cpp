#include "game/game/table_state.h"

TableView TableState::view() {
    return TableView{
        .MODENO = MODENO,
        .PlayerCard = PlayerCard,
        .SJPlayerNo = SJPlayerNo,
        .SJCardNo = SJCardNo,
        .CurrentSign = CurrentSign,
        .TurnPlayerNo = TurnPlayerNo,
        .TurnCount = TurnCount,
        .VeskaThrown = VeskaThrown,
        .IsTrumpThrown = IsTrumpThrown,
        .AceThrown = AceThrown,
        .KingThrown = KingThrown,
        .QueenThrown = QueenThrown,
        .TrumpThrownSign = TrumpThrownSign,
        .ThrowCardSign = ThrowCardSign,
        .TurnCard = TurnCard,
        .HandCount = HandCount,
        .TeamVeska1 = TeamVeska1,
        .TeamVeska2 = TeamVeska2,
        .TotalVeska = TotalVeska,
        .MyCardCount = MyCardCount,
        .trumpRevealed = [this] { return TrumpRevealed; },
        .playedNumber =
            [this](int seat) { return seat >= 1 && seat <= 4 ? PlayedNumber[seat] : 0; },
        .teamHands = [this](int team) { return team == 1 || team == 2 ? TeamHands[team] : 0; },
    };
}
