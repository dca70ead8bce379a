#pragma once
// Runs the actions of every node. Targets are kept (and retained) in the order they got their
// first action, so the order of events never depends on memory addresses.
//
// The time to the next action event is asked several times between two steps (by the frame
// loop and by hosts that step from event to event), so it is kept: each step gathers it from
// the actions it has just stepped, an action added later can only bring it forward, and
// anything else that can change it (an action stopped or removed, a target entering or leaving
// the running scene) makes the next question look at every action again.

#include <vector>

#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/core/ticks.h"

namespace engine {

class ActionManager {
  public:
    void add(Action* action, Node* target);
    void removeAllFrom(Node* target);
    void remove(Action* action);
    void removeByTag(int tag, Node* target);
    Action* getByTag(int tag, const Node* target) const;
    std::size_t countFor(const Node* target) const;

    // Advances the actions of running targets by dt ticks.
    void step(Ticks dt);
    // Ticks until the next end or callback among running targets' actions.
    Ticks untilNextEvent() const;
    std::size_t runningActionCount() const;
    void clear();
    // A target with actions entered or left the running scene.
    void targetRunningChanged() { forgetNextEvent(); }

  private:
    // Lets go of targets left without actions; does nothing unless some list became empty
    // since it last ran (emptied_), which most steps never see.
    void compact();
    void forgetNextEvent();
    Ticks scanNextEvent() const;
    std::vector<Ptr<Node>> targets_;
    bool emptied_ = false;
    // The copy of a target's actions that a step walks, kept between steps so stepping
    // allocates nothing (a step made from inside a step takes a fresh one).
    std::vector<Ptr<Action>> snapshot_;
    int depth_ = 0;  // steps under way, counting one started from inside another
    // untilNextEvent() while nextKnown_. A step sets it from what it stepped and from
    // addedInStep_, unless something changed meanwhile (nextSpoilt_).
    mutable Ticks next_ = kNever;
    mutable bool nextKnown_ = false;
    bool nextSpoilt_ = false;
    std::vector<Ptr<Action>> addedInStep_;
};

}  // namespace engine
