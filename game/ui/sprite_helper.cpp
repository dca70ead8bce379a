/*
 * Creates sprites and labels under a parent, works out the scale at which a node or text fits its
 * space, and starts sound effects when the settings allow it. The builders return the node already
 * attached, so callers go on adjusting it in place. Both fitting functions overwrite the node's
 * scale from its unscaled measures, so they belong after the text and, for FitText, the position
 * are set, and again after each change.
 */
#include "game/ui/sprite_helper.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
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
    // A node 300 wide under a limit of 200 gets scale 0.67, one 150 wide gets 1. With a limit of 0
    // or more, an extent of 0 also gets 1 and is never divided by.
    node->setScale(extent > static_cast<float>(limit) ? static_cast<float>(limit) / extent : 1.0f);
}

void SpriteHelper::FitText(Label* label, Rect room) {
    // The drawn lines in the label's own coordinates; an empty text needs no room.
    const TextLayout& l = label->layout();
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    for (const TextLine& line : l.lines) {
        if (line.glyphCount == 0) continue;
        const float o = l.outlineWidth;
        const float lx0 = line.origin.x - o, lx1 = line.origin.x + line.width + o;
        const float ly0 = line.origin.y + l.descender - o, ly1 = line.origin.y + l.ascender + o;
        // The first drawn line sets the box outright; min and max against the initial zeros would
        // stretch it to the origin.
        x0 = any ? std::min(x0, lx0) : lx0;
        x1 = any ? std::max(x1, lx1) : lx1;
        y0 = any ? std::min(y0, ly0) : ly0;
        y1 = any ? std::max(y1, ly1) : ly1;
        any = true;
    }
    float scale = 1.0f;
    if (any) {
        // Scaling keeps the anchor point where it is: each side of the lines may reach the
        // room's edge on that side.
        const Size cs = label->getContentSize();
        const Vec2 anchor{label->getAnchorPoint().x * cs.width,
                          label->getAnchorPoint().y * cs.height};
        const Vec2 at = label->getPosition();
        // Lines reaching 200 left of the anchor with 100 of room there give 0.5; 200 to the right
        // with 150 of room give 0.75, so 0.5 stays. A side with no extent sets no bound, and a
        // position outside the room leaves zero space, which brings the scale to 0.
        auto limit = [&scale](float space, float extent) {
            if (extent > 0) scale = std::min(scale, std::max(space, 0.0f) / extent);
        };
        limit(at.x - room.minX(), anchor.x - x0);
        limit(room.maxX() - at.x, x1 - anchor.x);
        limit(at.y - room.minY(), anchor.y - y0);
        limit(room.maxY() - at.y, y1 - anchor.y);
    }
    label->setScale(scale);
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
    if (GameJournal::Shared().Quiet()) return 0;  // a resume replays the game without a sound
    return audio().play(file, false, 1.0f);
}

// Made before start-up and never added to a scene; it lives as long as the process.
SpriteHelper& SH = *new SpriteHelper;
