#pragma once
// The scene graph's node: position, anchor, size, scale, rotation, opacity, visibility, tag,
// z-order, children; its actions, timers and per-frame update.
//
// Coordinates are design units with the origin at the bottom left. Rotation is in degrees,
// clockwise positive as seen on screen. Opacity applies to the node itself, not its children.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/render_queue.h"

namespace engine {

class Action;
class Scene;

class Node : public Ref {
  public:
    Node();
    ~Node() override;

    static Node* create() { return make<Node>(); }

    // --- Placement -----------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Fraction of the content size that sits at the position (0.5, 0.5 = centre).
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }

    virtual void setContentSize(Size s) {
        contentSize_ = s;
        sizePending_ = false;
    }
    Size getContentSize() const {
        if (sizePending_) settleContentSize();
        return contentSize_;
    }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // Layers and scenes place their bottom-left corner at the position but scale and rotate
    // about their anchor (the middle).
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // --- Children --------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    // Removes this node from its parent; cleanup stops its actions, timers and listeners.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getParent() const { return parent_; }
    // Children in insertion order (drawing sorts them by z-order, ties in arrival order).
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Sets the child's z-order and makes it the last among equals, as re-inserting does.
    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Children sorted for drawing: z-order, ties in order of (re)insertion. Kept sorted between
    // changes; the list stays valid until this node's children change.
    const std::vector<Node*>& sortedChildren() const;
    Scene* getScene();

    // --- Transforms ------------------------------------------------------------------------
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;

    // --- Actions ---------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- Scheduling ------------------------------------------------------------------------
    // update(dt) every frame while the node is in the running scene.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt) { (void)dt; }
    // A one-shot callback after `delay` seconds, under a key (same key again = rescheduled).
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- Life cycle ------------------------------------------------------------------------
    // A node is running while it is part of a scene the director shows: only then do its
    // actions, timers, update and listeners run.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, timers and listeners of this node and all its descendants.
    virtual void cleanup();

    // --- Drawing ---------------------------------------------------------------------------
    virtual void visit(RenderQueue& queue, const Affine& parentWorld);
    // Draws the node's own content (children are drawn by visit).
    virtual void draw(RenderQueue& queue, const Affine& world) {
        (void)queue;
        (void)world;
    }

    // --- Introspection (the headless driver's dump) ---------------------------------------
    virtual const char* typeName() const { return "Node"; }
    virtual std::string describeFile() const { return {}; }
    virtual std::string describeText() const { return {}; }
    std::uint64_t id() const { return id_; }
    // True when this node and every ancestor are visible.
    bool isShown() const;

  protected:
    // Visits of subclasses that wrap their children (clipping) use these.
    void visitChildren(RenderQueue& queue, const Affine& world, bool below);

    // A node that measures itself only when its size is needed (a label lays its text out when
    // it is drawn or asked its size) marks its size pending; the first read then asks
    // settleContentSize() for it, which answers through settledContentSize(). Setting a size
    // takes its place, as it would have replaced a size measured at once.
    void contentSizePending() { sizePending_ = true; }
    virtual void settleContentSize() const {}
    void settledContentSize(Size s) const {
        contentSize_ = s;
        sizePending_ = false;
    }

  private:
    // Engine bookkeeping, kept by the engine alone: the node's running actions (the action
    // manager's list for it) and how many listeners the event dispatcher holds for it and for
    // the whole subtree under it. The dispatcher keeps its order of listeners until a subtree
    // holding some is added, removed or reordered.
    friend class ActionManager;
    friend class EventDispatcher;
    std::vector<Ptr<Action>>& actionList() { return actions_; }
    void countListeners(int delta);
    // The child's subtree joined (+1) or left (-1) this node, or changed its place among the
    // siblings (0): its listeners go with it.
    void listenersMoved(const Node* child, int joined);
    int eventListenerCount = 0;
    int listenersInSubtree_ = 0;

    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_{};
    Vec2 anchor_{0, 0};
    mutable Size contentSize_{};
    mutable bool sizePending_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    std::uint8_t opacity_ = 255;
    Color3B color_{};
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    int tag_ = -1;
    int localZ_ = 0;
    std::uint64_t arrival_ = 0;  // order among siblings of equal z
    std::uint64_t id_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    mutable std::vector<Node*> sorted_;  // children_ in drawing order, when sortedValid_
    mutable bool sortedValid_ = true;
    std::vector<Ptr<Action>> actions_;
};

}  // namespace engine
