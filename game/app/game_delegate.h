#pragma once
// The application object: start-up (defaults, stored data brought up to date, launch counting
// for the rating prompt, screen classification, ad bridge, first screen), background and
// foreground, and two small services for the screens.

#include <string>

#include "engine/core/application.h"
#include "engine/core/math.h"

class GameDelegate : public engine::Application {
  public:
    GameDelegate();
    ~GameDelegate() override;

    void initGLContextAttrs() override;
    std::vector<std::string> firstPictures() const override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The display name stored under `key` in "Names.plist" (the file is read once);
    // "" when the file or the key is missing.
    static std::string GetName(const std::string& key);
    // Asks the profile screen to open its avatar list on its next update.
    static void SETAVTAR();
    // Asks the host to share the game.
    static void ShareAppNow();

    // The aspect class of a frame, as start-up decides it: {IPhone5, IPhone10}.
    struct AspectClass {
        bool iPhone5 = false, iPhone10 = false;
    };
    static AspectClass ClassifyFrame(engine::Size framePixels);
};

// The store page of the game itself, opened by the rate button. A setting of ours.
extern const std::string GameStoreUrl;

// The host's way to make the game's application object.
engine::Application* CreateVeskaApplication();
