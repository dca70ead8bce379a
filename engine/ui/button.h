#pragma once
// A push button: a normal picture, optionally others while pressed and while disabled.
//
// It takes a touch that starts inside its box on screen (swallowing it), shows the pressed
// picture while the finger stays inside, and reports began / moved / ended / canceled to its
// listener: ended only for a release inside, canceled for a release outside, a cancelled touch
// or a drag taken over by the scroll view the button sits in. Labels may be added as children.

#include <functional>
#include <string>

#include "engine/core/events.h"
#include "engine/core/node.h"
#include "engine/core/texture.h"
#include "engine/ui/widget_touch.h"

namespace engine {

class Button : public Node {
  public:
    using Listener = std::function<void(Button*, TouchEventType)>;

    // "" for the pressed or disabled picture keeps the normal one in that state.
    explicit Button(const std::string& normal, const std::string& pressed = "",
                    const std::string& disabled = "");
    ~Button() override;
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "") {
        return make<Button>(normal, pressed, disabled);
    }

    void addTouchEventListener(Listener listener) { listener_ = std::move(listener); }

    // Scale added while the finger is on the button (0: the button keeps its size).
    void setZoomScale(float zoom) { zoom_ = zoom; }
    float getZoomScale() const { return zoom_; }

    // A disabled button takes no touches and shows its disabled picture.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The button is being held with the finger inside it.
    bool isHighlighted() const { return highlighted_; }

    // Replaces the pictures; the content size follows the normal one.
    void loadTextures(const std::string& normal, const std::string& pressed = "",
                      const std::string& disabled = "");
    const std::string& normalFile() const { return normalFile_; }
    // The picture drawn in the button's present state.
    Texture* shownTexture() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(RenderQueue& queue, const Affine& world) override;
    const char* typeName() const override { return "Button"; }
    std::string describeFile() const override { return normalFile_; }

  private:
    bool touchBegan(Touch& touch);
    void touchMoved(Touch& touch);
    void touchEnded(Touch& touch);
    void touchCancelled(Touch& touch);
    // Ends a press without a tap: back to rest, listener told "canceled".
    void abandonPress();
    bool insideAtRest(Vec2 world);
    void setHighlighted(bool on);
    void notify(TouchEventType type);

    std::string normalFile_;
    Ptr<Texture> normal_, pressed_, disabled_;
    Listener listener_;
    TouchListener* touchListener_ = nullptr;
    ScrollTouchRelay relay_;
    float zoom_ = 0;
    float restScale_[2] = {1, 1};
    bool enabled_ = true;
    bool tracking_ = false;  // this button holds the present touch
    bool highlighted_ = false;
};

}  // namespace engine
