#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/io/file_utils.h"
#include "engine/text/text_raster.h"

namespace engine {

Label::Label(const std::string& text, const std::string& fontFile, float fontSize, Size box,
             TextHAlign h, TextVAlign v)
    : text_(text), fontName_(fontFile) {
    setAnchorPoint({0.5f, 0.5f});
    // Fonts ship in the asset folders like pictures; a full path works too.
    std::string path = FileUtils::shared().fullPathFor(fontFile);
    style_.fontFile = path.empty() ? fontFile : path;
    style_.fontSize = fontSize;
    style_.box = box;
    style_.hAlign = h;
    style_.vAlign = v;
    relayout();
}

void Label::relayout() {
    layoutPending_ = true;
    contentSizePending();
    rasterScale_ = 0;
}

void Label::settleLayout() const {
    if (!layoutPending_) return;
    layout_ = layoutText(text_, style_);
    layoutPending_ = false;
}

void Label::settleContentSize() const {
    settleLayout();
    settledContentSize(layout_.contentSize);
}

const TextLayout& Label::layout() const {
    settleLayout();
    return layout_;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTextColor(Color4B c) {
    style_.color = c;
    rasterScale_ = 0;
}

void Label::enableOutline(Color4B color, float width) {
    style_.outlineColor = color;
    style_.outlineWidth = width;
    relayout();
}

void Label::enableShadow(Color4B color, Vec2 offset) {
    style_.shadow = true;
    style_.shadowColor = color;
    style_.shadowOffset = offset;
    relayout();
}

void Label::enableBold() {
    style_.bold = true;
    relayout();
}

void Label::enableUnderline() {
    style_.underline = true;
    relayout();
}

void Label::disableEffects() {
    style_.bold = style_.underline = style_.shadow = false;
    style_.outlineWidth = 0;
    relayout();
}

void Label::setDimensions(float width, float height) {
    style_.box = {width, height};
    relayout();
}

void Label::setAlignment(TextHAlign h) {
    style_.hAlign = h;
    relayout();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    style_.hAlign = h;
    style_.vAlign = v;
    relayout();
}

void Label::draw(RenderQueue& queue, const Affine& world) {
    if (getOpacity() == 0 || text_.empty()) return;
    float worldScale = std::max(std::hypot(world.a, world.b), std::hypot(world.c, world.d));
    // At scale 0 (a popup waiting to open) the text covers nothing, and renderers leave such
    // quads out: it is laid out and drawn when it first shows, at the size it shows at then.
    if (worldScale == 0) return;
    settleLayout();
    // Draw the text as many pixels large as it appears on the frame, so it stays crisp.
    Director& d = Director::shared();
    Size design = d.getDesignResolution(), frame = d.getFrameSize();
    float screen = std::max(frame.width / std::max(1.0f, design.width),
                            frame.height / std::max(1.0f, design.height));
    float wanted = std::clamp(screen * worldScale, 0.25f, 4.0f);
    // Steps of a quarter avoid redrawing while a scale action runs.
    wanted = std::ceil(wanted * 4) / 4;
    if (!texture_ || rasterScale_ != wanted) {
        TextBitmap bmp = rasterizeText(layout_, style_, wanted);
        // Our textures hold straight alpha; the text engine gives premultiplied.
        for (std::size_t i = 0; i + 3 < bmp.rgba.size(); i += 4) {
            unsigned a = bmp.rgba[i + 3];
            if (a == 0 || a == 255) continue;
            for (int k = 0; k < 3; ++k)
                bmp.rgba[i + k] =
                    static_cast<std::uint8_t>(std::min(255u, bmp.rgba[i + k] * 255u / a));
        }
        if (!texture_) {
            auto* t = new Texture("<label>", bmp.width, bmp.height, std::move(bmp.rgba));
            texture_ = Ptr<Texture>(t);
            t->release();
        } else {
            texture_->replace(bmp.width, bmp.height, std::move(bmp.rgba));
        }
        drawRect_ = bmp.drawRect;
        rasterScale_ = wanted;
    }
    if (texture_->width() == 0 || texture_->height() == 0) return;
    Color4B col{255, 255, 255, getOpacity()};
    queue.addPicture(texture_.get(), BlendMode::Alpha, world, drawRect_, col);
}

}  // namespace engine
