#pragma once
// A player for journal tests: plays seat 1 through taps and the back key, deciding only from
// what the table shows (so a resumed game goes on exactly as the uninterrupted one), and moves
// time from event to event in whole microseconds.

#include <cstdint>
#include <string>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "game/game/play_area.h"
#include "hosts/headless/headless_game.h"

namespace journal_test {

struct Plan {
    std::uint64_t seed = 1;
    int mode = 1;
    bool watchRedeal = false;  // watch the re-deal video (granted) instead of cancelling
    int quitAfterTricks = 0;   // quit through the back key once this many tricks are played
    bool fast = false;         // the options panel's game speed Fast
};

inline PlayArea* RunningTable() {
    engine::Scene* s = engine::Director::shared().getRunningScene();
    if (!s) return nullptr;
    for (engine::Node* n : s->getChildren())
        if (auto* t = dynamic_cast<PlayArea*>(n)) return t;
    return nullptr;
}

inline std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// One frame that lands on the next due event (at most a second ahead).
inline void StepExact() {
    engine::Director& d = engine::Director::shared();
    const engine::Ticks t = std::min(d.ticksUntilNextEvent(), engine::kTicksPerSecond);
    d.advanceTicks(t < 1 ? 1 : t);
}

inline void Tap(engine::Vec2 p) {
    engine::Director::shared().touchDown(p);
    engine::Director::shared().touchUp(p);
}

// Acts when the table waits for the player; false when there is nothing to act on.
inline bool Act(headless::HeadlessGame& g, const Plan& plan) {
    PlayArea* t = RunningTable();
    if (!t) return false;
    const std::uint64_t h = Mix(
        plan.seed * 0x9E3779B97F4A7C15ull +
        static_cast<std::uint64_t>(t->State().HandCount * 64 + t->State().TurnCount * 8) +
        static_cast<std::uint64_t>(t->myCardCount()) * 4096 + (t->isRedealShown() ? 1u << 20 : 0));
    switch (t->WaitingFor()) {
        case PlayArea::Waiting::CardTap:
            if (plan.quitAfterTricks > 0 && t->State().HandCount >= plan.quitAfterTricks) {
                g.back();
                return true;
            }
            [[fallthrough]];
        case PlayArea::Waiting::HideTap:
        case PlayArea::Waiting::DeclareTap: {
            auto taps = t->LegalCardTaps();
            if (taps.empty()) return false;
            Tap(taps[h % taps.size()].second);
            return true;
        }
        case PlayArea::Waiting::OpenOrFuse:
            Tap(h % 2 ? t->OpenButtonPoint() : t->FuseButtonPoint());
            return true;
        case PlayArea::Waiting::RedealOffer:
            if (plan.watchRedeal) {
                Tap(t->RedealWatchPoint());
                g.host().grantPending = true;  // watched to the end
            } else {
                Tap(t->RedealCancelPoint());
            }
            return true;
        case PlayArea::Waiting::Message:
            Tap(t->MessageOkayPoint());
            return true;
        case PlayArea::Waiting::Quit:
            Tap(t->QuitYesPoint());
            return true;
        case PlayArea::Waiting::Nothing:
            return false;
    }
    return false;
}

// Acts if it can, then moves on to the next event.
inline void Step(headless::HeadlessGame& g, const Plan& plan) {
    Act(g, plan);
    StepExact();
}

inline void WaitExact(double seconds) {
    engine::Director& d = engine::Director::shared();
    const engine::Ticks end = d.now() + engine::toTicks(seconds);
    while (d.now() < end && d.Speed() > 0) {
        const engine::Ticks t =
            std::min({end - d.now(), d.ticksUntilNextEvent(), engine::kTicksPerSecond});
        d.advanceTicks(t < 1 ? 1 : t);
    }
}

// From the main screen through the mode selection to the table, by taps.
inline bool OpenTable(headless::HeadlessGame& g, int mode) {
    auto tapFile = [&g](const char* file) {
        engine::Node* n = g.findByFile(file);
        if (!n) return false;
        Tap(headless::HeadlessGame::screenCentre(n));
        return true;
    };
    if (!tapFile("MS_DSBtn1.png")) return false;
    WaitExact(1.0);
    if (!tapFile(mode == 1 ? "MS_ModeBtn1.png" : "MS_ModeBtn2.png")) return false;
    WaitExact(0.5);
    if (!tapFile("MS_LS_Play.png")) return false;
    WaitExact(0.001);
    return RunningTable() != nullptr;
}

}  // namespace journal_test
