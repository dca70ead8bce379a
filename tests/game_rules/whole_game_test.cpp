// Whole games on the rules alone, in both trump modes: seats 2..4 by the computer rules,
// seat 1 by a player that taps a random legal card, hides a random card and picks open or fuse
// at random. Every card played must be in hand and follow suit when the seat can, and every
// game must be decided within thirteen tricks.

#include <gtest/gtest.h>

#include <vector>

#include "engine/random/random.h"
#include "game/game/computer_player.h"
#include "game/game/deal_rules.h"
#include "game/game/legality.h"
#include "game/game/rules_cards.h"
#include "game/game/table_state.h"
#include "game/game/trick_rules.h"
#include "game/game/trump_rules.h"

namespace {

struct Outcome {
    int winner = 0;
    int tricks = 0;
    int faults = 0;  // cards out of hand, suits not followed, positions of 0
    int opensOfLastCard = 0;
};

int randomLegalCard(const TableView& v, engine::Random& rng) {
    std::vector<int> legal;
    for (int i = 1; i <= 13; ++i)
        if (rules::IsLegalHumanPlay(v, i)) legal.push_back(i);
    if (legal.empty()) return 0;
    return legal[rng.uniformInt(0, static_cast<int>(legal.size()) - 1)];
}

Outcome playGame(int mode, std::uint64_t seed) {
    Outcome out;
    TableState st;
    st.MODENO = mode;
    const TableView v = st.view();
    engine::Random rng(seed);
    rules::SirJokerHider(v, rng);
    rules::DistributeCards(v, rng);
    if (mode == 1 && st.SJPlayerNo == 1) rules::HideCard(v, rng.uniformInt(1, 13));
    st.TurnPlayerNo = st.SJPlayerNo;
    st.TurnCount = 1;

    while (out.tricks < 13) {
        for (int k = 0; k < 4; ++k) {
            const int S = st.TurnPlayerNo;
            int pos = 0;
            bool declare = false;
            bool opened = false;
            if (S == 1) {
                switch (rules::HumanTurnStart(v)) {
                    case rules::HumanTurn::OpenHiddenLastCard:
                        ++out.opensOfLastCard;
                        opened = true;
                        break;
                    case rules::HumanTurn::OpenOrFuse:
                        opened = rng.uniformInt(1, 2) == 1;
                        break;
                    case rules::HumanTurn::Declare:
                        declare = true;
                        break;
                    case rules::HumanTurn::Play:
                        break;
                }
                if (opened) {
                    rules::OpenHiddenCard(v);
                    st.TrumpRevealed = true;
                }
                if (declare) {
                    pos = randomLegalCard(v, rng);  // void: every card in hand is legal
                    rules::DeclareTrump(v, 1, pos);
                } else {
                    pos = randomLegalCard(v, rng);
                }
            } else {
                const rules::ComputerMove m = rules::DecideComputerTurn(v, rng);
                pos = m.position;
                if (m.action == rules::ComputerMove::Open) {
                    if (rules::HiddenCardIsLastCard(v, S)) ++out.opensOfLastCard;
                    rules::OpenHiddenCard(v);
                    st.TrumpRevealed = true;
                    opened = true;
                } else if (m.action == rules::ComputerMove::Declare) {
                    rules::DeclareTrump(v, S, m.sjCardNo);
                    declare = true;
                }
            }
            // The card must be in hand and follow the suit led when the seat holds it.
            const bool lead = st.TurnCount == 1;
            if (pos < 1 || pos > 13 || st.PlayerCard[S][pos].Status != 0 ||
                (!lead && rules::SignCardAvailChk(v, st.CurrentSign, S) &&
                 st.PlayerCard[S][pos].Sign != st.CurrentSign)) {
                ++out.faults;
                return out;
            }
            rules::ThrowCard(v, S, pos);
            st.PlayedNumber[S] = st.PlayerCard[S][pos].Number;
            if (declare) {
                st.TrumpRevealed = true;
                rules::MarkDeclaredTrumpThrown(v);
            } else if (S == 1 || !lead) {
                rules::SetTrumpThrown(v, S, st.PlayerCard[S][pos].Sign, st.TrumpRevealed);
            }
            if (k < 3) rules::PassTurn(v);
        }
        const int winner = rules::TrickWinner(v);
        const rules::TrickRecord r = rules::RecordTrick(v, winner);
        rules::HandOver(v, winner);
        st.TeamHands[r.team] += 1;
        ++out.tricks;
        out.winner = rules::CheckGameEnd(v);
        if (out.winner != 0) return out;
    }
    return out;
}

}  // namespace

TEST(WholeGame, EveryGameEndsWithLegalPlaysInBothModes) {
    for (int mode : {1, 2}) {
        int wins[3] = {};
        for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
            const Outcome o = playGame(mode, seed);
            ASSERT_EQ(o.faults, 0) << "mode " << mode << " seed " << seed;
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
        ASSERT_EQ(o.faults, 0) << seed;
        lastCardOpens += o.opensOfLastCard;
    }
    EXPECT_GT(lastCardOpens, 0) << "no game reached the hidden last card; the mend is untested";
}
