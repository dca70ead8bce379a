// The search levels: they never look at what their seat cannot see, their moves are always
// legal, and a hider at a search level hides a card of its own hand.

#include <gtest/gtest.h>

#include <vector>

#include "engine/random/random.h"
#include "game/rules/game_state.h"
#include "game/rules/levels.h"

namespace {

using rules::Level;

// Positions from whole games by the fixed rules, taken before every `every`-th card.
std::vector<GameState> positions(int mode, std::uint64_t seed, int every) {
    std::vector<GameState> out;
    engine::Random rng(seed);
    GameState s;
    rules::StartGame(s, mode, rng);
    // A mode 1 game can start with no card hidden yet; seat 1 then hides one before any card is
    // played.
    if (mode == 1 && s.SJCardNo == 0) rules::Step(s, rules::Move::hide(1, rng.uniformInt(1, 13)));
    for (int card = 0; s.Winner == 0 && card < 52; ++card) {
        // With every = 4 this keeps the states before cards 3, 7, 11 and so on, counted from 0.
        if (card % every == every - 1) out.push_back(s);
        if (!rules::PlayComputerTurn(s, rng).applied) break;
    }
    return out;
}

// The place of one card; hidden is set when the card there is the face-down trump.
struct Slot {
    int seat, position;
    bool hidden;
};

// The places of the cards `seat` cannot see: the other seats' cards in hand, and the hidden card
// unless the seat hid it or it is open.
std::vector<Slot> unseenSlots(const GameState& s, int seat) {
    std::vector<Slot> slots;
    const bool hidden = s.MODENO == 1 && !s.TrumpRevealed && s.SJCardNo != 0;
    for (int x = 1; x <= 4; ++x) {
        if (x == seat) continue;
        for (int p = 1; p <= 13; ++p) {
            const CardInfo& c = s.PlayerCard[x][p];
            const bool isHidden = hidden && x == s.SJPlayerNo && p == s.SJCardNo;
            const bool opened =
                s.MODENO == 1 && s.TrumpRevealed && x == s.SJPlayerNo && p == s.SJCardNo;
            // Status 0 is a card still in hand. The face-down trump has another Status though it
            // is just as unseen, so isHidden lets it in; without that the swaps would leave out
            // the very card a level must not peek at.
            if (c.Number != 0 && !opened && (c.Status == 0 || isHidden))
                slots.push_back({x, p, isHidden});
        }
    }
    return slots;
}

// Swaps two unseen cards where the seat could not tell: each lands in a hand that has shown
// no void in its suit (the hidden card is not in hand and takes any suit).
bool swapUnseen(GameState& s, const Slot& a, const Slot& b) {
    // This also refuses the same slot drawn twice.
    if (a.seat == b.seat) return false;
    CardInfo& ca = s.PlayerCard[a.seat][a.position];
    CardInfo& cb = s.PlayerCard[b.seat][b.position];
    if (!a.hidden && s.Void[a.seat][cb.Sign]) return false;
    if (!b.hidden && s.Void[b.seat][ca.Sign]) return false;
    // Only number and suit move; Status stays with the place, so a slot list taken before the
    // swaps still holds after them.
    std::swap(ca.Number, cb.Number);
    std::swap(ca.Sign, cb.Sign);
    return true;
}

bool sameMove(const rules::ComputerMove& a, const rules::ComputerMove& b) {
    return a.action == b.action && a.position == b.position && a.trumpSign == b.trumpSign &&
           a.sjCardNo == b.sjCardNo;
}

}  // namespace

