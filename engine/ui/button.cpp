/*
 * Draws a button and turns one touch into a series of events for its listener. The touch handlers
 * drive two flags: tracking_ lasts from an accepted touch until it ends or is given up, while
 * highlighted_ follows the finger in and out of the box and picks the picture and scale. Each
 * touch also goes through relay_, which reports when a surrounding scroll view takes it as a drag.
 */
#include "engine/ui/button.h"

#include "engine/core/director.h"

namespace engine {

namespace {
Ptr<Texture> optionalTexture(const std::string& file) {
    if (file.empty()) return {};
    return Ptr<Texture>(TextureCache::shared().get(file));
}
}  // namespace

Button::Button(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    setAnchorPoint({0.5f, 0.5f});
    loadTextures(normal, pressed, disabled);
}

Button::~Button() = default;

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    normalFile_ = normal;
    normal_ = optionalTexture(normal);
    pressed_ = optionalTexture(pressed);
    disabled_ = optionalTexture(disabled);
    setContentSize(normal_ ? normal_->size() : Size{});
}

Texture* Button::shownTexture() const {
    // Without a disabled picture a disabled button falls through to the normal one, never to the
    // pressed one.
    if (!enabled_ && disabled_) return disabled_.get();
    if (enabled_ && highlighted_ && pressed_) return pressed_.get();
    return normal_.get();
}

void Button::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Runs before enabled_ changes, so a listener told of the cancel still reads isEnabled() as
    // true.
    if (!enabled && tracking_) abandonPress();
    enabled_ = enabled;
}

void Button::onEnter() {
    Node::onEnter();
    // onExit() keeps this pointer, so a button that enters again without cleanup() does not add a
    // second listener.
    if (!touchListener_) {
        touchListener_ = Director::shared().events().addTouchListener(this);
        touchListener_->setSwallowTouches(true);
        touchListener_->onTouchBegan = [this](Touch& t) { return touchBegan(t); };
        touchListener_->onTouchMoved = [this](Touch& t) { touchMoved(t); };
        touchListener_->onTouchEnded = [this](Touch& t) { touchEnded(t); };
        touchListener_->onTouchCancelled = [this](Touch& t) { touchCancelled(t); };
    }
}

void Button::cleanup() {
    Node::cleanup();
    // cleanup() dropped the listener; a button put back on screen registers a new one.
    touchListener_ = nullptr;
    relay_.drop();
}

void Button::onExit() {
    if (tracking_) {
        // The press ends silently here: unlike abandonPress(), no Canceled is sent to the
        // listener.
        tracking_ = false;
        setHighlighted(false);
    }
    relay_.drop();
    Node::onExit();
}

bool Button::touchBegan(Touch& touch) {
    if (!enabled_ || !widget::canTakeTouches(this)) return false;
    if (!widget::hitTest(this, touch.getLocation())) return false;
    tracking_ = true;
    // Must be saved before setHighlighted(true), which adds the zoom to it: rest 1 and zoom 0.1
    // show at 1.1, and release sets 1 again.
    restScale_[0] = getScaleX();
    restScale_[1] = getScaleY();
    setHighlighted(true);
    relay_.began(this, touch);
    notify(TouchEventType::Began);
    return true;
}

void Button::touchMoved(Touch& touch) {
    if (relay_.moved(touch) && tracking_) {
        abandonPress();
        return;
    }
    if (!tracking_) return;
    setHighlighted(insideAtRest(touch.getLocation()));
    notify(TouchEventType::Moved);
}

void Button::touchEnded(Touch& touch) {
    // The relay hears of the lift even when the press was already given up to a drag.
    relay_.ended(touch);
    if (!tracking_) return;
    bool inside = insideAtRest(touch.getLocation());
    // State is cleared before the listener runs, so calling setEnabled(false) from it sends no
    // second Canceled.
    tracking_ = false;
    setHighlighted(false);
    notify(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

bool Button::insideAtRest(Vec2 world) {
    // Judged at rest size, so a zoomed button does not grow its own target.
    float sx = getScaleX(), sy = getScaleY();
    if (highlighted_ && zoom_ != 0) setScale(restScale_[0], restScale_[1]);
    bool inside = widget::hitTest(this, world);
    setScale(sx, sy);
    return inside;
}

void Button::touchCancelled(Touch& touch) {
    relay_.cancelled(touch);
    if (tracking_) abandonPress();
}

void Button::abandonPress() {
    tracking_ = false;
    setHighlighted(false);
    notify(TouchEventType::Canceled);
}

void Button::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    if (zoom_ == 0) return;
    if (on) {
        setScale(restScale_[0] + zoom_, restScale_[1] + zoom_);
    } else {
        setScale(restScale_[0], restScale_[1]);
    }
}

void Button::notify(TouchEventType type) {
    if (!listener_) return;
    // The listener may drop the button or replace itself; both stay alive for this call.
    Ptr<Node> keep(this);
    Listener listener = listener_;
    listener(this, type);
}

void Button::draw(RenderQueue& queue, const Affine& world) {
    Color3B c = getColor();
    widget::drawPictureCentred(queue, shownTexture(), world, getContentSize(),
                               {c.r, c.g, c.b, getOpacity()});
}

}  // namespace engine
