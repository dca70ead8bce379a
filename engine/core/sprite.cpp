/*
 * Draws one picture per node and clips a subtree by the shape of another node. A sprite gets its
 * texture from the shared cache, takes over its size and queues one picture per draw; a clipping
 * node puts its stencil and then its content between the queue's begin and end calls. The stencil
 * is held apart from the children, so the clipping node passes enter and exit on to it itself.
 */
#include "engine/core/sprite.h"

namespace engine {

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
    const Size size = getContentSize();
    queue.addPicture(texture_.get(), blend_, world, {0, 0, size.width, size.height},
                     {c.r, c.g, c.b, getOpacity()});
}

ClippingNode::ClippingNode(Node* stencil) : stencil_(stencil) {}

void ClippingNode::setStencil(Node* stencil) {
    // The old stencil must exit before the assignment, which may drop the last reference to it.
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = Ptr<Node>(stencil);
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::visit(RenderQueue& queue, const Affine& parentWorld) {
    if (!isVisible()) return;
    if (!stencil_ || contentMasked_) {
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
