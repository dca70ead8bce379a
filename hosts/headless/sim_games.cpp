// One simulated game: the real table screen, time stepped from event to event (or in fixed
// frames), and a bot in seat 1 that acts only through taps, as a player would. Each game runs
// on a HeadlessGame of its own, so games may run side by side on one thread or on several.

#include "hosts/headless/sim_games.h"

#include <cstring>
#include <set>
#include <type_traits>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/game/play_area.h"
#include "game/screens/navigation.h"
#include "hosts/headless/headless_game.h"

namespace headless {

using namespace engine;

namespace {

PlayArea* RunningTable() {
    Scene* s = Director::shared().getRunningScene();
    if (!s) return nullptr;
    for (Node* n : s->getChildren())
        if (auto* t = dynamic_cast<PlayArea*>(n)) return t;
    return nullptr;
}

// Whether the table is still the running screen (RunningTable() == table, asked at every step:
// a scene holds one table).
bool TableRunning(const PlayArea* table) {
    Scene* s = Director::shared().getRunningScene();
    return s && table->getParent() == s;
}

// Compared byte for byte: three ints, no padding.
static_assert(std::is_trivially_copyable_v<CardInfo> && sizeof(CardInfo) == 3 * sizeof(int));

// Most steps move no card at all: then there is nothing to look at card by card.
bool SameCards(const SimGame::Hands& before, const PlayArea& t) {
    return std::memcmp(before.cards, t.State().PlayerCard, sizeof before.cards) == 0;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}

}  // namespace

SimGame::SimGame(const GameOptions& options)
    : options_(options), game_(/*recordHostCalls=*/false), bot_(options.seed ^ 0x5eed0f5ea71ull) {
    game_.host().online = true;
    game_.host().videoReady = false;  // every re-deal offer is cancelled
    game_.setSeed(options.seed);

    // The store stays in memory: no file, nothing to sync.
    SettingsStore& store = SettingsStore::shared();
    store.clear();
    store.setInt(key::TOTALCOINS, 2000);
    store.setDouble(key::BETAMOUNT, 500.0);
    store.setString(key::PLAYERNAME, "Guest");
    store.setInt(key::PLAYERAVTARNO, 1);
    store.setInt(key::EFFECTFLAG, 1);
    MODENO = options.mode;

    Director& d = Director::shared();
    d.runWithScene(CreateTableScene());
    d.advance(0);
    table_ = RunningTable();
    if (table_) {
        table_->retain();  // the result popup is pushed over it; keep reading it afterwards
    } else {
        done_ = true;
    }
}

SimGame::~SimGame() {
    game_.makeCurrent();
    if (table_) table_->release();
}

bool SimGame::step() {
    if (done_) return false;
    game_.makeCurrent();
    auto pick = [this](std::size_t n) { return static_cast<std::size_t>(bot_() % n); };
    // The hands before this step's time moves are as the last step left them unless the bot
    // taps now: most steps move no card, and then before_ still holds them.
    auto tap = [this](Vec2 p) {
        game_.tap(p);
        beforeKnown_ = false;
    };
    switch (resultAt_ < 0 ? table_->WaitingFor() : PlayArea::Waiting::Nothing) {
        case PlayArea::Waiting::CardTap:
        case PlayArea::Waiting::HideTap:
        case PlayArea::Waiting::DeclareTap: {
            // Where to tap is worked out for the card picked only.
            const auto cards = table_->LegalCards();
            if (!cards.empty()) tap(table_->CardTapPoint(cards[pick(cards.size())]));
            break;
        }
        case PlayArea::Waiting::OpenOrFuse:
            tap(pick(2) ? table_->OpenButtonPoint() : table_->FuseButtonPoint());
            break;
        case PlayArea::Waiting::RedealOffer:
            tap(table_->RedealCancelPoint());
            break;
        case PlayArea::Waiting::Message:
            tap(table_->MessageOkayPoint());
            break;
        case PlayArea::Waiting::Quit:
            tap(table_->QuitNoPoint());
            break;
        case PlayArea::Waiting::Nothing:
            break;
    }
    if (!beforeKnown_) {
        std::memcpy(before_.cards, table_->State().PlayerCard, sizeof before_.cards);
        beforeKnown_ = true;
    }
    before_.turnCount = table_->State().TurnCount;
    before_.currentSign = table_->State().CurrentSign;
    const Hands& before = before_;
    double frame = options_.frame;
    elapsed_ += frame > 0 ? (game_.wait(frame, frame), frame) : game_.stepToNextEvent(1.0);
    if (options_.afterStep) options_.afterStep();

    // Cards that left a hand in this step: a play must follow suit when it can.
    if (!SameCards(before, *table_)) {
        for (int seat = 1; seat <= 4; ++seat) {
            for (int p = 1; p <= 13; ++p) {
                const CardInfo& was = before.cards[seat][p];
                const CardInfo& now = table_->State().PlayerCard[seat][p];
                if (was.Status != 0 || now.Status != 1) continue;
                bool leading = before.turnCount <= 1;
                if (!leading && now.Sign != before.currentSign) {
                    for (int q = 1; q <= 13; ++q)
                        if (q != p && before.cards[seat][q].Status == 0 &&
                            before.cards[seat][q].Sign == before.currentSign) {
                            ++out_.illegalPlays;
                            break;
                        }
                }
                print_ = Mix(Mix(Mix(print_, static_cast<std::uint64_t>(seat)),
                                 static_cast<std::uint64_t>(now.Number)),
                             static_cast<std::uint64_t>(now.Sign));
            }
        }
        beforeKnown_ = false;  // the next step starts from these hands
    }
    if (resultAt_ < 0 && !TableRunning(table_)) resultAt_ = elapsed_;
    if (elapsed_ >= options_.timeLimit ||
        (resultAt_ >= 0 && elapsed_ - resultAt_ >= options_.resultSeconds))
        finish();
    return !done_;
}

void SimGame::finish() {
    done_ = true;
    std::set<int> distinct;
    for (int seat = 1; seat <= 4; ++seat)
        for (int p = 1; p <= 13; ++p) {
            const CardInfo& c = table_->State().PlayerCard[seat][p];
            if (c.Number >= 1 && c.Number <= 13 && c.Sign >= 1 && c.Sign <= 4)
                distinct.insert(c.Sign * 100 + c.Number);
        }
    out_.duplicateCards = 52 - static_cast<int>(distinct.size());
    out_.tricks = table_->State().HandCount;
    out_.gameSeconds = toSeconds(Director::shared().now());
    if (RunningTable() != table_ && (RESULT == 1 || RESULT == 2)) {
        out_.winner = RESULT;
        out_.hands1 = HANDS_1;
        out_.hands2 = HANDS_2;
        for (int s = 1; s <= 4; ++s) {
            out_.tens1 += VESKA_1[static_cast<std::size_t>(s)];
            out_.tens2 += VESKA_2[static_cast<std::size_t>(s)];
        }
    }
    out_.fingerprint = Mix(print_, static_cast<std::uint64_t>(out_.winner));
}

GameOutcome PlayOneGame(const GameOptions& options) {
    SimGame game(options);
    while (game.step()) {
    }
    return game.outcome();
}

}  // namespace headless
