#include "engine/core/events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Nodes in the order they are drawn: children below (z < 0), the node, then the rest.
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    auto children = node->sortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectDrawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectDrawOrder(children[i], out);
}
}  // namespace

// Calls `handler` of each listener still registered, keeping its node alive for the call;
// listeners removed meanwhile are skipped and purged afterwards.
template <class L, class Handler, class... Args>
void EventDispatcher::deliver(const std::vector<L*>& targets, Handler L::*handler, Args&... args) {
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
    node->eventListenerCount++;
    auto* raw = l.get();
    listeners_.push_back(std::move(l));
    return raw;
}

KeyboardListener* EventDispatcher::addKeyboardListener(Node* node) {
    auto l = std::make_unique<KeyboardListener>();
    l->node_ = node;
    l->order_ = nextOrder_++;
    node->eventListenerCount++;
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
        if (l->node_) l->node_->eventListenerCount--;
        l->node_ = nullptr;
    }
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
    node->eventListenerCount = 0;
    purge();
}

template <class L>
std::vector<L*> EventDispatcher::orderedFor(Scene* scene) {
    std::vector<L*> result;
    if (!scene) return result;
    std::unordered_map<Node*, std::vector<L*>> byNode;
    for (auto& l : listeners_) {
        if (l->removed_ || !l->node_ || !l->enabled_) continue;
        if (auto* typed = dynamic_cast<L*>(l.get())) byNode[l->node_].push_back(typed);
    }
    if (byNode.empty()) return result;
    std::vector<Node*> order;
    collectDrawOrder(scene, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto found = byNode.find(*it);
        if (found == byNode.end() || !(*it)->isRunning()) continue;
        for (L* l : found->second) result.push_back(l);
    }
    return result;
}

void EventDispatcher::touchDown(Scene* scene, Vec2 p) {
    if (touchActive_) touchCancel();
    touch_ = Touch{0, p, p, p};
    touchActive_ = true;
    claimed_.clear();
    ++dispatching_;
    for (TouchListener* l : orderedFor<TouchListener>(scene)) {
        if (l->removed_ || !l->onTouchBegan) continue;
        Ptr<Node> keep(l->node_);
        if (l->onTouchBegan(touch_)) {
            if (!l->removed_) claimed_.push_back(l);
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
    deliver(std::vector<TouchListener*>(claimed_), &TouchListener::onTouchMoved, touch_);
}

void EventDispatcher::touchUp(Vec2 p) {
    if (!touchActive_) return;
    touch_.previous = touch_.location;
    touch_.location = p;
    touchActive_ = false;
    std::vector<TouchListener*> claimed = std::move(claimed_);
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
    deliver(orderedFor<KeyboardListener>(scene), &KeyboardListener::onKeyPressed, key);
}

void EventDispatcher::keyReleased(Scene* scene, KeyCode key) {
    deliver(orderedFor<KeyboardListener>(scene), &KeyboardListener::onKeyReleased, key);
}

void EventDispatcher::dispatchCustom(const std::string& name,
                                     const std::optional<std::string>& payload) {
    ++dispatching_;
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
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const auto& l) { return l->removed_; }),
                     listeners_.end());
}

void EventDispatcher::clear() {
    for (auto& l : listeners_)
        if (l->node_ && !l->removed_) l->node_->eventListenerCount--;
    listeners_.clear();
    claimed_.clear();
    touchActive_ = false;
}

}  // namespace engine
