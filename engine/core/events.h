#pragma once
// Input and custom events.
// - Touch: one touch at a time. Listeners bound to a node are asked in scene-graph order: the
//   node drawn on top first. A listener that takes the touch (began returns true) gets its moves
//   and end; if it swallows, nobody below hears of it.
// - Keyboard: the device's back key and the desktop keys, to every running listener.
// - Custom events: a name and an optional text payload, delivered at once to every listener.
// A node's listeners stop with it (cleanup) and go away with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Node;
class Scene;

struct Touch {
    int id = 0;
    Vec2 location;  // design units
    Vec2 previous;  // where the last move left it
    Vec2 start;     // where it went down
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
    Vec2 getDelta() const { return location - previous; }
};

enum class KeyCode {
    Back, Enter, Backspace, Left, Right, Up, Down, F2,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Other
};
// 0..9 for a digit key, -1 for any other.
inline int DigitOf(KeyCode key) {
    const int d = static_cast<int>(key) - static_cast<int>(KeyCode::Digit0);
    return d >= 0 && d <= 9 ? d : -1;
}

class EventListener {
  public:
    virtual ~EventListener() = default;
    Node* node() const { return node_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

  protected:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool removed_ = false;
    std::uint64_t order_ = 0;
};

class TouchListener : public EventListener {
  public:
    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

  private:
    friend class EventDispatcher;
    bool swallow_ = false;
};

class KeyboardListener : public EventListener {
  public:
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

class CustomListener : public EventListener {
  public:
    std::string eventName;
    // The payload is absent when the sender gave none.
    std::function<void(const std::optional<std::string>&)> onEvent;
};

class EventDispatcher {
  public:
    // Bound to a node: active while the node runs, ordered by where the node is drawn.
    TouchListener* addTouchListener(Node* node);
    KeyboardListener* addKeyboardListener(Node* node);
    // Not bound to a node: lives until removed.
    CustomListener* addCustomListener(const std::string& name,
                                      std::function<void(const std::optional<std::string>&)> fn);
    void removeListener(EventListener* listener);
    void removeListenersFor(Node* node);

    // Touches in design units; they go to the listeners under `scene`.
    void touchDown(Scene* scene, Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    void touchCancel();
    void keyPressed(Scene* scene, KeyCode key);
    void keyReleased(Scene* scene, KeyCode key);
    void dispatchCustom(const std::string& name, const std::optional<std::string>& payload);

    bool touchInProgress() const { return touchActive_; }
    std::size_t listenerCount() const;
    void clear();
    // A subtree holding listeners was added, removed or reordered: the order is made again.
    void listenerOrderChanged() { orderValid_ = false; }

  private:
    // Node-bound listeners of a type, topmost node first, that are enabled and running now.
    template <class L>
    std::vector<L*> orderedFor(Scene* scene);
    void refreshOrder(Scene* scene);
    static void collectTopFirst(Node* node, std::vector<Node*>& out);
    template <class L, class Handler, class... Args>
    void deliver(const std::vector<L*>& targets, Handler L::*handler, Args&... args);
    void purge();

    std::vector<std::unique_ptr<EventListener>> listeners_;
    // Every listener bound to a node under orderScene_, topmost node first (the reverse of the
    // drawing order), a node's own in the order they were added. Kept until a listener comes or
    // goes or a subtree holding one moves; being enabled and running is asked at each dispatch.
    std::vector<TouchListener*> touchOrder_;
    std::vector<KeyboardListener*> keyOrder_;
    Scene* orderScene_ = nullptr;
    bool orderValid_ = false;
    std::vector<TouchListener*> claimed_;
    Touch touch_;
    bool touchActive_ = false;
    std::uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
};

}  // namespace engine
