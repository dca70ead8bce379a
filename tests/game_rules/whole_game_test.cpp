// Whole games on the game state alone, in both trump modes: seats 2..4 by the computer rules,
// seat 1 by a player that plays a random legal card, hides a random card and picks open or fuse
// at random. Every move goes through rules::Step, which must accept each of them; every game
// must be decided within thirteen tricks, with the tens and hands adding up.

#include <gtest/gtest.h>

#include <vector>

#include "engine/random/random.h"
#include "game/rules/game_state.h"
#include "game/rules/legality.h"
#include "game/rules/rules_cards.h"

namespace {

struct Outcome {
    int winner = 0;
    int tricks = 0;
    int refused = 0;  // moves the step did not accept
    int opensOfLastCard = 0;
};

int randomLegalCard(const GameState& s, int seat, rules::Move::Kind kind, engine::Random& rng) {
    std::vector<int> legal;
    for (int i = 1; i <= 13; ++i)
        if (rules::IsLegalMove(s, {kind, seat, i, 0})) legal.push_back(i);
    if (legal.empty()) return 0;
    return legal[rng.uniformInt(0, static_cast<int>(legal.size()) - 1)];
}

// The human's turn as the table offers it: the popup, the declaring tap, or a card.
rules::StepEvents humanTurn(GameState& s, engine::Random& rng, Outcome& out) {
    using rules::Move;
    bool declare = false;
    switch (rules::HumanTurnStart(s.view())) {
        case rules::HumanTurn::OpenHiddenLastCard:
            ++out.opensOfLastCard;
            if (!rules::Step(s, Move::open(1)).applied) ++out.refused;
            return rules::Step(s, Move::play(1, s.SJCardNo));
        case rules::HumanTurn::OpenOrFuse: {
            const Move choice = rng.uniformInt(1, 2) == 1 ? Move::open(1) : Move::fuse(1);
            if (!rules::Step(s, choice).applied) ++out.refused;
            break;
        }
        case rules::HumanTurn::Declare:
            declare = true;
            break;
        case rules::HumanTurn::Play:
            break;
    }
    const Move::Kind kind = declare ? Move::Declare : Move::Play;
    return rules::Step(s, {kind, 1, randomLegalCard(s, 1, kind, rng), 0});
}

Outcome playGame(int mode, std::uint64_t seed) {
    Outcome out;
    GameState s;
    engine::Random rng(seed);
    rules::StartGame(s, mode, rng);
    if (mode == 1 && s.SJPlayerNo == 1 &&
        !rules::Step(s, rules::Move::hide(1, rng.uniformInt(1, 13))).applied)
        ++out.refused;

    for (int cards = 0; cards < 52 && s.Winner == 0; ++cards) {
        const int seat = s.TurnPlayerNo;
        const bool lastHidden = rules::HiddenCardIsLastCard(s.view(), seat);
        const rules::StepEvents e =
            seat == 1 ? humanTurn(s, rng, out) : rules::PlayComputerTurn(s, rng);
        if (seat != 1 && lastHidden) ++out.opensOfLastCard;
        if (!e.applied) {
            ++out.refused;
            return out;
        }
        if (e.trickEnded) ++out.tricks;
    }
    out.winner = s.Winner;
    EXPECT_EQ(s.TeamVeska1 + s.TeamVeska2, s.TotalVeska);
    EXPECT_EQ(s.TeamHands[1] + s.TeamHands[2], s.HandCount);
    return out;
}

}  // namespace

TEST(WholeGame, EveryGameEndsThroughTheStepInBothModes) {
    for (int mode : {1, 2}) {
        int wins[3] = {};
        for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
            const Outcome o = playGame(mode, seed);
            ASSERT_EQ(o.refused, 0) << "mode " << mode << " seed " << seed;
            ASSERT_NE(o.winner, 0) << "mode " << mode << " seed " << seed;
            ASSERT_LE(o.tricks, 13);
            ++wins[o.winner];
        }
        EXPECT_GT(wins[1], 0);
        EXPECT_GT(wins[2], 0);
    }
}

TEST(WholeGame, HiddenCardLeftToTheLastTrickIsOpenedAndPlayed) {
    // With the human throwing fuses at random, some games keep the hidden card to the last
    // trick; those must still finish with the card opened and played.
    int lastCardOpens = 0;
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        const Outcome o = playGame(1, seed);
        ASSERT_EQ(o.refused, 0) << seed;
        lastCardOpens += o.opensOfLastCard;
    }
    EXPECT_GT(lastCardOpens, 0) << "no game reached the hidden last card; the mend is untested";
}
