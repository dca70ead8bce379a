/*
 * Shows a container through a clipped view and scrolls it by changing the container's y. A touch
 * makes state_ Held, a move beyond the threshold makes it Dragging, and the lift leads to Gliding,
 * Returning or Idle; update() then moves the list each frame until it is Idle. The scroll percent
 * is not stored but worked out from the offset and both heights, so code that changes a height
 * reads the percent first and jumps back to it afterwards.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "engine/ui/widget_touch.h"

namespace engine {

namespace {
constexpr float kReturnSeconds = 0.2f;
constexpr float kStretchResistance = 0.5f;  // content moves half as far as the finger past an end
constexpr float kGlideDecayPerSecond = 0.05f;  // fraction of the speed left after one second
constexpr float kGlideStopSpeed = 8;           // units per second
// Moves from about the last tenth of a second set the glide speed; a finger resting longer than
// that before the lift gives none.
constexpr Ticks kFlickWindow = kTicksPerSecond / 10;
}  // namespace

ScrollView::ScrollView(Size viewSize) {
    stencil_ = Ptr<Node>(LayerColor::create({255, 255, 255, 255}, viewSize.width, viewSize.height));
    clip_ = Ptr<ClippingNode>(ClippingNode::create(stencil_.get()));
    clip_->setAlphaThreshold(0);
    container_ = Ptr<Node>(Node::create());
    clip_->addChild(container_.get());
    addChild(clip_.get());
    setContentSize(viewSize);
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(Size viewSize) {
    // Read before the size changes, as the percent depends on both heights. At 50 percent, view
    // 400 and content 1000 stand at -300; with the view at 500 the jump gives -250.
    float percent = container_ ? getScrolledPercentVertical() : 0;
    Node::setContentSize(viewSize);
    if (!container_) return;
    stencil_->setContentSize(viewSize);
    jumpToPercentVertical(percent);
}

void ScrollView::setInnerContainerSize(Size size) {
    float percent = getScrolledPercentVertical();
    container_->setContentSize(size);
    jumpToPercentVertical(percent);
}

Size ScrollView::getInnerContainerSize() const {
    return container_->getContentSize();
}

void ScrollView::addContentChild(Node* child) {
    container_->addChild(child);
}
void ScrollView::addContentChild(Node* child, int z) {
    container_->addChild(child, z);
}
void ScrollView::addContentChild(Node* child, int z, int tag) {
    container_->addChild(child, z, tag);
}

void ScrollView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (listener_) listener_->setEnabled(on);
}

// --- Offsets ------------------------------------------------------------------------------------

float ScrollView::topOffset() const {
    // The container's y at which its top meets the top of the view: 400 - 1000 = -600. Scrolling
    // towards the end raises y to 0.
    return getContentSize().height - container_->getContentSize().height;
}

float ScrollView::bottomOffset() const {
    // A container shorter than the view stays at the top.
    return std::max(0.0f, topOffset());
}

float ScrollView::offset() const {
    return container_->getPositionY();
}

void ScrollView::setOffset(float y) {
    container_->setPosition(0, y);
}

float ScrollView::clampedOffset(float y) const {
    return std::clamp(y, std::min(topOffset(), bottomOffset()), bottomOffset());
}

bool ScrollView::outOfBounds() const {
    return clampedOffset(offset()) != offset();
}

void ScrollView::jumpToPercentVertical(float percent) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    setOffset(topOffset() + (bottomOffset() - topOffset()) * percent / 100);
    // A glide or spring-back ends with the jump, but a finger's hold is kept so that its next
    // moves still count.
    if (state_ != State::Held && state_ != State::Dragging) state_ = State::Idle;
    velocity_ = 0;
}

float ScrollView::getScrolledPercentVertical() const {
    float range = bottomOffset() - topOffset();
    // Content no taller than the view has no range, and this avoids dividing by 0. While
    // stretched, the result below can lie outside 0 to 100.
    if (range <= 0) return 0;
    return (offset() - topOffset()) / range * 100;
}

bool ScrollView::viewContainsWorldPoint(Vec2 world) const {
    Rect box = widget::worldBox(this);
    return box.size.width > 0 && box.size.height > 0 && box.contains(world);
}

// --- Touches ------------------------------------------------------------------------------------

void ScrollView::onEnter() {
    Node::onEnter();
    registerListener();
    scheduleUpdate();
}

void ScrollView::cleanup() {
    Node::cleanup();
    listener_ = nullptr;
}

void ScrollView::registerListener() {
    if (listener_) return;
    listener_ = Director::shared().events().addTouchListener(this);
    listener_->setSwallowTouches(true);
    listener_->setEnabled(touchEnabled_);
    // Touches that start on the view but on no widget inside it.
    listener_->onTouchBegan = [this](Touch& t) {
        if (!widget::canTakeTouches(this) || !widget::hitTest(this, t.getLocation())) return false;
        relayBegan(t);
        return true;
    };
    listener_->onTouchMoved = [this](Touch& t) { relayMoved(t); };
    listener_->onTouchEnded = [this](Touch& t) { relayEnded(t); };
    listener_->onTouchCancelled = [this](Touch& t) { relayCancelled(t); };
}

void ScrollView::relayBegan(Touch& touch) {
    if (!touchEnabled_) return;
    // A finger on a gliding or springing list holds it where it is.
    state_ = State::Held;
    velocity_ = 0;
    startWorld_ = touch.getLocation();
    // The world point measures the drag threshold, the local one the scroll, so a scaled view
    // still moves in its own units.
    startLocal_ = convertToNodeSpace(startWorld_);
    startOffset_ = offset();
    samples_.clear();
    samples_.push_back({Director::shared().now(), offset()});
}

bool ScrollView::relayMoved(Touch& touch) {
    if (state_ != State::Held && state_ != State::Dragging) return false;
    if (state_ == State::Held) {
        // Returning false leaves the touch with the caller as a possible tap; once Dragging,
        // coming back near the start does not undo it.
        if ((touch.getLocation() - startWorld_).length() <= dragThreshold_) return false;
        state_ = State::Dragging;
    }
    // Worked out from the start of the touch, so the resistance below is not applied again on each
    // move. With bounce, raw 40 past an end at 0 shows 20.
    float raw = startOffset_ + (convertToNodeSpace(touch.getLocation()) - startLocal_).y;
    float inside = clampedOffset(raw);
    float y = bounce_ ? inside + (raw - inside) * kStretchResistance : inside;
    setOffset(y);

    Ticks now = Director::shared().now();
    // Keeps raw rather than y, so the speed is the finger's own even when stretched. The trimming
    // below leaves at least two samples, and the front one may be older than the window.
    samples_.push_back({now, raw});
    while (samples_.size() > 2 && now - samples_[1].at > kFlickWindow) samples_.pop_front();
    return true;
}

void ScrollView::relayEnded(Touch& touch) {
    (void)touch;
    if (state_ == State::Dragging) {
        letGo();
    } else if (state_ == State::Held) {
        // A tap: the list stays where it is (springing back if it was left stretched).
        if (outOfBounds()) {
            startReturn();
        } else {
            state_ = State::Idle;
        }
    }
}

void ScrollView::relayCancelled(Touch& touch) {
    (void)touch;
    if (state_ == State::Held || state_ == State::Dragging) {
        // Unlike a lift, a cancelled drag does not glide.
        velocity_ = 0;
        if (outOfBounds()) {
            startReturn();
        } else {
            state_ = State::Idle;
        }
    }
}

void ScrollView::letGo() {
    velocity_ = 0;
    Ticks now = Director::shared().now();
    if (samples_.size() >= 2 && now - samples_.back().at <= kFlickWindow) {
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        double seconds = toSeconds(last.at - first.at);
        // 60 units over 0.1 seconds give 600 per second; a span of 5 ms or less is too short to
        // divide by and leaves 0.
        if (seconds > 0.005) velocity_ = static_cast<float>((last.offset - first.offset) / seconds);
    }
    samples_.clear();
    if (outOfBounds()) {
        startReturn();
    } else if (std::fabs(velocity_) > kGlideStopSpeed) {
        state_ = State::Gliding;
    } else {
        state_ = State::Idle;
    }
}

void ScrollView::startReturn() {
    state_ = State::Returning;
    velocity_ = 0;
    returnFrom_ = offset();
    returnTo_ = clampedOffset(offset());
    returnElapsed_ = 0;
}

// --- Frames -------------------------------------------------------------------------------------

void ScrollView::update(float dt) {
    if (state_ == State::Gliding) {
        float y = offset() + velocity_ * dt;
        // The power makes the decay independent of frame length: 600 falls to 30 after one second,
        // in one step or in many.
        velocity_ *= std::pow(kGlideDecayPerSecond, dt);
        float inside = clampedOffset(y);
        if (inside != y) {
            // Reaching an end stops the glide there.
            setOffset(inside);
            state_ = State::Idle;
        } else {
            setOffset(y);
            if (std::fabs(velocity_) < kGlideStopSpeed) state_ = State::Idle;
        }
    } else if (state_ == State::Returning) {
        returnElapsed_ += dt;
        float t = std::min(1.0f, returnElapsed_ / kReturnSeconds);
        // Fast at first, slow at the end: t = 0.5 gives 0.75 of the way, so from 20 to 0 it stands
        // at 5.
        float eased = 1 - (1 - t) * (1 - t);
        setOffset(returnFrom_ + (returnTo_ - returnFrom_) * eased);
        if (t >= 1) {
            // Sets the exact end, as rounding in the sum above could leave outOfBounds() true.
            setOffset(returnTo_);
            state_ = State::Idle;
        }
    }
}

void ScrollView::visit(RenderQueue& queue, const Affine& parentWorld) {
    Node::visit(queue, parentWorld);
    if (!scrollBar_ || !isVisible()) return;
    Size view = getContentSize();
    float inner = container_->getContentSize().height;
    if (inner <= view.height || view.height <= 0) return;
    // A thin bar at the right edge: its length is the visible share, its place the scroll.
    constexpr float kWidth = 8;
    // View 400 over content 1000 gives a bar of 160; at 50 percent its top is 400 - 240 * 0.5 =
    // 280.
    float length = std::max(24.0f, view.height * view.height / inner);
    float percent = std::clamp(getScrolledPercentVertical(), 0.0f, 100.0f) / 100;
    float top = view.height - (view.height - length) * percent;
    // Uses the view's own transform, not the container's, so the bar stays put while the content
    // scrolls.
    Affine world = parentWorld * nodeToParentTransform();
    Affine at;
    at.tx = view.width - kWidth - 4;
    at.ty = top - length;
    widget::drawPicture(queue, TextureCache::shared().white(), BlendMode::Alpha, world * at,
                        {kWidth, length}, {128, 128, 128, 160});
}

}  // namespace engine