// The seat's choice is taken once from the true position and again after the unseen cards have
// changed places. A level that used a card its seat cannot see could then choose differently and
// fail the comparison.
TEST(Levels, NeverCheatingSwappingUnseenCardsKeepsEveryDecision) {
    struct Case {
        int mode;
        std::uint64_t seed;
        Level level;
        int every;  // positions before every this many cards
    };
    const Case cases[] = {
        {1, 11, Level::Hard, 4}, {1, 12, Level::Hard, 5},   {2, 13, Level::Hard, 4},
        {2, 14, Level::Hard, 5}, {1, 15, Level::Expert, 9}, {2, 16, Level::Expert, 9},
    };
    int checked = 0;
    for (const Case& c : cases) {
        int index = 0;
        for (const GameState& position : positions(c.mode, c.seed, c.every)) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " seed " + std::to_string(c.seed) +
                         " position " + std::to_string(index++));
            const int seat = position.TurnPlayerNo;
            GameState s = position;
            // Both decisions start from a generator seeded with 99, so their random draws begin
            // alike and cannot by themselves explain a different move.
            engine::Random rng(99);
            const rules::ComputerMove decided = rules::DecideAtLevel(s, c.level, rng);
            GameState after = position;
            ASSERT_TRUE(rules::ApplyComputerMove(after, decided).applied);
            const std::vector<Slot> slots = unseenSlots(position, seat);
            // index has already been raised in the trace text, so the first position of seed 11
            // shuffles with 11 * 31 + 1 = 342.
            engine::Random shuffle(c.seed * 31 + static_cast<std::uint64_t>(index));
            for (int variant = 0; variant < 4 && slots.size() > 1; ++variant) {
                GameState swapped = position;
                for (int k = 0; k < 8; ++k) {
                    const int last = static_cast<int>(slots.size()) - 1;
                    // A refused swap is not drawn again, so a variant has at most eight. The order
                    // in which the two arguments are drawn does not matter, as swapUnseen treats
                    // both alike.
                    swapUnseen(swapped,
                               slots[static_cast<std::size_t>(shuffle.uniformInt(0, last))],
                               slots[static_cast<std::size_t>(shuffle.uniformInt(0, last))]);
                }
                engine::Random same(99);
                EXPECT_TRUE(sameMove(rules::DecideAtLevel(swapped, c.level, same), decided))
                    << "variant " << variant;
                ++checked;
            }
        }
    }
    // Fails a run that compares too little, for instance because the games broke off early. The
    // cases give at most 56 positions with four variants each, 224 comparisons.
    EXPECT_GT(checked, 100);
}

TEST(Levels, WholeGamesAtEveryLevelPlayOnlyLegalMoves) {
    for (int mode : {1, 2}) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            engine::Random rng(seed);
            GameState s;
            rules::StartGame(s, mode, rng);
            if (mode == 1 && s.SJCardNo == 0)
                rules::Step(s, rules::Move::hide(1, rng.uniformInt(1, 13)));
            // Indexed by seat, so entry 0 is not used: seats 1 and 3 play Hard, seats 2 and 4
            // Normal.
            const Level levels[5] = {Level::Normal, Level::Hard, Level::Normal, Level::Hard,
                                     Level::Normal};
            if (mode == 1 && s.SJPlayerNo != 1) {
                const int before = s.SJCardNo;
                rules::ChooseHiddenCard(s, Level::Hard, rng);
                ASSERT_GE(s.SJCardNo, 1);
                EXPECT_EQ(s.PlayerCard[s.SJPlayerNo][s.SJCardNo].Status, 1);
                // If the choice falls on another card, the one hidden before must go back to
                // Status 0, or it would no longer count as a card in hand.
                EXPECT_TRUE(s.SJCardNo == before || s.PlayerCard[s.SJPlayerNo][before].Status == 0);
            }
            for (int card = 0; s.Winner == 0 && card < 52; ++card) {
                const int seat = s.TurnPlayerNo;
                const rules::ComputerMove m = rules::DecideAtLevel(s, levels[seat], rng);
                const bool applied = rules::ApplyComputerMove(s, m).applied;
                ASSERT_TRUE(applied) << "mode " << mode << " seed " << seed << " card " << card;
            }
            // 52 cards are the whole deck, so a game still undecided after them fails here.
            EXPECT_NE(s.Winner, 0);
        }
    }
}

TEST(Levels, NamesAndSettingsValues) {
    struct Case {
        const char* name;
        int setting;
        Level level;
    };
    const Case cases[] = {
        {"normal", 0, Level::Normal}, {"hard", 1, Level::Hard}, {"expert", 2, Level::Expert}};
    for (const Case& c : cases) {
        Level parsed = Level::Normal;
        EXPECT_TRUE(rules::ParseLevel(c.name, parsed));
        EXPECT_EQ(parsed, c.level);
        EXPECT_STREQ(rules::LevelName(c.level), c.name);
        EXPECT_EQ(rules::LevelFromSetting(c.setting), c.level);
    }
    Level l = Level::Hard;
    // Names are matched with their case, so the capital letter is refused.
    EXPECT_FALSE(rules::ParseLevel("Expert", l));
    // A setting outside 0 to 2 falls back to Normal.
    EXPECT_EQ(rules::LevelFromSetting(7), Level::Normal);
    EXPECT_EQ(rules::LevelFromSetting(-1), Level::Normal);
}
