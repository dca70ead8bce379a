/*
 * Gives layers and scenes the director's visible size, read once at construction, and draws a
 * colour layer as the white texture tinted with the node's colour and opacity.
 */
#include "engine/core/scene.h"

#include "engine/core/director.h"
#include "engine/core/texture.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().getVisibleSize());
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().getVisibleSize());
}

std::string Scene::screenName() const {
    // Returns on the first pass: the first child in insertion order, whatever its z-order. Without
    // children the loop falls through to the default.
    for (Node* c : getChildren()) return c->typeName();
    return "Scene";
}

LayerColor::LayerColor(Color4B color, float width, float height) {
    // The alpha is stored as the node's opacity, which draw reads back, so a later setOpacity
    // replaces it.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
}

LayerColor::LayerColor(Color4B color)
    : LayerColor(color, Director::shared().getVisibleSize().width,
                 Director::shared().getVisibleSize().height) {}

void LayerColor::draw(RenderQueue& queue, const Affine& world) {
    if (getOpacity() == 0) return;
    Size s = getContentSize();
    Color3B c = getColor();
    Color4B col{c.r, c.g, c.b, getOpacity()};
    queue.addPicture(TextureCache::shared().white(), BlendMode::Alpha, world,
                     {0, 0, s.width, s.height}, col);
}

}  // namespace engine
