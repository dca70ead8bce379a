// Stands in for the game when the desktop program is built without it: a table of a few
// pictures and labels from the asset folder, a clipped player picture and a card that follows
// the mouse, enough to see the window, the renderer and input at work.

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "hosts/desktop/create_application.h"
#include "hosts/desktop/host_overlay.h"

namespace {

using namespace engine;

class DemoApplication : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        Director& d = Director::shared();
        d.setDesignResolution({2048, 1536});
        d.setAnimationInterval(1.0 / 60);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create({18, 92, 54, 255}));

        for (int i = 0; i < 8; ++i) {
            Sprite* card = Sprite::create("PA_Card_" + std::to_string(i % 4 + 1) + "_" +
                                          std::to_string(i + 6) + ".png");
            card->setPosition(624.0f + 125 * i, 300);
            scene->addChild(card);
        }
        Sprite* frame = Sprite::create("PA_PlayerFrame.png");
        frame->setPosition(1024, 1000);
        Sprite* stencil = Sprite::create("PA_PlayerFrame.png");
        stencil->setScale(0.85f);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.5f);
        clip->setPosition(1024, 1000);
        clip->addChild(Sprite::create("PA_PlayerIcon_1.png"));
        scene->addChild(frame);  // the frame's glass behind, the clipped picture over it
        scene->addChild(clip);

        Label* title = Label::createWithTTF("Veskaband", desktop::hostFont(), 110);
        title->enableOutline({40, 20, 0, 255}, 4);
        title->setPosition(1024, 1380);
        scene->addChild(title);
        Label* hint = Label::createWithTTF("Demo table: the game library is not part of this build",
                                           desktop::hostFont(), 44);
        hint->setPosition(1024, 640);
        scene->addChild(hint);

        Sprite* held = Sprite::create("PA_Card_2_10.png");
        held->setPosition(1024, 700);
        held->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.6f, 1.08f), ScaleTo::create(0.6f, 1.0f)})));
        scene->addChild(held);
        auto* touch = d.events().addTouchListener(scene);
        touch->onTouchBegan = [held](Touch& t) {
            held->setPosition(t.location);
            return true;
        };
        touch->onTouchMoved = [held](Touch& t) { held->setPosition(t.location); };
        auto* keys = d.events().addKeyboardListener(scene);
        keys->onKeyReleased = [](KeyCode k) {
            if (k == KeyCode::Back) Director::shared().end();
        };
        d.runWithScene(scene);
        return true;
    }
};

}  // namespace

engine::Application* CreateVeskaApplication() {
    return new DemoApplication;
}

bool WatchVeskaJournal(const std::string&, std::string* error) {
    if (error) *error = "the demo table plays no journals";
    return false;
}
