#include "game/screens/navigation.h"

#include "game/screens/main_screen.h"
#include "game/screens/placeholder_screen.h"
#include "game/screens/profile.h"

// Screens that exist replace their placeholder here.
engine::Scene* CreateFirstScene() {
    return CreateMainScene();
}
engine::Scene* CreateMainScene() {
    return MainScreen::createScene();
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
    return Profile::createScene();
}
engine::Scene* CreateTutorialScene() {
    return PlaceholderScreen::createScene("Tutorial");
}
