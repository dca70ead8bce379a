#include "engine/core/action_manager.h"

#include <algorithm>
#include <cassert>

namespace engine {

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) return;
    auto& list = target->actionList();
    bool known = std::any_of(targets_.begin(), targets_.end(),
                             [&](const Ptr<Node>& t) { return t.get() == target; });
    if (!known) targets_.emplace_back(target);
    // An action started again while it runs (here or inside another) moves its own events.
    const bool restarted = action->getTarget() && !action->isStopped() && !action->isDone();
    list.emplace_back(action);
    action->startWithTarget(target);
    if (restarted) {
        forgetNextEvent();
    } else if (depth_ > 0) {
        addedInStep_.emplace_back(action);
    } else if (nextKnown_ && target->isRunning() && !action->isDone()) {
        next_ = std::min(next_, action->untilNextEvent());
    }
}

void ActionManager::removeAllFrom(Node* target) {
    auto& list = target->actionList();
    // Stop first: an action in the middle of its step checks the flag when the callback returns.
    for (auto& a : list) a->stop();
    if (!list.empty()) {
        forgetNextEvent();
        emptied_ = true;
    }
    list.clear();
    if (depth_ == 0) compact();
}

void ActionManager::remove(Action* action) {
    if (!action || !action->getTarget()) return;
    auto& list = action->getTarget()->actionList();
    auto it = std::find(list.begin(), list.end(), action);
    if (it == list.end()) return;
    Ptr<Action> keep = *it;
    keep->stop();
    list.erase(it);
    emptied_ = emptied_ || list.empty();
    forgetNextEvent();
}

void ActionManager::removeByTag(int tag, Node* target) {
    auto& list = target->actionList();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->getTag() == tag) {
            Ptr<Action> keep = *it;
            keep->stop();
            list.erase(it);
            emptied_ = emptied_ || list.empty();
            forgetNextEvent();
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
    const bool nested = depth_ > 0;
    ++depth_;
    if (!nested) nextSpoilt_ = false;
    Ticks next = kNever;
    // Targets and actions added during this step start at its end: leave them for the next.
    std::size_t targetCount = targets_.size();
    std::vector<Ptr<Action>> snapshot;
    snapshot.swap(snapshot_);
    for (std::size_t i = 0; i < targetCount; ++i) {
        Ptr<Node> target = targets_[i];
        if (!target->isRunning()) continue;
        auto stepOne = [&](const Ptr<Action>& action) {
            if (action->isStopped() || action->isDone()) return;
            // Most steps end before an action's next moment: then it fires nothing and does
            // not finish in this step, and that moment only comes dt nearer. (A loop of
            // instant actions, which has none, fires at every step.)
            if (dt < action->nextNoted_ && action->nextNoted_ != kNever) {
                action->stepWithin(dt);
                action->nextNoted_ -= dt;
                next = std::min(next, action->nextNoted_);
                return;
            }
            action->step(dt);
            if (action->isStopped()) return;
            if (action->isDone()) {
                auto& list = target->actionList();
                auto it = std::find(list.begin(), list.end(), action);
                if (it != list.end()) {
                    list.erase(it);
                    emptied_ = emptied_ || list.empty();
                }
            } else {
                action->nextNoted_ = action->untilNextEvent();
                next = std::min(next, action->nextNoted_);
            }
        };
        // Copy: callbacks may add or remove actions of this very target. Most targets have
        // one action, held for its step as the copy would hold it.
        const auto& actions = target->actionList();
        if (actions.size() == 1) {
            Ptr<Action> only = actions.front();
            stepOne(only);
            continue;
        }
        snapshot.assign(actions.begin(), actions.end());
        for (auto& action : snapshot) stepOne(action);
        snapshot.clear();  // lets go of finished actions at once, as a fresh copy would
    }
    snapshot_.swap(snapshot);
    --depth_;
    if (nested) {
        // The outer step goes on with actions this one has moved: it must not trust its own,
        // and it compacts the targets once it is through them.
        nextSpoilt_ = true;
        nextKnown_ = false;
        return;
    }
    for (const auto& action : addedInStep_)
        if (!action->isStopped() && !action->isDone() && action->getTarget()->isRunning())
            next = std::min(next, action->untilNextEvent());
    addedInStep_.clear();
    next_ = next;
    nextKnown_ = !nextSpoilt_;
    compact();
}

Ticks ActionManager::untilNextEvent() const {
    if (!nextKnown_) {
        next_ = scanNextEvent();
        nextKnown_ = true;
    }
    assert(next_ == scanNextEvent());
    return next_;
}

Ticks ActionManager::scanNextEvent() const {
    Ticks next = kNever;
    for (const auto& target : targets_) {
        if (!target->isRunning()) continue;
        for (const auto& a : target->actionList())
            if (!a->isStopped() && !a->isDone()) next = std::min(next, a->untilNextEvent());
    }
    return next;
}

void ActionManager::forgetNextEvent() {
    nextKnown_ = false;
    if (depth_ > 0) nextSpoilt_ = true;
}

std::size_t ActionManager::runningActionCount() const {
    std::size_t n = 0;
    for (const auto& target : targets_) n += target->actionList().size();
    return n;
}

void ActionManager::compact() {
    if (!emptied_) return;
    emptied_ = false;
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const Ptr<Node>& t) { return t->actionList().empty(); }),
                   targets_.end());
}

void ActionManager::clear() {
    for (auto& t : targets_) t->actionList().clear();
    targets_.clear();
    emptied_ = false;
    addedInStep_.clear();
    forgetNextEvent();
}

}  // namespace engine
