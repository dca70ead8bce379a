// The end of a trick: the winner, the tens and hands credited, the collection of the four cards
// to the winner team's panel, and either the winner's next turn or the result of the game.

#include <cstdio>

#include "engine/core/action.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"
#include "game/rules/rules_cards.h"
#include "game/game/play_area.h"
#include "game/game/trick_collection.h"
#include "game/rules/game_state.h"
#include "game/screens/navigation.h"
#include "game/ui/sprite_helper.h"

using namespace engine;

// The fourth card has landed: the trick, already resolved on the game state, is shown.
void PlayArea::CheckResult(const rules::StepEvents& trick) {
    if (revealPending_) RevealTrump();
    {
        // The trick as played: its number, the leader, each seat's card and the winner.
        std::vector<std::string> words{std::to_string(game_.HandCount),
                                       std::to_string(rules::NextSeat(trick.move.seat))};
        for (int seat = 1; seat <= 4; ++seat)
            words.push_back(
                journal::CardText(PlayedCard[seat]->getTag(), game_.ThrowCardSign[seat]));
        words.push_back(std::to_string(trick.winner));
        GameJournal::Shared().Mark("trick", std::move(words));
    }
    ShowTrickWon(trick, 1.25f);
    const int tens = trick.record.tens;
    if (trick.gameWinner != 0) {
        ShowResult(trick.gameWinner, tens);
        return;
    }
    if (game_.HandCount <= 12) ScheduleTurn(trick.next, tens > 0 ? 2.0f : 1.5f);
}

void PlayArea::ShowResult(int winner, int tensInLastTrick) {
    char text[160];
    if (winner == 1) {
        ResultTitle->setTexture("PA_WLText1.png");
        std::snprintf(text, sizeof text, "Your team accuired \n \n  %d Veska and %d Hands.",
                      game_.TeamVeska1, HandsLabel[0]->getTag());
        RESULT = 1;
    } else {
        ResultTitle->setTexture("PA_WLText2.png");
        std::snprintf(text, sizeof text, "Opponent team accuired \n \n %d Veska and %d Hands.",
                      game_.TeamVeska2, HandsLabel[1]->getTag());
        RESULT = 2;
    }
    ResultText->setString(text);
    ResultWaiting = true;
    GameJournal::Shared().Mark("result", {std::to_string(RESULT)});
    for (int k = 1; k <= 4; ++k) {
        VESKA_1[k] = VeskaMark1[k]->getTag() == 1 ? 1 : 0;
        VESKA_2[k] = VeskaMark2[k]->getTag() == 1 ? 1 : 0;
    }
    HANDS_1 = HandsLabel[0]->getTag();
    HANDS_2 = HandsLabel[1]->getTag();
    PrepareResultScene();

    const bool band = game_.TeamVeska1 == 4 || game_.TeamVeska2 == 4;
    const bool ten = tensInLastTrick > 0;
    const float d = band ? (ten ? 4.5f : 3.0f) : (ten ? 2.5f : 1.5f);

    ResultText->runAction(Sequence::create({DelayTime::create(d), FadeIn::create(0.25f)}));
    const bool won = RESULT == 1;
    ResultTitle->runAction(Sequence::create(
        {DelayTime::create(d),
         CallFunc::create([this] { ResultDim->runAction(FadeIn::create(0.25f)); }),
         EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
         CallFunc::create([won] { PlaySound(won ? "Sucess_Snd.mp3" : "Failed_Snd.mp3"); }),
         DelayTime::create(4.0f), CallFunc::create([this] { PushResult(); })}));
}
