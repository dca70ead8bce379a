#pragma once
// An editable line of text drawn as a label: the player taps it, types, and taps elsewhere
// to finish.
//
// While the field owns the keyboard ("attached") a blinking caret follows the text, and the
// host's key input arrives through insertText / deleteBackward. The length limit counts
// characters (code points), so "ÅÄÖ" is three of them whatever its bytes. Only one field in
// the process owns the keyboard at a time; hosts watch focus changes through the keyboard
// hook to start and stop their text input. An empty field shows its placeholder.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/events.h"
#include "engine/ui/label.h"

namespace engine {

enum class TextFieldEvent { Attach, Detach, Insert, Delete };

class TextField : public Label {
  public:
    using Listener = std::function<void(TextField*, TextFieldEvent)>;
    using KeyboardHook = std::function<void(bool attached)>;

    TextField(const std::string& placeholder, const std::string& fontFile, float fontSize);
    ~TextField() override;
    static TextField* create(const std::string& placeholder, const std::string& fontFile,
                             float fontSize) {
        return make<TextField>(placeholder, fontFile, fontSize);
    }

    void addEventListener(Listener listener) { listener_ = std::move(listener); }

    // The text itself (never the placeholder). setString cuts it to the length limit.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::size_t characterCount() const;
    void setPlaceholder(const std::string& placeholder);
    const std::string& getPlaceholder() const { return placeholder_; }
    void setTextColor(Color4B color);
    void setPlaceholderColor(Color4B color);

    // Characters allowed; 0 or less means no limit.
    void setMaxLength(int characters) { maxLength_ = characters > 0 ? characters : 0; }
    int getMaxLength() const { return maxLength_; }
    void setCursorEnabled(bool on) { cursorEnabled_ = on; }
    bool isCursorEnabled() const { return cursorEnabled_; }

    // A disabled field ignores taps and typing, and gives the keyboard up.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Takes the keyboard (from any other field); false when the field is disabled.
    bool attachWithIME();
    // Gives the keyboard up; false when the field did not own it.
    bool detachWithIME();
    bool isAttached() const { return focused() == this; }

    // Typed text from the host: control characters are dropped, the text is cut at the
    // length limit, and a line break ends editing (the keyboard's return key).
    void insertText(std::string_view utf8);
    // Removes the last character.
    void deleteBackward();

    // The area a tap must hit, centred on the text; by default the text's box, at least one
    // line high and one em wide, so an empty field can still be tapped.
    void setTouchSize(Size size) { touchSize_ = size; }
    Rect touchRect() const;

    // The field that owns the keyboard, or null.
    static TextField* focused();
    static void setKeyboardHook(KeyboardHook hook);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(RenderQueue& queue, const Affine& world) override;
    const char* typeName() const override { return "TextField"; }
    std::string describeText() const override { return text_; }

  private:
    void refresh();
    void notify(TextFieldEvent event);
    // Drops the keyboard without telling the listener (the field is leaving the screen).
    void releaseFocusQuietly();
    bool touchBegan(Touch& touch);

    struct Input;
    static Input& input();
    static KeyboardHook& hook();

    std::string text_;
    std::string placeholder_;
    Color4B textColor_{255, 255, 255, 255};
    Color4B placeholderColor_{170, 170, 170, 255};
    Listener listener_;
    TouchListener* touchListener_ = nullptr;
    Size touchSize_{};
    int maxLength_ = 0;
    bool cursorEnabled_ = true;
    bool enabled_ = true;
};

// What a field keeps of a text it did not see typed (a name read back from a store): control
// characters (line breaks and NUL among them) and bytes that are not UTF-8 are dropped, as
// insertText drops them, and at most `maxLength` characters stay (0: no limit).
std::string fieldText(std::string_view utf8, int maxLength);

}  // namespace engine
