#pragma once
// What the touchable widgets share: whether a node may take a touch at all, hit testing by the
// node's box on screen (clipped by the scroll views around it), drawing a picture over a
// node's box, and handing a touch's moves to the scroll view a widget sits in.

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/render_queue.h"

namespace engine {

class ScrollView;
class Texture;
struct Touch;

enum class TouchEventType { Began, Moved, Ended, Canceled };

namespace widget {

// True while the node is part of the running scene and it and every ancestor are visible.
bool canTakeTouches(const Node* node);

// The node's content rectangle on screen (axis-aligned, design units).
Rect worldBox(const Node* node);

// The point lies in the node's box on screen, the box has an area (a node on a panel shrunk
// to scale 0 is never hit) and every scroll view around the node shows that point.
bool hitTest(const Node* node, Vec2 world);
bool hitTestRect(const Node* node, const Rect& local, Vec2 world);

// The nearest scroll view among the node's ancestors, or null.
ScrollView* enclosingScrollView(const Node* node);

// Draws `texture` stretched over `size` (from the node's origin), tinted.
void drawPicture(RenderQueue& queue, const Texture* texture, BlendMode blend, const Affine& world,
                 Size size, Color4B color);

// Draws a picture at its own size centred in a box of `box` size.
void drawPictureCentred(RenderQueue& queue, const Texture* texture, const Affine& world, Size box,
                        Color4B color);

}  // namespace widget

// A widget inside a scroll view takes the touch first (it is drawn above the view). It hands
// the touch on so the view can tell a drag from a tap: once the finger has travelled far
// enough the view scrolls and the widget's press is cancelled.
class ScrollTouchRelay {
  public:
    void began(const Node* widget, Touch& touch);
    // True when the view has turned the touch into a drag: the widget must cancel its press.
    bool moved(Touch& touch);
    void ended(Touch& touch);
    void cancelled(Touch& touch);
    // Forgets the view without telling it (the widget leaves the screen). The relay holds a
    // reference to an ancestor, so it must not outlive the widget's time on screen.
    void drop() { view_.reset(); }
    bool active() const { return static_cast<bool>(view_); }

  private:
    Ptr<Node> view_;
};

}  // namespace engine
