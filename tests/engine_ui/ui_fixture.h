#pragma once
// A clean engine with a running scene, plain pictures of known sizes in a scratch folder, and
// helpers for touches and time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/io/file_utils.h"
#include "engine/io/image.h"
#include "engine/ui/widget_touch.h"

namespace engine::testing {

inline const char* kSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "widget-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder() = pattern;
        // Each picture has its own size so a test can tell which one is shown.
        writePicture("btn.png", 100, 50);
        writePicture("btn_down.png", 110, 55);
        writePicture("btn_off.png", 90, 45);
        writePicture("cell.png", 80, 60);
        FileUtils::shared().addSearchPath(folder(), true);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(folder(), ec);
    }
    void SetUp() override {
        Director::shared().reset();
        scene = Scene::create();
        Director::shared().runWithScene(scene);
        Director::shared().advance(0);
    }
    void TearDown() override { Director::shared().reset(); }

    static void down(Vec2 p) { Director::shared().touchDown(p); }
    static void move(Vec2 p) { Director::shared().touchMove(p); }
    static void up(Vec2 p) { Director::shared().touchUp(p); }
    static void tap(Vec2 p) {
        down(p);
        up(p);
    }
    static void frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) Director::shared().advance(dt);
    }

    Scene* scene = nullptr;

  private:
    static std::string& folder() {
        static std::string path;
        return path;
    }
    static void writePicture(const std::string& name, int w, int h) {
        Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<std::size_t>(w * h * 4), 200);
        ASSERT_TRUE(encodePng(image, folder() + "/" + name));
    }
};

// Records what a button's or text field's listener heard.
template <class E>
struct Heard {
    std::vector<E> events;
    void operator()(E e) { events.push_back(e); }
};

// A layer below the widgets that records the touches reaching it.
class TouchCatcher : public Layer {
  public:
    int began = 0;
    void onEnter() override {
        Layer::onEnter();
        if (listener_) return;
        listener_ = Director::shared().events().addTouchListener(this);
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch&) {
            ++began;
            return true;
        };
    }

  private:
    TouchListener* listener_ = nullptr;
};

}  // namespace engine::testing
