#pragma once
// Runs the actions of every node. Targets are kept (and retained) in the order they got their
// first action, so the order of events never depends on memory addresses.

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

  private:
    void compact();
    std::vector<Ptr<Node>> targets_;
    // The copy of a target's actions that a step walks, kept between steps so stepping
    // allocates nothing (a step made from inside a step takes a fresh one).
    std::vector<Ptr<Action>> snapshot_;
    bool stepping_ = false;
};

}  // namespace engine
