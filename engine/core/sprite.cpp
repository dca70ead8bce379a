#include "engine/core/sprite.h"

namespace engine {

namespace {
void addTexturedQuad(RenderQueue& queue, const Texture* texture, BlendMode blend,
                     const Affine& world, Size size, Color4B color) {
    Vec2 bl = world.apply({0, 0}), br = world.apply({size.width, 0});
    Vec2 tl = world.apply({0, size.height}), tr = world.apply({size.width, size.height});
    const Vertex quad[4] = {{bl.x, bl.y, 0, 1, color},
                            {br.x, br.y, 1, 1, color},
                            {tl.x, tl.y, 0, 0, color},
                            {tr.x, tr.y, 1, 0, color}};
    queue.addQuad(texture, blend, quad);
}
}  // namespace

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::Sprite(const std::string& fileOrPath) : Sprite() {
    setTexture(fileOrPath);
}

void Sprite::setTexture(const std::string& fileOrPath) {
    file_ = fileOrPath;
    setTexture(TextureCache::shared().get(fileOrPath));
}

void Sprite::setTexture(Texture* texture) {
    texture_ = Ptr<Texture>(texture);
    setContentSize(texture ? texture->size() : Size{});
}

void Sprite::draw(RenderQueue& queue, const Affine& world) {
    if (!texture_ || getOpacity() == 0) return;
    Color3B c = getColor();
    addTexturedQuad(queue, texture_.get(), blend_, world, getContentSize(),
                    {c.r, c.g, c.b, getOpacity()});
}

ClippingNode::ClippingNode(Node* stencil) : stencil_(stencil) {}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = Ptr<Node>(stencil);
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::visit(RenderQueue& queue, const Affine& parentWorld) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(queue, parentWorld);
        return;
    }
    Affine world = parentWorld * nodeToParentTransform();
    queue.beginClip(alphaThreshold_, inverted_);
    // The stencil shapes the clip even where it is transparent on screen (opacity 0 sprites).
    stencil_->visit(queue, world);
    queue.clipContent();
    visitChildren(queue, world, true);
    draw(queue, world);
    visitChildren(queue, world, false);
    queue.endClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

}  // namespace engine
