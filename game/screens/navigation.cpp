/*
 * Maps each screen name to the static factory of the class that builds it, so callers depend on
 * these plain functions and not on the screen classes. Nothing is cached here: every call goes
 * straight through to the class.
 */
#include "game/screens/navigation.h"

#include "game/screens/level_comp.h"
#include "game/screens/level_screen.h"
#include "game/screens/main_screen.h"
#include "game/screens/profile.h"
#include "game/screens/rules_screen.h"
#include "game/screens/shop_screen.h"
#include "game/screens/tutorial.h"

engine::Scene* CreateFirstScene() {
    return CreateMainScene();
}
// Must name the same screen that CreateFirstScene builds, or the pictures decoded ahead would be
// the wrong ones.
std::vector<std::string> FirstScenePictures() {
    return MainScreen::LargePictures();
}
engine::Scene* CreateMainScene() {
    return MainScreen::createScene();
}
engine::Scene* CreateLevelScene() {
    return LevelScreen::createScene();
}
engine::Scene* CreateResultScene() {
    return LevelComp::createScene();
}
void PrepareResultScene() {
    LevelComp::PrepareAhead();
}
engine::Scene* CreateShopScene() {
    return ShopScreen::createScene();
}
engine::Scene* CreateProfileScene() {
    return Profile::createScene();
}
engine::Scene* CreateTutorialScene() {
    return Tutorial::createScene();
}
engine::Scene* CreateRulesScene() {
    return RulesScreen::createScene();
}
