// The search levels: candidates, deals sampled from the seat's knowledge, play-outs by the fixed
// rules, and the exact search of the last tricks.

#include "game/rules/levels.h"

#include <algorithm>
#include <array>
#include <vector>

#include "game/rules/rules_cards.h"

namespace rules {

namespace {

// One choice at a decision: a Play or Declare alone, or an Open or Fuse followed by the card.
struct Candidate {
    Move first;
    Move card;
    bool twoSteps = false;
};

bool apply(GameState& g, const Candidate& c) {
    if (!Step(g, c.first).applied) return false;
    return !c.twoSteps || Step(g, c.card).applied;
}

// Every choice of the seat to move.
void candidates(const GameState& s, std::vector<Candidate>& out) {
    out.clear();
    const int seat = s.TurnPlayerNo;
    for (Move::Kind pre : {Move::Open, Move::Fuse}) {
        const Move first{pre, seat, 0, 0};
        if (!IsLegalMove(s, first)) continue;
        GameState after = s;
        Step(after, first);
        for (int i = 1; i <= 13; ++i)
            if (IsLegalMove(after, Move::play(seat, i)))
                out.push_back({first, Move::play(seat, i), true});
    }
    if (!out.empty()) return;
    for (int i = 1; i <= 13; ++i) {
        if (IsLegalMove(s, Move::declare(seat, i)))
            out.push_back({Move::declare(seat, i), {}, false});
        if (IsLegalMove(s, Move::play(seat, i))) out.push_back({Move::play(seat, i), {}, false});
    }
}

// Two cards of one suit are alike for the play when neither is a ten and every card of that
// suit ranked between them is already played or in the seat's own hand: keep the lower one.
bool alikeLowerHeld(const GameState& s, int seat, int position) {
    const CardInfo& c = s.PlayerCard[seat][position];
    if (c.Number == 10) return false;
    const auto rank = [](int n) { return n == 1 ? 14 : n; };
    const auto gone = [&](int number) {  // played, or in the seat's hand
        for (int x = 1; x <= 4; ++x)
            for (int p = 1; p <= 13; ++p) {
                const CardInfo& o = s.PlayerCard[x][p];
                if (o.Sign != c.Sign || o.Number != number) continue;
                const bool hidden = s.MODENO == 1 && !s.TrumpRevealed && x == s.SJPlayerNo &&
                                    p == s.SJCardNo && x != seat;
                return !hidden && (x == seat || o.Status == 1);
            }
        return true;
    };
    for (int r = rank(c.Number) - 1; r >= 2; --r) {
        const int number = r == 14 ? 1 : r;
        if (number == 10 || !gone(number)) return false;
        for (int p = 1; p <= 13; ++p) {
            const CardInfo& o = s.PlayerCard[seat][p];
            if (p != position && o.Status == 0 && o.Sign == c.Sign && o.Number == number)
                return true;
        }
    }
    return false;
}

void dropAlike(const GameState& s, std::vector<Candidate>& out) {
    std::vector<Candidate> kept;
    for (const Candidate& c : out) {
        const Move& card = c.twoSteps ? c.card : c.first;
        if (!alikeLowerHeld(s, card.seat, card.position)) kept.push_back(c);
    }
    if (!kept.empty()) out.swap(kept);
}

ComputerMove answerOf(const GameState& s, const Candidate& c) {
    if (c.twoSteps)
        return {c.first.kind == Move::Open ? ComputerMove::Open : ComputerMove::Fuse,
                c.card.position, 0, 0};
    if (c.first.kind == Move::Declare) {
        const int suit = s.PlayerCard[c.first.seat][c.first.position].Sign;
        return {ComputerMove::Declare, c.first.position, suit, c.first.position};
    }
    return {ComputerMove::Play, c.first.position, 0, 0};
}

// The outcome for `team`: the game won, then tens, then hands.
int score(const GameState& g, int team) {
    const int tens = team == 1 ? g.TeamVeska1 : g.TeamVeska2;
    return (g.Winner == team ? 10000 : 0) + tens * 100 + g.TeamHands[team];
}

int cardsLeft(const GameState& g) {
    int n = 0;
    for (int seat = 1; seat <= 4; ++seat) n += CardsInHand(const_cast<GameState&>(g).view(), seat);
    return n;
}

int playOut(GameState& g, int team, engine::Random& rng) {
    for (int guard = 0; g.Winner == 0 && guard < 60; ++guard)
        if (!PlayComputerTurn(g, rng).applied) break;
    return score(g, team);
}

// Alpha-beta over the remaining moves of a fully known deal.
int exact(const GameState& g, int team, int alpha, int beta) {
    if (g.Winner != 0) return score(g, team);
    std::vector<Candidate> moves;
    candidates(g, moves);
    if (moves.empty()) return score(g, team);
    const bool ours = TeamOf(g.TurnPlayerNo) == team;
    int best = ours ? -1 : 1 << 30;
    for (const Candidate& m : moves) {
        GameState next = g;
        if (!apply(next, m)) continue;
        const int v = exact(next, team, alpha, beta);
        if (ours) {
            best = std::max(best, v);
            alpha = std::max(alpha, v);
        } else {
            best = std::min(best, v);
            beta = std::min(beta, v);
        }
        if (alpha >= beta) break;
    }
    return best;
}

struct Card {
    int number, suit;
};

}  // namespace

LevelSearch SearchOf(Level level) {
    switch (level) {
        case Level::Hard:
            return {40, 8, 12, 3};
        case Level::Expert:
            return {200, 8, 40, 3};
        case Level::Normal:
            break;
    }
    return {};
}

const char* LevelName(Level level) {
    switch (level) {
        case Level::Hard:
            return "hard";
        case Level::Expert:
            return "expert";
        case Level::Normal:
            break;
    }
    return "normal";
}

bool ParseLevel(const std::string& name, Level& level) {
    for (Level l : {Level::Normal, Level::Hard, Level::Expert})
        if (name == LevelName(l)) {
            level = l;
            return true;
        }
    return false;
}

Level LevelFromSetting(int value) {
    return value == 1 ? Level::Hard : value == 2 ? Level::Expert : Level::Normal;
}

GameState SampleDeal(const GameState& s, int seat, engine::Random& rng) {
    GameState g = s;
    const bool hiddenUnknown = s.MODENO == 1 && !s.TrumpRevealed && s.SJCardNo >= 1 &&
                               s.SJCardNo <= 13 && s.SJPlayerNo != seat && s.SJPlayerNo >= 1;
    // The other seats' slots still to fill: their cards in hand (the opened hidden card, seen
    // by all, stays where it is), and the hidden card.
    std::array<std::vector<int>, 5> slots;
    std::vector<Card> unseen;
    for (int x = 1; x <= 4; ++x) {
        if (x == seat) continue;
        for (int p = 1; p <= 13; ++p) {
            const CardInfo& c = s.PlayerCard[x][p];
            if (c.Number == 0 || c.Status != 0) continue;
            const bool openedHidden =
                s.MODENO == 1 && s.TrumpRevealed && x == s.SJPlayerNo && p == s.SJCardNo;
            if (openedHidden) continue;
            slots[x].push_back(p);
            unseen.push_back({c.Number, c.Sign});
        }
    }
    if (hiddenUnknown) {
        const CardInfo& h = s.PlayerCard[s.SJPlayerNo][s.SJCardNo];
        unseen.push_back({h.Number, h.Sign});
    }
    // Only the set of unseen cards is known, not where each one is.
    std::sort(unseen.begin(), unseen.end(), [](Card a, Card b) {
        return a.suit != b.suit ? a.suit < b.suit : a.number < b.number;
    });

    if (hiddenUnknown) {
        const int k = rng.uniformInt(0, static_cast<int>(unseen.size()) - 1);
        const Card h = unseen[static_cast<std::size_t>(k)];
        unseen.erase(unseen.begin() + k);
        g.PlayerCard[s.SJPlayerNo][s.SJCardNo] = {1, h.number, h.suit};
    }
    // Cards whose suit fewer seats can hold go first; each goes to a seat that can hold it,
    // drawn in proportion to the room left.
    const auto eligible = [&](int x, int suit) { return !s.Void[x][suit]; };
    std::stable_sort(unseen.begin(), unseen.end(), [&](Card a, Card b) {
        int na = 0, nb = 0;
        for (int x = 1; x <= 4; ++x) {
            if (x == seat) continue;
            na += eligible(x, a.suit) ? 1 : 0;
            nb += eligible(x, b.suit) ? 1 : 0;
        }
        return na < nb;
    });
    std::array<std::vector<Card>, 5> dealt;
    for (int attempt = 0; attempt < 25; ++attempt) {
        const bool strict = attempt < 24;  // the last attempt ignores the voids
        for (auto& d : dealt) d.clear();
        bool ok = true;
        for (const Card c : unseen) {
            int room = 0;
            int roomOf[5] = {};
            for (int x = 1; x <= 4; ++x) {
                if (x == seat || (strict && !eligible(x, c.suit))) continue;
                roomOf[x] = static_cast<int>(slots[x].size() - dealt[x].size());
                room += roomOf[x];
            }
            if (room == 0) {
                ok = false;
                break;
            }
            int r = rng.uniformInt(1, room);
            for (int x = 1; x <= 4; ++x) {
                if (r <= roomOf[x]) {
                    dealt[x].push_back(c);
                    break;
                }
                r -= roomOf[x];
            }
        }
        if (ok) break;
    }
    for (int x = 1; x <= 4; ++x)
        for (std::size_t k = 0; k < slots[x].size() && k < dealt[x].size(); ++k)
            g.PlayerCard[x][slots[x][k]] = {0, dealt[x][k].number, dealt[x][k].suit};
    return g;
}

namespace {

// The mean outcome of each candidate over the level's samples, for the team of `seat`.
std::size_t bestCandidate(const GameState& s, int seat, const std::vector<Candidate>& choices,
                          const LevelSearch& search, engine::Random& rng) {
    // The search's own engine, seeded from the game's once per decision.
    const int a = rng.uniformInt(0, 0x7fffffff), b = rng.uniformInt(0, 0x7fffffff);
    engine::Random own((static_cast<std::uint64_t>(a) << 31) ^ static_cast<std::uint64_t>(b));

    const int team = TeamOf(seat);
    const bool exactNow = cardsLeft(s) <= search.exactCards;
    std::vector<long long> total(choices.size(), 0);
    std::vector<bool> alive(choices.size(), true);
    engine::Random playRng(0);
    for (int k = 0; k < search.samples; ++k) {
        if (k == search.firstRound && search.kept > 0 &&
            choices.size() > static_cast<std::size_t>(search.kept)) {
            std::vector<std::size_t> order(choices.size());
            for (std::size_t c = 0; c < order.size(); ++c) order[c] = c;
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t x, std::size_t y) { return total[x] > total[y]; });
            for (std::size_t r = static_cast<std::size_t>(search.kept); r < order.size(); ++r)
                alive[order[r]] = false;
        }
        const GameState sample = SampleDeal(s, seat, own);
        // Every candidate is played out with the same random draws on a sample.
        const std::uint64_t playSeed = static_cast<std::uint64_t>(own.uniformInt(0, 0x7fffffff));
        for (std::size_t c = 0; c < choices.size(); ++c) {
            if (!alive[c]) continue;
            GameState g = sample;
            if (!apply(g, choices[c])) continue;
            if (exactNow) {
                total[c] += exact(g, team, -1, 1 << 30);
            } else {
                playRng.seed(playSeed);
                total[c] += playOut(g, team, playRng);
            }
        }
    }
    std::size_t best = 0;
    while (!alive[best]) ++best;
    for (std::size_t c = best + 1; c < choices.size(); ++c)
        if (alive[c] && total[c] > total[best]) best = c;
    return best;
}

}  // namespace

