/*
 * Implements the scene tree: child ownership, drawing order, transforms, and the life cycle that
 * ties a node to the director's scheduler, actions and events. A parent retains a child on adding
 * it and releases it on detaching. onEnter and onExit carry the running state down the tree and
 * resume or pause timers, while cleanup() drops timers, actions and listeners from the whole
 * subtree. Children are sorted lazily, and both visit() and the event dispatcher read that order.
 * Listener counts per subtree let the dispatcher skip branches and keep its cached order when
 * nothing that takes input has moved.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>

#include "engine/context/internal/services.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Numbering per context: a game's node ids do not depend on what else runs in the process.
struct NodeNumbers {
    std::uint64_t nextId = 1;
    std::uint64_t nextArrival = 1;
};
NodeNumbers& numbers() {
    return detail::currentService<NodeNumbers>(detail::Service::Nodes);
}
std::uint64_t nextNodeId() {
    return numbers().nextId++;
}
std::uint64_t nextArrival() {
    return numbers().nextArrival++;
}

// The children as they were when a walk over them began (entering, leaving, cleaning up may
// add or remove some). Most nodes have a few: those stay on the stack, with no allocation.
class ChildrenAsTheyWere {
  public:
    explicit ChildrenAsTheyWere(const std::vector<Node*>& children) : size_(children.size()) {
        // Up to 16 children are copied into the array; 17 or more go to the vector.
        if (size_ <= kOnStack) {
            std::copy(children.begin(), children.end(), onStack_.begin());
        } else {
            onHeap_ = children;
        }
    }
    Node* const* begin() const { return size_ <= kOnStack ? onStack_.data() : onHeap_.data(); }
    Node* const* end() const { return begin() + size_; }

  private:
    static constexpr std::size_t kOnStack = 16;
    std::size_t size_;
    // Left uninitialised: just the first size_ entries are written, and end() stops there.
    std::array<Node*, kOnStack> onStack_;
    std::vector<Node*> onHeap_;
};
}  // namespace

Node::Node() : id_(nextNodeId()) {}

Node::~Node() {
    for (Node* child : children_) {
        // A child retained elsewhere outlives this node, so it must not point back to it.
        child->parent_ = nullptr;
        child->release();
    }
    auto& d = Director::shared();
    d.scheduler().unscheduleAllFor(this);
    // Listeners hold their node as a raw pointer and must go before its memory does.
    d.events().removeListenersFor(this);
}

// --- Children -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    // A null child, the node itself or a child that already has a parent is ignored without an
    // error; to move a child, remove it from its old parent first.
    if (!child || child->parent_ || child == this) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->parent_ || child == this) return;
    // Set after the check, so a refused child keeps its old tag.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZ_ = z;
    // A fresh number puts the child after siblings of equal z, so it is drawn over them.
    child->arrival_ = nextArrival();
    children_.push_back(child);
    sortedValid_ = false;
    listenersMoved(child, +1);
    // Comes last, because onEnter may run code that reads the parent or the order, or removes the
    // child again.
    if (running_) child->onEnter();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    sortedValid_ = false;
    detachChild(child, cleanup);
}

// The order matters. cleanup() lowers the listener counts up through parent_, so the link must
// still stand. With 2 listeners, cleanup takes 2 off the ancestors and listenersMoved then finds
// 0; without cleanup, listenersMoved takes off the 2 itself. release() comes last, as it may
// destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    listenersMoved(child, -1);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren(bool cleanup) {
    // Taken out first, so callbacks during exit and cleanup see an empty list; a child they add
    // goes into the new list and stays.
    auto children = std::move(children_);
    children_.clear();
    sortedValid_ = false;
    for (Node* child : children) detachChild(child, cleanup);
}

// Looks at direct children only; where a tag occurs twice, the child added first wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZOrder;
    // Even an unchanged z moves the child over its equals: with A then B at z 0, reorderChild(A,
    // 0) draws A after B.
    child->arrival_ = nextArrival();
    sortedValid_ = false;
    // 0 leaves the counts as they are and just marks the dispatcher's order stale.
    listenersMoved(child, 0);
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        // Without a parent the value is just stored; addChild(child) without a z uses it later.
        localZ_ = z;
    }
}

const std::vector<Node*>& Node::sortedChildren() const {
    if (!sortedValid_) {
        sorted_ = children_;
        // Arrival numbers do not repeat among siblings, so there are no ties and the unstable
        // std::sort still gives one fixed order.
        std::sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
            return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
        });
        sortedValid_ = true;
    }
    return sorted_;
}

void Node::countListeners(int delta) {
    eventListenerCount += delta;
    // A listener on a grandchild raises the subtree count of the grandchild, its parent and the
    // root by 1, but eventListenerCount on the grandchild alone.
    for (Node* n = this; n; n = n->parent_) n->listenersInSubtree_ += delta;
}

void Node::listenersMoved(const Node* child, int joined) {
    const int count = child->listenersInSubtree_;
    if (count == 0) return;  // nothing that takes input moved: the dispatcher's order stands
    // joined is +1 for adding, -1 for removing and 0 for reordering. The walk starts at the
    // parent, since the child's own count has not changed.
    for (Node* n = this; n; n = n->parent_) n->listenersInSubtree_ += joined * count;
    Director::shared().events().listenerOrderChanged();
}

Scene* Node::getScene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost ancestor is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(n);
}

// --- Transforms -------------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    const Size size = getContentSize();
    Vec2 anchorPx{anchor_.x * size.width, anchor_.y * size.height};
    // With the anchor ignored, position_ names the unturned, unscaled lower left corner: size 100
    // by 50, anchor (0.5, 0.5) and position (10, 10) give origin (60, 35), and tx, ty come back to
    // (10, 10). Rotation and scale still pivot on the anchor.
    Vec2 origin = ignoreAnchor_ ? position_ + anchorPx : position_;
    // Clockwise on screen with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
    double rad = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    float cs = static_cast<float>(std::cos(rad));
    float sn = static_cast<float>(std::sin(rad));
    Affine m;
    m.a = cs * scaleX_;
    m.b = -sn * scaleX_;
    m.c = sn * scaleY_;
    m.d = cs * scaleY_;
    // Chosen so that the anchor point lands on origin: width 100, anchor 0.5, scale 2 and x 200
    // give tx = 200 - 100 = 100, so the node spans 100 to 300.
    m.tx = origin.x - (m.a * anchorPx.x + m.c * anchorPx.y);
    m.ty = origin.y - (m.b * anchorPx.x + m.d * anchorPx.y);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // The parent goes on the left because the child's transform must apply first.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Rect Node::getBoundingBox() const {
    const Size size = getContentSize();
    // The box is in the parent's coordinates and covers this node's content size, not its
    // children.
    return nodeToParentTransform().applyToRect({0, 0, size.width, size.height});
}

bool Node::isShown() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- Actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    Director::shared().actions().add(action, this);
    return action;
}
void Node::stopAllActions() {
    Director::shared().actions().removeAllFrom(this);
}
void Node::stopAction(Action* action) {
    Director::shared().actions().remove(action);
}
void Node::stopActionByTag(int tag) {
    Director::shared().actions().removeByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::shared().actions().getByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return actions_.size();
}

// --- Scheduling -------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    Director::shared().scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    Director::shared().scheduler().unscheduleUpdate(this);
}
bool Node::isUpdateScheduled() const {
    return Director::shared().scheduler().isUpdateScheduled(this);
}
void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    auto& d = Director::shared();
    d.scheduler().scheduleOnce(this, std::move(callback), toTicks(delay), key, d.now());
}
void Node::unschedule(const std::string& key) {
    Director::shared().scheduler().unschedule(this, key);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::shared().scheduler().isScheduled(this, key);
}
void Node::unscheduleAllCallbacks() {
    Director::shared().scheduler().unscheduleAllFor(this);
}

// --- Life cycle -------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so a child added during it is entered by insertChild; the running_ test
    // below keeps a child a callback has already entered from entering twice.
    running_ = true;
    auto& d = Director::shared();
    d.scheduler().resumeTarget(this, d.now());
    if (!actions_.empty()) d.actions().targetRunningChanged();
    const ChildrenAsTheyWere children(children_);
    for (Node* c : children)
        if (!c->running_) c->onEnter();
}

void Node::onExit() {
    // Lowered first, so a child added while the node is leaving is not entered.
    running_ = false;
    auto& d = Director::shared();
    d.scheduler().pauseTarget(this, d.now());
    if (!actions_.empty()) d.actions().targetRunningChanged();
    const ChildrenAsTheyWere children(children_);
    for (Node* c : children)
        if (c->running_) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    auto& d = Director::shared();
    d.scheduler().unscheduleAllFor(this);
    d.events().removeListenersFor(this);
    const ChildrenAsTheyWere children(children_);
    for (Node* c : children) c->cleanup();
}

// --- Drawing ----------------------------------------------------------------------------------

void Node::visit(RenderQueue& queue, const Affine& parentWorld) {
    // A hidden node hides its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    Affine world = parentWorld * nodeToParentTransform();
    visitChildren(queue, world, true);
    draw(queue, world);
    visitChildren(queue, world, false);
}

void Node::visitChildren(RenderQueue& queue, const Affine& world, bool below) {
    if (children_.empty()) return;
    for (Node* c : sortedChildren()) {
        // A child at z 0 is drawn over its parent. collectTopFirst splits at the same z < 0, and
        // the two must change together, or touches would no longer follow what is on top.
        bool isBelow = c->localZ_ < 0;
        if (isBelow == below) c->visit(queue, world);
    }
}

}  // namespace engine
