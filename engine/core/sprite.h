#pragma once
// A picture on screen. Its content size is the picture's size; by default it is centred on its
// position (anchor 0.5, 0.5).

#include <string>

#include "engine/core/node.h"
#include "engine/core/texture.h"

namespace engine {

class Sprite : public Node {
  public:
    Sprite();
    explicit Sprite(const std::string& fileOrPath);
    static Sprite* create() { return make<Sprite>(); }
    // Picture file from the asset folders, or a full path (a photo the player chose).
    static Sprite* create(const std::string& fileOrPath) { return make<Sprite>(fileOrPath); }

    // Shows another picture; the content size follows the picture.
    void setTexture(const std::string& fileOrPath);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getFile() const { return file_; }

    void setBlendMode(BlendMode b) { blend_ = b; }
    void draw(RenderQueue& queue, const Affine& world) override;
    const char* typeName() const override { return "Sprite"; }
    std::string describeFile() const override { return file_; }

  private:
    Ptr<Texture> texture_;
    std::string file_;
    BlendMode blend_ = BlendMode::Alpha;
};

// Draws its children only where the stencil node's alpha is above the threshold (or only
// outside it when inverted). Clips nest.
class ClippingNode : public Node {
  public:
    explicit ClippingNode(Node* stencil = nullptr);
    static ClippingNode* create(Node* stencil = nullptr) { return make<ClippingNode>(stencil); }
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // The content is a picture already masked to the stencil's shape (a round avatar the asset
    // generator made round): it is drawn as it is, without the stencil, which costs the
    // renderer two draw calls and a break in its batch per clip.
    void setContentMasked(bool masked) { contentMasked_ = masked; }
    bool isContentMasked() const { return contentMasked_; }

    void visit(RenderQueue& queue, const Affine& parentWorld) override;
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "ClippingNode"; }

  private:
    Ptr<Node> stencil_;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
    bool contentMasked_ = false;
};

}  // namespace engine
