#pragma once
// The screens' toolbox: sprites and labels in one call, a node's middle, shrinking a label to a
// width, and sound effects that respect the sound switch. One instance, SH, never on screen.

#include <string>

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/ui/label.h"

class SpriteHelper : public engine::Layer {
  public:
    engine::Sprite* GetSprite(engine::Node* parent);
    engine::Sprite* GetSprite(engine::Node* parent, float scale, const std::string& file,
                              engine::Vec2 position);
    engine::Sprite* GetSprite(engine::Node* parent, float scale, const std::string& file,
                              engine::Vec2 position, int zOrder);
    // Half the content size: the node's middle in its own coordinates, whatever its scale.
    engine::Vec2 GetMid(engine::Node* node);
    // Shrinks the node to `limit` along axis 1 (width) or 2 (height), from its unscaled size,
    // so a shorter text later returns to scale 1. Other axes leave the node alone.
    void SetFontScale(engine::Node* node, int limit, int axis);
    // The same shrink for a text that must stay inside a room on both axes (a panel's free
    // area, a button's face; in the parent's coordinates): from scale 1, as much smaller as the
    // lines it draws need to fit the room around its position. Never grows it.
    void FitText(engine::Label* label, engine::Rect room);
    engine::Label* GetLabel(engine::Node* parent, const std::string& text, const std::string& font,
                            engine::Color4B color, engine::Vec2 position, int size);
    // Plays the sound once at full volume when the stored EFFECTFLAG is 1. Returns the audio
    // engine's id, or the flag's value when nothing played.
    int PlaySimpleEffect(const std::string& file);
};
