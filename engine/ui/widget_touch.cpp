/*
 * Decides whether a touch reaches a widget, draws pictures in a node's space, and passes a touch
 * on to the scroll view around the widget. Hit tests work in world coordinates and walk up the
 * parents, so clipped content cannot be hit. The relay looks its view up once in began() and uses
 * that same view until the touch ends, is cancelled or is dropped.
 */
#include "engine/ui/widget_touch.h"

#include "engine/core/events.h"
#include "engine/core/texture.h"
#include "engine/ui/scroll_view.h"

namespace engine::widget {

bool canTakeTouches(const Node* node) {
    return node && node->isRunning() && node->isShown();
}

Rect worldBox(const Node* node) {
    Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

bool hitTestRect(const Node* node, const Rect& local, Vec2 world) {
    // The transformed box is axis-aligned, so a rotated node is also hit in the corners of its
    // bounding box.
    Rect box = node->nodeToWorldTransform().applyToRect(local);
    if (!(box.size.width > 0 && box.size.height > 0) || !box.contains(world)) return false;
    // Each enclosing view is asked, since nested views can each hide the point. The walk starts at
    // the parent, so a scroll view does not clip itself.
    for (const Node* p = node->getParent(); p; p = p->getParent()) {
        if (const auto* view = dynamic_cast<const ScrollView*>(p)) {
            if (!view->viewContainsWorldPoint(world)) return false;
        }
    }
    return true;
}

bool hitTest(const Node* node, Vec2 world) {
    Size s = node->getContentSize();
    return hitTestRect(node, {0, 0, s.width, s.height}, world);
}

ScrollView* enclosingScrollView(const Node* node) {
    for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        if (auto* view = dynamic_cast<ScrollView*>(p)) return view;
    }
    return nullptr;
}

void drawPicture(RenderQueue& queue, const Texture* texture, BlendMode blend, const Affine& world,
                 Size size, Color4B color) {
    if (!texture || color.a == 0) return;
    queue.addPicture(texture, blend, world, {0, 0, size.width, size.height}, color);
}

void drawPictureCentred(RenderQueue& queue, const Texture* texture, const Affine& world, Size box,
                        Color4B color) {
    if (!texture) return;
    Size own = texture->size();
    Affine shift;
    // A picture 20 wide in a box of 50 moves by 15; one 80 wide moves by -15 and sticks out
    // equally on both sides.
    shift.tx = (box.width - own.width) / 2;
    shift.ty = (box.height - own.height) / 2;
    drawPicture(queue, texture, BlendMode::Alpha, world * shift, own, color);
}

}  // namespace engine::widget

namespace engine {

void ScrollTouchRelay::began(const Node* widget, Touch& touch) {
    ScrollView* view = widget::enclosingScrollView(widget);
    // Holding a reference keeps the view alive between touch events. Outside a scroll view it
    // stays null, and moved() then answers false.
    view_ = Ptr<Node>(view);
    if (view) view->relayBegan(touch);
}

bool ScrollTouchRelay::moved(Touch& touch) {
    auto* view = static_cast<ScrollView*>(view_.get());
    return view && view->relayMoved(touch);
}

void ScrollTouchRelay::ended(Touch& touch) {
    // The reference leaves the relay before the call, and the local copy keeps the view alive
    // until relayEnded returns.
    Ptr<Node> view = std::move(view_);
    if (view) static_cast<ScrollView*>(view.get())->relayEnded(touch);
}

void ScrollTouchRelay::cancelled(Touch& touch) {
    Ptr<Node> view = std::move(view_);
    if (view) static_cast<ScrollView*>(view.get())->relayCancelled(touch);
}

}  // namespace engine
