#pragma once
// One-shot callbacks under a key, and per-frame updates. Timers that fall due inside one step
// fire in order of their due time (ties in the order they were scheduled). A target that is not
// in the running scene is paused: its timers wait and keep their remaining time.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ticks.h"

namespace engine {

class Node;

class Scheduler {
  public:
    void scheduleOnce(Node* target, std::function<void(float)> fn, Ticks delay,
                      const std::string& key, Ticks now);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAllFor(Node* target);

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // Calls update(dt) on every running target that asked for it, in the order they asked.
    void runUpdates(float dt);
    // Fires every timer of a running target due at or before `now`, earliest first.
    void fireDue(Ticks now);
    // Ticks from `now` until the next timer of a running target is due (kNever when none).
    Ticks untilNextTimer(Ticks now) const;

    // Timers of targets that left the running scene keep their remaining time.
    void pauseTarget(Node* target, Ticks now);
    void resumeTarget(Node* target, Ticks now);

    std::size_t timerCount() const;
    void clear();

  private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        Ticks due;
        Ticks delay;
        std::uint64_t seq;
        bool paused = false;
        Ticks remaining = 0;
        bool cancelled = false;
    };
    struct Update {
        Node* target;
        bool removed = false;
    };
    void purge();

    std::vector<Timer> timers_;
    std::vector<Update> updates_;
    std::uint64_t nextSeq_ = 0;
    int firing_ = 0;
    bool leftovers_ = false;  // some timer is cancelled or some update removed, not yet purged
};

}  // namespace engine
