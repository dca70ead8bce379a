/*
 * Keeps listeners of all kinds in one owning list and routes touches, keys and named events to
 * those that should hear them. Touch and key targets come from a cached order that is rebuilt on
 * the next down or key once something has marked it stale. A touch going down collects its
 * claimants, and later moves, the end or a cancel go to those alone. removeListener and
 * removeListenersFor mark a listener, and purge() frees it when no dispatch is running, so loops
 * holding raw pointers can skip it by its flag.
 */
#include "engine/core/events.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {


// Calls `handler` of each listener still registered, keeping its node alive for the call;
// listeners removed meanwhile are skipped and purged afterwards.
template <class L, class Handler, class... Args>
void EventDispatcher::deliver(const std::vector<L*>& targets, Handler L::*handler, Args&... args) {
    // A counter, not a flag, because a handler may dispatch again: purge() waits until the
    // outermost loop brings it back to 0.
    ++dispatching_;
    for (L* l : targets) {
        if (l->removed_ || !(l->*handler)) continue;
        Ptr<Node> keep(l->node_);
        (l->*handler)(args...);
    }
    --dispatching_;
    purge();
}

TouchListener* EventDispatcher::addTouchListener(Node* node) {
    auto l = std::make_unique<TouchListener>();
    l->node_ = node;
    l->order_ = nextOrder_++;
    node->countListeners(+1);
    // The cached lists lack the new listener, so the next touch down or key must rebuild them.
    orderValid_ = false;
    auto* raw = l.get();
    listeners_.push_back(std::move(l));
    return raw;
}

KeyboardListener* EventDispatcher::addKeyboardListener(Node* node) {
    auto l = std::make_unique<KeyboardListener>();
    l->node_ = node;
    l->order_ = nextOrder_++;
    node->countListeners(+1);
    orderValid_ = false;
    auto* raw = l.get();
    listeners_.push_back(std::move(l));
    return raw;
}

CustomListener* EventDispatcher::addCustomListener(
    const std::string& name, std::function<void(const std::optional<std::string>&)> fn) {
    auto l = std::make_unique<CustomListener>();
    l->eventName = name;
    l->onEvent = std::move(fn);
    l->order_ = nextOrder_++;
    auto* raw = l.get();
    listeners_.push_back(std::move(l));
    return raw;
}

void EventDispatcher::removeListener(EventListener* listener) {
    for (auto& l : listeners_) {
        if (l.get() != listener || l->removed_) continue;
        l->removed_ = true;
        if (l->node_) {
            l->node_->countListeners(-1);
            orderValid_ = false;
        }
        // Cleared after the count was lowered through it. Loops test removed_ before they touch
        // node_, so the null is not reached.
        l->node_ = nullptr;
    }
    // A touch in progress must not keep a pointer that purge() may free just below.
    claimed_.erase(std::remove(claimed_.begin(), claimed_.end(), listener), claimed_.end());
    purge();
}

void EventDispatcher::removeListenersFor(Node* node) {
    if (node->eventListenerCount == 0) return;
    for (auto& l : listeners_) {
        if (l->node_ != node || l->removed_) continue;
        l->removed_ = true;
        l->node_ = nullptr;
        claimed_.erase(std::remove(claimed_.begin(), claimed_.end(), l.get()), claimed_.end());
    }
    // The loop above marked listeners without counting, so the node's whole count comes off here
    // in one step: with 3 listeners, -3 goes to the node and its ancestors.
    node->countListeners(-node->eventListenerCount);
    orderValid_ = false;
    purge();
}

// Nodes holding listeners under `node`, topmost first: the reverse of the drawing order (the
// children below, z < 0, then the node, then the rest). Subtrees without listeners are skipped.
void EventDispatcher::collectTopFirst(Node* node, std::vector<Node*>& out) {
    const auto& children = node->sortedChildren();
    std::size_t below = 0;
    while (below < children.size() && children[below]->getLocalZOrder() < 0) ++below;
    // With children at z -1, 0 and 2 the result is 2, 0, the node itself, then -1.
    for (std::size_t i = children.size(); i > below; --i)
        if (children[i - 1]->listenersInSubtree_ > 0) collectTopFirst(children[i - 1], out);
    if (node->eventListenerCount > 0) out.push_back(node);
    for (std::size_t i = below; i > 0; --i)
        if (children[i - 1]->listenersInSubtree_ > 0) collectTopFirst(children[i - 1], out);
}

void EventDispatcher::refreshOrder(Scene* scene) {
    if (orderValid_ && orderScene_ == scene) return;
    touchOrder_.clear();
    keyOrder_.clear();
    std::vector<Node*> nodes;
    collectTopFirst(scene, nodes);
    for (Node* node : nodes) {
        int left = node->eventListenerCount;
        // listeners_ is in order of adding, so a node's own listeners keep that order; the scan
        // stops once the node's count is used up.
        for (auto it = listeners_.begin(); left > 0 && it != listeners_.end(); ++it) {
            EventListener* l = it->get();
            if (l->removed_ || l->node_ != node) continue;
            --left;
            if (auto* touch = dynamic_cast<TouchListener*>(l)) touchOrder_.push_back(touch);
            if (auto* keys = dynamic_cast<KeyboardListener*>(l)) keyOrder_.push_back(keys);
        }
    }
    orderScene_ = scene;
    orderValid_ = true;
}

