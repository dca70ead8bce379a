#include "game/screens/navigation.h"

#include "game/screens/placeholder_screen.h"

// Screens that exist replace their placeholder here.
engine::Scene* CreateFirstScene() {
    return CreateMainScene();
}
engine::Scene* CreateMainScene() {
    return PlaceholderScreen::createScene("Veskaband");
}
engine::Scene* CreateLevelScene() {
    return PlaceholderScreen::createScene("Select Mode");
}
engine::Scene* CreateResultScene() {
    return PlaceholderScreen::createScene("Game Result");
}
engine::Scene* CreateShopScene() {
    return PlaceholderScreen::createScene("Coins Store");
}
engine::Scene* CreateProfileScene() {
    return PlaceholderScreen::createScene("Profile Details");
}
engine::Scene* CreateTutorialScene() {
    return PlaceholderScreen::createScene("Tutorial");
}
