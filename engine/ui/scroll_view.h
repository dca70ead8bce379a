#pragma once
// A vertically scrolling view: an inner container, taller than the view, clipped to the
// view's rectangle and moved by dragging.
//
// The content goes into the inner container (addContentChild), in its coordinates: y = 0 is
// its bottom, its top row is what shows at 0 % (the start). Dragging past either end
// stretches with resistance when bounce is on and springs back over 0.2 s on release; a quick
// flick keeps gliding and slows down. A touch that travels more than the drag threshold
// becomes a scroll and the button it started on gets "canceled"; a touch that stays put is a
// tap for the button under it.

#include <deque>

#include "engine/core/events.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/core/ticks.h"

namespace engine {

class ScrollView : public Node {
  public:
    explicit ScrollView(Size viewSize = {});
    ~ScrollView() override;
    static ScrollView* create(Size viewSize = {}) { return make<ScrollView>(viewSize); }

    // The content size is the size of the view (the visible window onto the container).
    void setContentSize(Size viewSize) override;
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return container_.get(); }
    void addContentChild(Node* child);
    void addContentChild(Node* child, int localZOrder);
    void addContentChild(Node* child, int localZOrder, int tag);

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    // No bar is drawn unless it is switched on.
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // How far (design units) a finger must travel before a touch is a drag.
    void setDragThreshold(float units) { dragThreshold_ = units; }

    // 0 shows the container's top, 100 its bottom; no animation, any glide stops.
    void jumpToPercentVertical(float percent);
    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    // Where the view is, 0 (top) to 100 (bottom); outside while stretched past an end.
    float getScrolledPercentVertical() const;
    bool isDragging() const { return state_ == State::Dragging; }
    // Dragging, gliding or springing back.
    bool isScrolling() const { return state_ != State::Idle && state_ != State::Held; }

    // The view's rectangle on screen holds the point (and has an area).
    bool viewContainsWorldPoint(Vec2 world) const;

    // Touches handed on by the widgets inside (see ScrollTouchRelay).
    void relayBegan(Touch& touch);
    bool relayMoved(Touch& touch);
    void relayEnded(Touch& touch);
    void relayCancelled(Touch& touch);

    void onEnter() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(RenderQueue& queue, const Affine& parentWorld) override;
    const char* typeName() const override { return "ScrollView"; }

  private:
    enum class State { Idle, Held, Dragging, Gliding, Returning };

    // Container y that shows its top (0 %) and its bottom (100 %).
    float topOffset() const;
    float bottomOffset() const;
    float offset() const;
    void setOffset(float y);
    bool outOfBounds() const;
    float clampedOffset(float y) const;
    // The finger lifts after a drag: spring back, glide on or stop.
    void letGo();
    void startReturn();
    void registerListener();

    Ptr<ClippingNode> clip_;
    Ptr<Node> stencil_;
    Ptr<Node> container_;
    TouchListener* listener_ = nullptr;
    State state_ = State::Idle;
    bool bounce_ = false;
    bool scrollBar_ = false;
    bool touchEnabled_ = true;
    float dragThreshold_ = 10;

    // The touch: where it started (in this view's space) and the container's offset then.
    Vec2 startLocal_;
    Vec2 startWorld_;
    float startOffset_ = 0;
    // Recent (time, unstretched offset) pairs, for the release speed of a flick.
    struct Sample {
        Ticks at;
        float offset;
    };
    std::deque<Sample> samples_;
    float velocity_ = 0;  // units per second while gliding
    float returnFrom_ = 0, returnTo_ = 0, returnElapsed_ = 0;
};

}  // namespace engine
