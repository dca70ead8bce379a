#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "game/app/globals.h"
#include "game/platform/image_picker.h"
#include "game/screens/navigation.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;

class ImagePickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game_.start();
        game_.wait(0.1);
        game_.host().takeCalls();
    }
    void TearDown() override { ImagePicker::destoryInstance(); }

    // Opens the chooser with a listener that records the paths it gets, and lets it come in.
    void open(std::vector<std::string>* into) {
        ImagePicker::getInstance()->callImagePickerWithPhotoAndCamera(
            [into](std::string path) { into->push_back(path); });
        game_.wait(0.5);
    }
    std::vector<std::string> methods() {
        std::vector<std::string> out;
        for (const auto& c : game_.host().takeCalls())
            if (c.method == "openPhoto" || c.method == "openCamera") out.push_back(c.method);
        return out;
    }
    bool shown() { return ImagePicker::getInstance()->isShown(); }
    // The chooser's overlay is in the running scene.
    bool overlayInScene() {
        for (Node* n : Director::shared().getRunningScene()->getChildren())
            if (std::string(n->typeName()) == "LayerColor") return true;
        return false;
    }
    headless::HeadlessGame game_;
};

TEST_F(ImagePickerTest, ComesInAfterATenthOfASecondAboveEverything) {
    std::vector<std::string> paths;
    ImagePicker::getInstance()->callImagePickerWithPhotoAndCamera(
        [&](std::string p) { paths.push_back(p); });
    EXPECT_TRUE(ImagePicker::getInstance()->isPending());
    EXPECT_FALSE(overlayInScene());
    game_.wait(0.12);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(overlayInScene());
    EXPECT_EQ(ImagePicker::getInstance()->overlay()->getLocalZOrder(), 2147483647);
    game_.wait(0.3);
    EXPECT_EQ(ImagePicker::getInstance()->overlay()->getOpacity(), 125);
}

// On long screens the overlay is scaled as every screen's layer is, so its panel lies where
// the screen's own popups lie.
TEST(ImagePickerShape, OverlayTakesTheScreensLayerScale) {
    struct Case {
        float width, height, scaleX, scaleY;
    };
    for (const Case& c :
         {Case{2048, 1536, 1, 1}, Case{1920, 1080, 0.93f, 1.23f}, Case{2400, 1200, 0.8f, 1.23f}}) {
        headless::HeadlessGame game;
        game.setFrame(c.width, c.height);
        game.start();
        game.wait(0.1);
        ImagePicker::getInstance()->callImagePickerWithPhotoAndCamera([](std::string) {});
        game.wait(0.5);
        const Node* overlay = ImagePicker::getInstance()->overlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_FLOAT_EQ(overlay->getScaleX(), c.scaleX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(overlay->getScaleY(), c.scaleY) << c.width << "x" << c.height;
        ImagePicker::destoryInstance();
    }
}

TEST_F(ImagePickerTest, GalleryAndCameraKeepItOpenAndCallTheHost) {
    std::vector<std::string> paths;
    open(&paths);
    game_.tap({500, 770});
    game_.tap({1024, 770});
    EXPECT_EQ(methods(), (std::vector<std::string>{"openPhoto", "openCamera"}));
    EXPECT_TRUE(shown());
    game_.tap({800, 550});  // on the panel, off the buttons: nothing
    EXPECT_TRUE(shown());
    EXPECT_TRUE(methods().empty());
}

TEST_F(ImagePickerTest, ATapOutsideThePanelClosesIt) {
    std::vector<std::string> paths;
    open(&paths);
    game_.tap({1024, 200});
    game_.wait(0.3);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(overlayInScene());
}

TEST_F(ImagePickerTest, TheAvatarButtonClosesItAndAsksForTheAvatarList) {
    std::vector<std::string> paths;
    open(&paths);
    SHOWAVATARSCREEN = false;
    game_.tap({1524, 770});
    EXPECT_TRUE(SHOWAVATARSCREEN);
    game_.wait(0.3);
    EXPECT_FALSE(overlayInScene());
}

TEST_F(ImagePickerTest, SavedImageReportsReachTheListenerOpenOrClosed) {
    std::vector<std::string> paths;
    open(&paths);
    EXPECT_TRUE(game_.host().deliverPhoto("/data/photos/Zoë's 📷.png"));
    EXPECT_EQ(paths, std::vector<std::string>{"/data/photos/Zoë's 📷.png"});
    game_.wait(0.05);
    EXPECT_FALSE(overlayInScene()) << "a saved image closes the chooser";
    game_.host().deliverPhoto("/late.png");
    EXPECT_EQ(paths.size(), 2u) << "a report after closing still reaches the listener";
    // No payload: ignored.
    Director::shared().events().dispatchCustom(ImagePicker::kEventName, std::nullopt);
    EXPECT_EQ(paths.size(), 2u);
}

TEST_F(ImagePickerTest, NoListenerLeavesTheChooserOpen) {
    std::vector<std::string> paths;
    open(&paths);
    ImagePicker::getInstance()->removeListener();
    game_.host().deliverPhoto("/x.png");
    EXPECT_TRUE(shown());
    EXPECT_TRUE(paths.empty());
}

TEST_F(ImagePickerTest, OpeningTwiceBuildsAFreshOverlayAndKeepsOnlyTheLatestListener) {
    std::vector<std::string> first, second;
    open(&first);
    game_.tap({1024, 200});
    game_.wait(0.3);
    open(&second);
    EXPECT_TRUE(shown());
    game_.host().deliverPhoto("/p.png");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"/p.png"});

    // Two calls within the first tenth of a second place one overlay, with the later listener.
    std::vector<std::string> a, b;
    ImagePicker::getInstance()->callImagePickerWithPhotoAndCamera(
        [&](std::string p) { a.push_back(p); });
    ImagePicker::getInstance()->callImagePickerWithPhotoAndCamera(
        [&](std::string p) { b.push_back(p); });
    game_.wait(0.5);
    int overlays = 0;
    for (Node* n : Director::shared().getRunningScene()->getChildren())
        overlays += std::string(n->typeName()) == "LayerColor";
    EXPECT_EQ(overlays, 1);
    game_.host().deliverPhoto("/q.png");
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.size(), 1u);
}