void ChooseHiddenCard(GameState& s, Level level, engine::Random& rng) {
    const LevelSearch search = SearchOf(level);
    const int hider = s.SJPlayerNo;
    if (search.samples == 0 || s.MODENO != 1 || hider < 1 || hider > 4 || s.HandCount != 0 ||
        s.TurnCount > 1)
        return;
    for (int p = 1; p <= 13; ++p)
        if (s.PlayerCard[hider][p].Number != 0 && s.PlayerCard[hider][p].Status == 1)
            if (p != s.SJCardNo) return;  // a card is played already
    if (s.SJCardNo >= 1 && s.SJCardNo <= 13) s.PlayerCard[hider][s.SJCardNo].Status = 0;
    s.SJCardNo = 0;
    std::vector<Candidate> choices;
    for (int p = 1; p <= 13; ++p)
        if (IsLegalMove(s, Move::hide(hider, p)))
            choices.push_back({Move::hide(hider, p), {}, false});
    if (choices.empty()) return;
    // The table hides before the leader's first turn is set: the play-outs start from it.
    GameState start = s;
    start.TurnPlayerNo = hider;
    start.TurnCount = 1;
    Step(s, choices[bestCandidate(start, hider, choices, search, rng)].first);
}

ComputerMove DecideAtLevel(GameState& s, Level level, engine::Random& rng) {
    const LevelSearch search = SearchOf(level);
    if (search.samples == 0) return DecideComputerTurn(s.view(), rng);

    const int seat = s.TurnPlayerNo;
    std::vector<Candidate> choices;
    candidates(s, choices);
    dropAlike(s, choices);
    if (choices.empty()) return DecideComputerTurn(s.view(), rng);
    if (choices.size() == 1) return answerOf(s, choices.front());

    return answerOf(s, choices[bestCandidate(s, seat, choices, search, rng)]);
}

}  // namespace rules
