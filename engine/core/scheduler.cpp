/*
 * Keeps one-shot timers and per-frame updates in two flat lists searched by target. Callbacks may
 * schedule or unschedule while a list is being walked, so removal only marks an entry, and purge
 * erases the marked ones once no run is in progress. Entries hold plain pointers that do not
 * retain the target, so they must be dropped before the node is freed; a target is retained only
 * while its callback runs.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

void Scheduler::scheduleOnce(Node* target, std::function<void(float)> fn, Ticks delay,
                             const std::string& key, Ticks now) {
    unschedule(target, key);
    Timer t{target, key, std::move(fn), now + delay, delay, nextSeq_++};
    if (!target->isRunning()) {
        // The full delay is set aside until resumeTarget computes a new due time, so time spent
        // outside the running scene does not count.
        t.paused = true;
        t.remaining = delay;
    }
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (!t.cancelled && t.target == target && t.key == key) t.cancelled = leftovers_ = true;
    purge();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.cancelled && t.target == target && t.key == key;
    });
}

void Scheduler::unscheduleAllFor(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.cancelled = leftovers_ = true;
    for (auto& u : updates_)
        if (u.target == target) u.removed = leftovers_ = true;
    purge();
}

void Scheduler::scheduleUpdate(Node* target) {
    // An entry marked removed does not count, so a target that unschedules and reschedules itself
    // during its update gets a fresh entry, first called next frame.
    if (isUpdateScheduled(target)) return;
    updates_.push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : updates_)
        if (u.target == target) u.removed = leftovers_ = true;
    purge();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const Update& u) { return !u.removed && u.target == target; });
}

void Scheduler::runUpdates(float dt) {
    ++firing_;
    std::size_t count = updates_.size();  // targets added now start next frame
    // Walks by index because an update may append to the list and move its storage; purge is held
    // off meanwhile, so positions stay put.
    for (std::size_t i = 0; i < count; ++i) {
        if (updates_[i].removed) continue;
        Node* target = updates_[i].target;
        if (!target->isRunning()) continue;
        Ptr<Node> keep(target);
        target->update(dt);
    }
    --firing_;
    purge();
}

void Scheduler::fireDue(Ticks now) {
    ++firing_;
    // Searches afresh after each callback, since it may have added, cancelled or paused timers.
    // One it adds that is already due fires in this same call.
    for (;;) {
        // The earliest due timer; ties go to the one scheduled first.
        Timer* best = nullptr;
        for (auto& t : timers_) {
            if (t.cancelled || t.paused || t.due > now) continue;
            if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
        }
        if (!best) break;
        // Marked before the call, so the callback sees its key as free and can schedule it again.
        // The function is moved out and the target retained because a new timer may reallocate the
        // list and leave best dangling.
        best->cancelled = leftovers_ = true;
        auto fn = std::move(best->fn);
        float delay = static_cast<float>(toSeconds(best->delay));
        Ptr<Node> keep(best->target);
        if (fn) fn(delay);
    }
    --firing_;
    purge();
}

Ticks Scheduler::untilNextTimer(Ticks now) const {
    Ticks next = kNever;
    for (const auto& t : timers_)
        if (!t.cancelled && !t.paused) next = std::min(next, std::max<Ticks>(0, t.due - now));
    return next;
}

void Scheduler::pauseTarget(Node* target, Ticks now) {
    for (auto& t : timers_) {
        if (t.target != target || t.cancelled || t.paused) continue;
        t.paused = true;
        // Due at 100 and paused at 40 leaves 60; resumed at 500, the timer is due at 560. An
        // overdue one keeps 0 and is due at once on resuming.
        t.remaining = std::max<Ticks>(0, t.due - now);
    }
}

void Scheduler::resumeTarget(Node* target, Ticks now) {
    for (auto& t : timers_) {
        if (t.target != target || t.cancelled || !t.paused) continue;
        t.paused = false;
        t.due = now + t.remaining;
    }
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.cancelled; }));
}

void Scheduler::purge() {
    // The counter covers nested runs: only the outermost one, on ending, lets entries be erased.
    if (firing_ > 0 || !leftovers_) return;
    leftovers_ = false;
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
        timers_.end());
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.removed; }),
        updates_.end());
}

void Scheduler::clear() {
    timers_.clear();
    updates_.clear();
}

}  // namespace engine
