/*
 * Holds the typed UTF-8 text and shows either it or the placeholder through the Label base, which
 * refresh() updates after each change. Keyboard ownership is one pointer shared by the fields of
 * an engine context, and attaching, detaching and teardown all go through it. Typing has an effect
 * only while this field is that owner. State is updated before the host's hook and the listener
 * run, because either may call back into the field.
 */
#include "engine/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/context/internal/services.h"
#include "engine/core/director.h"
#include "engine/core/texture.h"
#include "engine/io/utf8.h"
#include "engine/ui/widget_touch.h"

namespace engine {

namespace {
// The ranges are 0x00 to 0x1F and 0x7F to 0x9F; 0xA0, the no-break space, counts as text.
bool isControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

// Control characters and bytes that were not UTF-8 are not text.
bool isText(char32_t cp) {
    return !isControl(cp) && cp != kReplacementChar;
}

// Bytes of the first `chars` code points of a UTF-8 text.
std::size_t prefixBytes(std::string_view utf8, std::size_t chars) {
    // Steps over a lead byte, then its continuation bytes (10xxxxxx). "Åb" is C3 85 62, so one
    // character gives 2. A text with fewer characters gives its whole size, so resizing to the
    // result never lengthens it.
    std::size_t i = 0;
    for (std::size_t n = 0; i < utf8.size(); ++n) {
        if (n == chars) return i;
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}
}  // namespace

// Per engine context: the field with the keyboard, and the host's keyboard hook.
struct TextField::Input {
    TextField* focused = nullptr;
    KeyboardHook hook;
};

TextField::Input& TextField::input() {
    return detail::currentService<Input>(detail::Service::TextInput);
}

TextField::KeyboardHook& TextField::hook() {
    return input().hook;
}

TextField* TextField::focused() {
    return input().focused;
}

void TextField::setKeyboardHook(KeyboardHook hook_) {
    hook() = std::move(hook_);
}

TextField::TextField(const std::string& placeholder, const std::string& fontFile, float fontSize)
    : Label(placeholder, fontFile, fontSize, {0, 0}, TextHAlign::Left, TextVAlign::Top),
      placeholder_(placeholder) {
    refresh();
}

TextField::~TextField() {
    // Left in place, the shared pointer would dangle. The listener is not told, as it would
    // receive a field that is being destroyed.
    if (input().focused == this) releaseFocusQuietly();
}

// --- Text -----------------------------------------------------------------------------------

void TextField::setString(const std::string& text) {
    text_ = text;
    if (maxLength_ > 0) text_.resize(prefixBytes(text_, static_cast<std::size_t>(maxLength_)));
    refresh();
}

std::size_t TextField::characterCount() const {
    return utf8Length(text_);
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void TextField::setTextColor(Color4B color) {
    textColor_ = color;
    refresh();
}

void TextField::setPlaceholderColor(Color4B color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::refresh() {
    bool empty = text_.empty();
    // The Label:: prefix matters: this class's own setTextColor and setString call refresh() and
    // would recurse without end.
    Label::setTextColor(empty ? placeholderColor_ : textColor_);
    Label::setString(empty ? placeholder_ : text_);
}

void TextField::insertText(std::string_view utf8) {
    if (!enabled_ || !isAttached()) return;
    // Counted once and then kept in step in the loop, so the text is not rescanned for each
    // character.
    std::size_t count = characterCount();
    bool inserted = false, finished = false;
    for (char32_t cp : decodeUtf8(utf8)) {
        // Tested before the length limit, so return still ends editing in a full field. Whatever
        // follows the break is dropped: "ab\ncd" adds "ab" and detaches.
        if (cp == U'\n' || cp == U'\r') {
            finished = true;
            break;
        }
        if (!isText(cp)) continue;
        if (maxLength_ > 0 && count >= static_cast<std::size_t>(maxLength_)) break;
        appendUtf8(text_, cp);
        ++count;
        inserted = true;
    }
    // The listener may drop the last outside reference to this field, which is still needed for
    // the detach below. Insert is reported before Detach.
    Ptr<Node> keep(this);
    if (inserted) {
        refresh();
        notify(TextFieldEvent::Insert);
    }
    if (finished) detachWithIME();
}

void TextField::deleteBackward() {
    if (!enabled_ || !isAttached() || text_.empty()) return;
    // Backs up from the last byte to the lead byte of its character. For "aÅ" (61 C3 85) end goes
    // from 2 to 1, and the cut leaves "a".
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    text_.resize(end);
    refresh();
    notify(TextFieldEvent::Delete);
}

// --- Keyboard ownership -----------------------------------------------------------------------

bool TextField::attachWithIME() {
    if (!enabled_) return false;
    // Attaching again is a success without a second hook call or event.
    if (input().focused == this) return true;
    Ptr<Node> keep(this);
    // The old owner detaches fully first, so the host sees false and then true, and the old
    // field's Detach comes before this field's Attach.
    if (input().focused) input().focused->detachWithIME();
    input().focused = this;
    if (hook()) hook()(true);
    notify(TextFieldEvent::Attach);
    return true;
}

bool TextField::detachWithIME() {
    if (input().focused != this) return false;
    Ptr<Node> keep(this);
    // Cleared before the callbacks, so a detach made from inside them returns false and does not
    // report twice.
    input().focused = nullptr;
    if (hook()) hook()(false);
    notify(TextFieldEvent::Detach);
    return true;
}

// Callers must check that this field is the owner, since the pointer is cleared unconditionally.
// The host is still told.
void TextField::releaseFocusQuietly() {
    input().focused = nullptr;
    if (hook()) hook()(false);
}

void TextField::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) detachWithIME();
}

void TextField::notify(TextFieldEvent event) {
    if (!listener_) return;
    // The copy keeps the running function alive if the listener replaces itself through
    // addEventListener.
    Listener listener = listener_;
    listener(this, event);
}

// --- Touches ----------------------------------------------------------------------------------

Rect TextField::touchRect() const {
    Size s = getContentSize();
    float fontSize = style().fontSize;
    Size want = touchSize_.width > 0 && touchSize_.height > 0
                    ? touchSize_
                    : Size{std::max(s.width, fontSize), std::max(s.height, fontSize)};
    // Text 10 wide and 24 high at font size 24 gets a 24 by 24 area starting at x = (10 - 24) / 2
    // = -7.
    return {(s.width - want.width) / 2, (s.height - want.height) / 2, want.width, want.height};
}

void TextField::onEnter() {
    Label::onEnter();
    // Leaving the scene keeps the listener, so entering again without a cleanup must not register
    // a second one.
    if (touchListener_) return;
    touchListener_ = Director::shared().events().addTouchListener(this);
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch& t) { return touchBegan(t); };
}

void TextField::onExit() {
    if (input().focused == this) releaseFocusQuietly();
    Label::onExit();
}

void TextField::cleanup() {
    Label::cleanup();
    // With the pointer forgotten, a later onEnter registers a new listener.
    touchListener_ = nullptr;
}

bool TextField::touchBegan(Touch& touch) {
    // A hidden or stopped field neither claims the touch nor gives up the keyboard because of it.
    if (!widget::canTakeTouches(this)) return false;
    if (enabled_ && widget::hitTestRect(this, touchRect(), touch.getLocation())) {
        attachWithIME();
        return true;
    }
    // A tap anywhere else ends editing; the touch goes on to whatever is there.
    detachWithIME();
    return false;
}

// --- Drawing ----------------------------------------------------------------------------------

void TextField::draw(RenderQueue& queue, const Affine& world) {
    Label::draw(queue, world);
    if (!cursorEnabled_ || !isAttached() || getOpacity() == 0) return;
    // Half a second on, half a second off, by the engine's clock.
    auto halfSeconds = Director::shared().now() / (kTicksPerSecond / 2);
    // Even half seconds show the caret: 0.2 s gives 0 and draws, 0.7 s gives 1 and does not.
    if (halfSeconds % 2 != 0) return;
    Size s = getContentSize();
    float fontSize = style().fontSize;
    float width = std::max(2.0f, std::round(fontSize / 14));
    Affine at;
    // With no text the label's width is that of the placeholder, so the caret goes to the left
    // edge instead.
    at.tx = text_.empty() ? 0 : s.width + width / 2;
    at.ty = (s.height - fontSize) / 2;
    Color4B c = textColor_;
    c.a = static_cast<std::uint8_t>(c.a * getOpacity() / 255);
    widget::drawPicture(queue, TextureCache::shared().white(), BlendMode::Alpha, world * at,
                        {width, fontSize}, c);
}

// Unlike insertText, a line break is skipped and reading goes on: "ab\ncd" becomes "abcd".
std::string fieldText(std::string_view utf8, int maxLength) {
    std::string out;
    std::size_t count = 0;
    for (char32_t cp : decodeUtf8(utf8)) {
        if (!isText(cp)) continue;
        if (maxLength > 0 && count >= static_cast<std::size_t>(maxLength)) break;
        appendUtf8(out, cp);
        ++count;
    }
    return out;
}

}  // namespace engine
