#pragma once
// Where the screens lead: each function builds the scene of one screen, so a screen names the
// next without knowing its class.

#include <string>
#include <vector>

namespace engine {
class Scene;
}

engine::Scene* CreateFirstScene();     // start-up's first scene: the main screen
// The first scene's pictures that take long to decode, the slowest first (decoded ahead while
// a window opens).
std::vector<std::string> FirstScenePictures();
engine::Scene* CreateMainScene();      // MainScreen
engine::Scene* CreateLevelScene();     // LevelScreen: mode and stake selection
engine::Scene* CreateTableScene();     // PlayArea: the card table
engine::Scene* CreateResultScene();    // LevelComp: the game result popup
// Once the game is decided, while its last trick is still shown: the result popup's large
// picture starts decoding, so the popup's first frame does not wait for it.
void PrepareResultScene();
engine::Scene* CreateShopScene();      // ShopScreen: the coin store
engine::Scene* CreateProfileScene();   // Profile
engine::Scene* CreateTutorialScene();  // Tutorial
engine::Scene* CreateRulesScene();     // RulesScreen: how to play, pushed over its caller
