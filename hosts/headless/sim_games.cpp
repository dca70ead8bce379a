// One simulated game: the real table screen, time stepped from event to event (or in fixed
// frames), and a bot in seat 1 that acts only through taps, as a player would.

#include "hosts/headless/sim_games.h"

#include <random>
#include <set>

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

struct HandSnapshot {
    CardInfo cards[5][15];
    int turnCount, currentSign;
};

HandSnapshot Snapshot(const PlayArea& t) {
    HandSnapshot s{};
    for (int seat = 1; seat <= 4; ++seat)
        for (int p = 1; p <= 13; ++p) s.cards[seat][p] = t.State().PlayerCard[seat][p];
    s.turnCount = t.State().TurnCount;
    s.currentSign = t.State().CurrentSign;
    return s;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}

}  // namespace

GameOutcome PlayOneGame(const GameOptions& o) {
    GameOutcome out;
    HeadlessGame game;
    game.host().online = true;
    game.host().videoReady = false;  // every re-deal offer is cancelled
    game.setSeed(o.seed);

    // The store stays in memory: no file, nothing to sync between games.
    SettingsStore& store = SettingsStore::shared();
    store.clear();
    store.setInt(key::TOTALCOINS, 2000);
    store.setDouble(key::BETAMOUNT, 500.0);
    store.setString(key::PLAYERNAME, "Guest");
    store.setInt(key::PLAYERAVTARNO, 1);
    store.setInt(key::EFFECTFLAG, 1);
    MODENO = o.mode;

    std::mt19937_64 bot(o.seed ^ 0x5eed0f5ea71ull);
    auto pick = [&bot](std::size_t n) { return static_cast<std::size_t>(bot() % n); };

    Director& d = Director::shared();
    d.runWithScene(CreateTableScene());
    d.advance(0);
    PlayArea* table = RunningTable();
    if (!table) return out;
    table->retain();  // the result popup is pushed over it; keep reading it afterwards

    std::uint64_t print = 1469598103934665603ull;
    double elapsed = 0;
    while (elapsed < o.timeLimit && RunningTable() == table) {
        switch (table->WaitingFor()) {
            case PlayArea::Waiting::CardTap:
            case PlayArea::Waiting::HideTap:
            case PlayArea::Waiting::DeclareTap: {
                auto taps = table->LegalCardTaps();
                if (!taps.empty()) game.tap(taps[pick(taps.size())].second);
                break;
            }
            case PlayArea::Waiting::OpenOrFuse:
                game.tap(pick(2) ? table->OpenButtonPoint() : table->FuseButtonPoint());
                break;
            case PlayArea::Waiting::RedealOffer:
                game.tap(table->RedealCancelPoint());
                break;
            case PlayArea::Waiting::Message:
                game.tap(table->MessageOkayPoint());
                break;
            case PlayArea::Waiting::Quit:
                game.tap(table->QuitNoPoint());
                break;
            case PlayArea::Waiting::Nothing:
                break;
        }
        HandSnapshot before = Snapshot(*table);
        elapsed += o.frame > 0 ? (game.wait(o.frame, o.frame), o.frame) : game.stepToNextEvent(1.0);
        if (o.afterStep) o.afterStep();

        // Cards that left a hand in this step: a play must follow suit when it can.
        for (int seat = 1; seat <= 4; ++seat) {
            for (int p = 1; p <= 13; ++p) {
                const CardInfo& was = before.cards[seat][p];
                const CardInfo& now = table->State().PlayerCard[seat][p];
                if (was.Status != 0 || now.Status != 1) continue;
                bool leading = before.turnCount <= 1;
                if (!leading && now.Sign != before.currentSign) {
                    for (int q = 1; q <= 13; ++q)
                        if (q != p && before.cards[seat][q].Status == 0 &&
                            before.cards[seat][q].Sign == before.currentSign) {
                            ++out.illegalPlays;
                            break;
                        }
                }
                print = Mix(Mix(Mix(print, static_cast<std::uint64_t>(seat)),
                                static_cast<std::uint64_t>(now.Number)),
                            static_cast<std::uint64_t>(now.Sign));
            }
        }
    }

    std::set<int> distinct;
    for (int seat = 1; seat <= 4; ++seat)
        for (int p = 1; p <= 13; ++p) {
            const CardInfo& c = table->State().PlayerCard[seat][p];
            if (c.Number >= 1 && c.Number <= 13 && c.Sign >= 1 && c.Sign <= 4)
                distinct.insert(c.Sign * 100 + c.Number);
        }
    out.duplicateCards = 52 - static_cast<int>(distinct.size());
    out.tricks = table->State().HandCount;
    out.gameSeconds = toSeconds(d.now());
    if (RunningTable() != table && (RESULT == 1 || RESULT == 2)) {
        out.winner = RESULT;
        out.hands1 = HANDS_1;
        out.hands2 = HANDS_2;
        for (int s = 1; s <= 4; ++s) {
            out.tens1 += VESKA_1[static_cast<std::size_t>(s)];
            out.tens2 += VESKA_2[static_cast<std::size_t>(s)];
        }
    }
    out.fingerprint = Mix(print, static_cast<std::uint64_t>(out.winner));
    table->release();
    d.reset();
    return out;
}

}  // namespace headless
