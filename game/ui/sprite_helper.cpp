#include "game/ui/sprite_helper.h"

#include "engine/audio/audio.h"
#include "engine/storage/settings_store.h"
#include "game/app/settings_keys.h"

using namespace engine;

Sprite* SpriteHelper::GetSprite(Node* parent) {
    Sprite* s = Sprite::create();
    parent->addChild(s);
    return s;
}

Sprite* SpriteHelper::GetSprite(Node* parent, float scale, const std::string& file, Vec2 position) {
    Sprite* s = Sprite::create(file);
    s->setScale(scale);
    s->setPosition(position);
    parent->addChild(s);
    return s;
}

Sprite* SpriteHelper::GetSprite(Node* parent, float scale, const std::string& file, Vec2 position,
                                int zOrder) {
    Sprite* s = Sprite::create(file);
    s->setScale(scale);
    s->setPosition(position);
    parent->addChild(s, zOrder);
    return s;
}

Vec2 SpriteHelper::GetMid(Node* node) {
    Size s = node->getContentSize();
    return {s.width / 2, s.height / 2};
}

void SpriteHelper::SetFontScale(Node* node, int limit, int axis) {
    float extent;
    if (axis == 1) {
        extent = node->getContentSize().width;
    } else if (axis == 2) {
        extent = node->getContentSize().height;
    } else {
        return;
    }
    node->setScale(extent > static_cast<float>(limit) ? static_cast<float>(limit) / extent : 1.0f);
}

Label* SpriteHelper::GetLabel(Node* parent, const std::string& text, const std::string& font,
                              Color4B color, Vec2 position, int size) {
    Label* l = Label::createWithTTF(text, font, static_cast<float>(size));
    l->setTextColor(color);
    l->setPosition(position);
    parent->addChild(l);
    return l;
}

int SpriteHelper::PlaySimpleEffect(const std::string& file) {
    int flag = SettingsStore::shared().getInt(key::EFFECTFLAG);
    if (flag != 1) return flag;
    return audio().play(file, false, 1.0f);
}

// Made before start-up and never added to a scene; it lives as long as the process.
SpriteHelper& SH = *new SpriteHelper;
