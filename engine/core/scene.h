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

    // How fast the game's clock runs while this scene is the running one: `factor` ticks of
    // actions and timers for each tick of the host's time (1 as usual, 2 twice as fast), or 0
    // to hold every action and timer where it is. Per-frame updates and input go on.
    void setSpeed(int factor) { speed_ = factor < 0 ? 0 : factor; }
    int speed() const { return speed_; }

  private:
    int speed_ = 1;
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
