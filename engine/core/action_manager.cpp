#include "engine/core/action_manager.h"

#include <algorithm>

namespace engine {

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) return;
    auto& list = target->actionList();
    bool known = std::any_of(targets_.begin(), targets_.end(),
                             [&](const Ptr<Node>& t) { return t.get() == target; });
    if (!known) targets_.emplace_back(target);
    list.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllFrom(Node* target) {
    auto& list = target->actionList();
    // Stop first: an action in the middle of its step checks the flag when the callback returns.
    for (auto& a : list) a->stop();
    list.clear();
    if (!stepping_) compact();
}

void ActionManager::remove(Action* action) {
    if (!action || !action->getTarget()) return;
    auto& list = action->getTarget()->actionList();
    auto it = std::find(list.begin(), list.end(), action);
    if (it == list.end()) return;
    Ptr<Action> keep = *it;
    keep->stop();
    list.erase(it);
}

void ActionManager::removeByTag(int tag, Node* target) {
    auto& list = target->actionList();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->getTag() == tag) {
            Ptr<Action> keep = *it;
            keep->stop();
            list.erase(it);
            return;
        }
    }
}

Action* ActionManager::getByTag(int tag, const Node* target) const {
    auto& list = const_cast<Node*>(target)->actionList();
    for (auto& a : list)
        if (a->getTag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::countFor(const Node* target) const {
    return const_cast<Node*>(target)->actionList().size();
}

void ActionManager::step(Ticks dt) {
    stepping_ = true;
    // Targets and actions added during this step start at its end: leave them for the next.
    std::size_t targetCount = targets_.size();
    std::vector<Ptr<Action>> snapshot;
    snapshot.swap(snapshot_);
    for (std::size_t i = 0; i < targetCount; ++i) {
        Ptr<Node> target = targets_[i];
        if (!target->isRunning()) continue;
        // Copy: callbacks may add or remove actions of this very target.
        const auto& actions = target->actionList();
        snapshot.assign(actions.begin(), actions.end());
        for (auto& action : snapshot) {
            if (action->isStopped() || action->isDone()) continue;
            action->step(dt);
            if (action->isDone() && !action->isStopped()) {
                auto& list = target->actionList();
                auto it = std::find(list.begin(), list.end(), action);
                if (it != list.end()) list.erase(it);
            }
        }
        snapshot.clear();  // lets go of finished actions at once, as a fresh copy would
    }
    snapshot_.swap(snapshot);
    stepping_ = false;
    compact();
}

Ticks ActionManager::untilNextEvent() const {
    Ticks next = kNever;
    for (const auto& target : targets_) {
        if (!target->isRunning()) continue;
        for (const auto& a : target->actionList())
            if (!a->isStopped() && !a->isDone()) next = std::min(next, a->untilNextEvent());
    }
    return next;
}

std::size_t ActionManager::runningActionCount() const {
    std::size_t n = 0;
    for (const auto& target : targets_) n += target->actionList().size();
    return n;
}

void ActionManager::compact() {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const Ptr<Node>& t) { return t->actionList().empty(); }),
                   targets_.end());
}

void ActionManager::clear() {
    for (auto& t : targets_) t->actionList().clear();
    targets_.clear();
}

}  // namespace engine
