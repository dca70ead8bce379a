/*
 * Runs a menu of items from a single touch listener. A touch is accepted only when it starts on an
 * item; from then on tracking_ is set and selectedItem_ follows the finger through itemAt() and
 * select(), until the lift clears both and may activate the item. Changes to selectedItem_ go
 * through select(), so the menu's pointer and the item's selected state change together.
 */
#include "engine/ui/menu.h"

#include "engine/core/director.h"

namespace engine {

namespace {
Ptr<Texture> optionalTexture(const std::string& file) {
    if (file.empty()) return {};
    return Ptr<Texture>(TextureCache::shared().get(file));
}
}  // namespace

// --- Items ----------------------------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    Ptr<Node> keepItem(this);
    Ptr<Node> keepMenu(getParent());
    // A copy, since the callback may call setCallback() and so replace the function that is
    // running.
    Callback callback = callback_;
    callback(this);
}

MenuItemImage::MenuItemImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, Callback callback)
    : normalFile_(normal),
      normal_(optionalTexture(normal)),
      selected_(optionalTexture(selected)),
      disabled_(optionalTexture(disabled)) {
    setCallback(std::move(callback));
    setContentSize(normal_ ? normal_->size() : Size{});
}

Texture* MenuItemImage::shownTexture() const {
    if (!isEnabled() && disabled_) return disabled_.get();
    if (isEnabled() && isSelected() && selected_) return selected_.get();
    return normal_.get();
}

void MenuItemImage::draw(RenderQueue& queue, const Affine& world) {
    Color3B c = getColor();
    widget::drawPictureCentred(queue, shownTexture(), world, getContentSize(),
                               {c.r, c.g, c.b, getOpacity()});
}

// --- Menu -----------------------------------------------------------------------------------

Menu::Menu() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared().getVisibleSize());
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    for (MenuItem* item : items) menu->addItem(item);
    return menu;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && tracking_) {
        // With tracking_ off, the later lift returns early in touchEnded(), so no item fires.
        select(nullptr);
        tracking_ = false;
    }
}

void Menu::onEnter() {
    Node::onEnter();
    // The pointer lasts until cleanup(), so leaving and entering again without it adds no second
    // listener.
    if (listener_) return;
    listener_ = Director::shared().events().addTouchListener(this);
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch& t) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch& t) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch& t) { touchEnded(t); };
    listener_->onTouchCancelled = [this](Touch& t) { touchCancelled(t); };
}

void Menu::onExit() {
    select(nullptr);
    tracking_ = false;
    relay_.drop();
    Node::onExit();
}

void Menu::cleanup() {
    Node::cleanup();
    listener_ = nullptr;
    relay_.drop();
}

MenuItem* Menu::itemAt(Vec2 world) const {
    // Walks from the back of the sorted list to meet the topmost item first. Disabled or hidden
    // items are passed over, so an enabled one beneath them can still be hit.
    auto children = sortedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isEnabled() && item->isVisible() && widget::hitTest(item, world))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Moves within one item stop here, so selected() runs once per entry, not on every move.
    if (selectedItem_.get() == item) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = Ptr<MenuItem>(item);
    if (item) item->selected();
}

bool Menu::touchBegan(Touch& touch) {
    if (!enabled_ || !widget::canTakeTouches(this)) return false;
    MenuItem* item = itemAt(touch.getLocation());
    if (!item) return false;
    tracking_ = true;
    select(item);
    relay_.began(this, touch);
    return true;
}

void Menu::touchMoved(Touch& touch) {
    if (relay_.moved(touch)) {
        // The scroll view around the menu took the touch as a drag.
        select(nullptr);
        tracking_ = false;
        return;
    }
    if (tracking_) select(itemAt(touch.getLocation()));
}

void Menu::touchEnded(Touch& touch) {
    relay_.ended(touch);
    if (!tracking_) return;
    tracking_ = false;
    // select(nullptr) clears selectedItem_, so the item is held here first. The menu is already at
    // rest when the callback runs.
    Ptr<MenuItem> item = selectedItem_;
    select(nullptr);
    // Tested again at the release point: an item disabled, hidden or moved away since the last
    // move does not fire.
    if (item && itemAt(touch.getLocation()) == item.get()) item->activate();
}

void Menu::touchCancelled(Touch& touch) {
    relay_.cancelled(touch);
    tracking_ = false;
    select(nullptr);
}

}  // namespace engine