// The screen under the chooser is replaced while it is open or on its way (the driver's
// `screen` command does it; so could a host): the old scene and its overlay are freed, and
// whatever comes next — a photo from the host, the chooser opened again, a tap — must find
// nothing of them.
TEST_F(ImagePickerTest, TheScreenUnderItCanBeReplacedWhileItIsOpenOrOnItsWay) {
    enum Next { Photo, OpenAgain, Tap };
    struct Case {
        const char* what;
        double before;  // seconds between opening and the replacement: shown, or on its way
        Next next;
    };
    const Case cases[] = {
        {"shown, then a photo", 0.5, Photo},
        {"shown, then opened again", 0.5, OpenAgain},
        {"shown, then a tap", 0.5, Tap},
        {"on its way, then a photo", 0.05, Photo},
        {"on its way, then opened again", 0.05, OpenAgain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        ImagePicker::getInstance()->callImagePickerWithPhotoAndCamera(
            [&](std::string p) { paths.push_back(p); });
        game_.wait(c.before);
        ASSERT_TRUE(game_.showScreen("ShopScreen"));
        game_.wait(0.5);  // the old scene is freed at the end of a frame
        EXPECT_FALSE(overlayInScene());
        switch (c.next) {
            case Photo:
                game_.host().deliverPhoto("/after.png");
                EXPECT_EQ(paths, std::vector<std::string>{"/after.png"});
                EXPECT_FALSE(shown());
                break;
            case OpenAgain:
                // A fresh chooser comes in over the new screen, not a stale one waiting forever.
                open(&paths);
                EXPECT_TRUE(shown());
                EXPECT_TRUE(overlayInScene());
                game_.tap({1024, 200});
                game_.wait(0.3);
                EXPECT_FALSE(overlayInScene());
                break;
            case Tap:
                game_.tap({1024, 200});
                game_.wait(0.3);
                break;
        }
        ImagePicker::destoryInstance();
        game_.wait(0.1);
    }
}

// A screen pushed over the chooser's and the chooser opened there: the old overlay goes with
// no trace, so the covered screen comes back without a chooser that takes no taps.
TEST_F(ImagePickerTest, OpeningOverACoveredChooserLeavesNothingBehind) {
    std::vector<std::string> paths;
    open(&paths);
    Scene* covered = Director::shared().getRunningScene();
    Director::shared().pushScene(CreateShopScene());
    game_.wait(0.2);
    open(&paths);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(overlayInScene());
    game_.tap({1024, 200});
    game_.wait(0.3);
    Director::shared().popScene();
    game_.wait(0.2);
    ASSERT_EQ(Director::shared().getRunningScene(), covered);
    EXPECT_FALSE(overlayInScene()) << "the covered screen kept a dead chooser";
}

}  // namespace
