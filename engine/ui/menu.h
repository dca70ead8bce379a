#pragma once
// A menu of tappable items. The menu is a full-screen node at the origin that holds one
// swallowing touch listener for all its items: a touch that starts on an item selects it
// (its selected picture shows) and the item fires when the finger is lifted over it. Moving
// onto another item selects that one instead; lifting elsewhere fires nothing.

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/events.h"
#include "engine/core/node.h"
#include "engine/core/texture.h"
#include "engine/ui/widget_touch.h"

namespace engine {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem*)>;

    MenuItem();
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Runs the callback (the item and its menu stay alive through it).
    void activate();
    const char* typeName() const override { return "MenuItem"; }

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemImage : public MenuItem {
  public:
    // "" for the selected or disabled picture keeps the normal one in that state.
    MenuItemImage(const std::string& normal, const std::string& selected,
                  const std::string& disabled, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback) {
        return make<MenuItemImage>(normal, selected, std::string(), std::move(callback));
    }
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback) {
        return make<MenuItemImage>(normal, selected, disabled, std::move(callback));
    }

    Texture* shownTexture() const;
    void draw(RenderQueue& queue, const Affine& world) override;
    const char* typeName() const override { return "MenuItemImage"; }
    std::string describeFile() const override { return normalFile_; }

  private:
    std::string normalFile_;
    Ptr<Texture> normal_, selected_, disabled_;
};

class Menu : public Node {
  public:
    Menu();
    static Menu* create() { return make<Menu>(); }
    static Menu* create(std::initializer_list<MenuItem*> items);

    void addItem(MenuItem* item) { addChild(item); }
    void addItem(MenuItem* item, int localZOrder) { addChild(item, localZOrder); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    const char* typeName() const override { return "Menu"; }

  private:
    // The topmost enabled, visible item whose box holds the point.
    MenuItem* itemAt(Vec2 world) const;
    void select(MenuItem* item);
    bool touchBegan(Touch& touch);
    void touchMoved(Touch& touch);
    void touchEnded(Touch& touch);
    void touchCancelled(Touch& touch);

    TouchListener* listener_ = nullptr;
    ScrollTouchRelay relay_;
    Ptr<MenuItem> selectedItem_;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