template <class L>
std::vector<L*> EventDispatcher::orderedFor(Scene* scene) {
    std::vector<L*> result;
    if (!scene) return result;
    refreshOrder(scene);
    const std::vector<L*>* all = nullptr;
    if constexpr (std::is_same_v<L, TouchListener>) all = &touchOrder_;
    else all = &keyOrder_;
    // removed_ is tested first because a removed listener has a null node_. The result is a copy,
    // so handlers may make the cached order stale while a caller loops over it.
    for (L* l : *all)
        if (!l->removed_ && l->enabled_ && l->node_->isRunning()) result.push_back(l);
    return result;
}

void EventDispatcher::touchDown(Scene* scene, Vec2 p) {
    // A second down without an up cancels the first touch, so its claimants still hear how it
    // ended.
    if (touchActive_) touchCancel();
    touch_ = Touch{0, p, p, p};
    touchActive_ = true;
    claimed_.clear();
    ++dispatching_;
    for (TouchListener* l : orderedFor<TouchListener>(scene)) {
        if (l->removed_ || !l->onTouchBegan) continue;
        Ptr<Node> keep(l->node_);
        if (l->onTouchBegan(touch_)) {
            // The handler may have removed its own listener; claiming it then would keep a pointer
            // that purge() frees.
            if (!l->removed_) claimed_.push_back(l);
            // Swallowing counts only for a listener that took the touch; one that answered false
            // lets it pass on down.
            if (l->swallow_) break;
        }
    }
    --dispatching_;
    purge();
}

void EventDispatcher::touchMove(Vec2 p) {
    if (!touchActive_) return;
    touch_.previous = touch_.location;
    touch_.location = p;
    // Passes a copy, since a handler that removes a listener also edits claimed_.
    deliver(std::vector<TouchListener*>(claimed_), &TouchListener::onTouchMoved, touch_);
}

void EventDispatcher::touchUp(Vec2 p) {
    if (!touchActive_) return;
    touch_.previous = touch_.location;
    touch_.location = p;
    // Closed before the handlers run, so a touchDown made inside onTouchEnded starts afresh and
    // does not cancel this touch.
    touchActive_ = false;
    std::vector<TouchListener*> claimed = std::move(claimed_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    claimed_.clear();
    deliver(claimed, &TouchListener::onTouchEnded, touch_);
}

void EventDispatcher::touchCancel() {
    if (!touchActive_) return;
    touchActive_ = false;
    std::vector<TouchListener*> claimed = std::move(claimed_);
    claimed_.clear();
    deliver(claimed, &TouchListener::onTouchCancelled, touch_);
}

void EventDispatcher::keyPressed(Scene* scene, KeyCode key) {
    // Targets are picked before the first handler runs: a listener disabled by an earlier handler
    // still gets this key, a removed one does not.
    deliver(orderedFor<KeyboardListener>(scene), &KeyboardListener::onKeyPressed, key);
}

void EventDispatcher::keyReleased(Scene* scene, KeyCode key) {
    deliver(orderedFor<KeyboardListener>(scene), &KeyboardListener::onKeyReleased, key);
}

void EventDispatcher::dispatchCustom(const std::string& name,
                                     const std::optional<std::string>& payload) {
    ++dispatching_;
    // Collected first because a handler may add a listener, and growing listeners_ would break a
    // loop over it.
    std::vector<CustomListener*> targets;
    for (auto& l : listeners_) {
        auto* c = dynamic_cast<CustomListener*>(l.get());
        if (c && !c->removed_ && c->enabled_ && c->eventName == name) targets.push_back(c);
    }
    for (CustomListener* c : targets) {
        if (c->removed_ || !c->onEvent) continue;
        c->onEvent(payload);
    }
    --dispatching_;
    purge();
}

std::size_t EventDispatcher::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const auto& l) { return !l->removed_; }));
}

void EventDispatcher::purge() {
    if (dispatching_ > 0) return;
    // remove_if keeps the survivors in their order of adding, which refreshOrder relies on.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const auto& l) { return l->removed_; }),
                     listeners_.end());
}

void EventDispatcher::clear() {
    // The nodes may live on, so their counts and their ancestors' must drop with the listeners.
    for (auto& l : listeners_)
        if (l->node_ && !l->removed_) l->node_->countListeners(-1);
    listeners_.clear();
    touchOrder_.clear();
    keyOrder_.clear();
    orderValid_ = false;
    claimed_.clear();
    touchActive_ = false;
}

}  // namespace engine
