#pragma once
// A text label from a TrueType font: colour, outline, shadow, bold, underline, an optional
// fixed box with alignment, "\n" line breaks. Its content size matches what is drawn, headless
// or not. The text is laid out when it is drawn or its size or layout is asked, not at each
// change: a label is usually made and then given its style in several calls, and many are
// never drawn at all (the simulator draws nothing).

#include <string>

#include "engine/core/node.h"
#include "engine/core/texture.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_style.h"

namespace engine {

class Label : public Node {
  public:
    Label(const std::string& text, const std::string& fontFile, float fontSize, Size box,
          TextHAlign h, TextVAlign v);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, Size box = {0, 0}, TextHAlign h = TextHAlign::Left,
                                TextVAlign v = TextVAlign::Top) {
        return make<Label>(text, fontFile, fontSize, box, h, v);
    }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B c);
    void enableOutline(Color4B color, float width);
    void enableShadow(Color4B color, Vec2 offset);
    void enableBold();
    void enableUnderline();
    void disableEffects();
    void setDimensions(float width, float height);
    void setAlignment(TextHAlign h);
    void setAlignment(TextHAlign h, TextVAlign v);
    const TextStyle& style() const { return style_; }
    const TextLayout& layout() const;

    void draw(RenderQueue& queue, const Affine& world) override;
    const char* typeName() const override { return "Label"; }
    std::string describeText() const override { return text_; }
    std::string describeFile() const override { return fontName_; }

  protected:
    void settleContentSize() const override;

  private:
    // The text or a style that moves it changed: laid out again when next needed.
    void relayout();
    void settleLayout() const;

    std::string text_;
    std::string fontName_;
    TextStyle style_;
    mutable TextLayout layout_;
    mutable bool layoutPending_ = true;
    Ptr<Texture> texture_;
    Rect drawRect_;
    float rasterScale_ = 0;  // scale the texture was drawn at; 0 = must redraw
};

}  // namespace engine
