#pragma once
// Scenes and layers fill the design area; a colour layer fills its area with one colour.

#include "engine/core/node.h"

namespace engine {

class Layer : public Node {
  public:
    Layer();
    static Layer* create() { return make<Layer>(); }
    const char* typeName() const override { return "Layer"; }
};

class Scene : public Node {
  public:
    Scene();
    static Scene* create() { return make<Scene>(); }
    const char* typeName() const override { return "Scene"; }
    // The class name of the screen the scene shows (its first child's), for the driver.
    std::string screenName() const;
};

class LayerColor : public Layer {
  public:
    LayerColor(Color4B color, float width, float height);
    explicit LayerColor(Color4B color);
    static LayerColor* create(Color4B color) { return make<LayerColor>(color); }
    static LayerColor* create(Color4B color, float w, float h) {
        return make<LayerColor>(color, w, h);
    }
    void draw(RenderQueue& queue, const Affine& world) override;
    const char* typeName() const override { return "LayerColor"; }
};

}  // namespace engine
