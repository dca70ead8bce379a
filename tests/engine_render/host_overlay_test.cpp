// What the desktop draws over the game: the stand-in video covers the whole frame with its
// countdown while it runs, and the offline note sits in a corner without hiding the game. What
// the director tells its renderer of the screens reaches the GL renderer under the overlay.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/io/image.h"
#include "gl_fixture.h"
#include "hosts/desktop/host_overlay.h"
#include "pictures.h"
#include "tests/engine_io/temp_dir.h"

namespace engine::testing {
namespace {

class HostOverlayTest : public GlTest {
  protected:
    void SetUp() override {
        design = {2048, 1536};
        GlTest::SetUp();
        services = std::make_unique<desktop::DesktopServices>(desktop::ServiceOptions{});
        overlay = std::make_unique<desktop::HostOverlay>(*renderer, *services);
    }
    void TearDown() override {
        overlay.reset();
        GlTest::TearDown();
    }
    Image frame() {
        Node* game = Node::create();
        game->addChild(LayerColor::create({200, 30, 30, 255}, 2048, 1536));  // the game: red
        RenderQueue q;
        game->visit(q, Affine::identity());
        overlay->render(q, design);
        return renderer->screenshot();
    }
    static double share(const Image& img, bool (*pred)(const std::uint8_t*)) {
        std::size_t n = 0;
        for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) n += pred(&img.rgba[i]);
        return static_cast<double>(n) / static_cast<double>(img.rgba.size() / 4);
    }
    static bool red(const std::uint8_t* p) { return p[0] > 180 && p[1] < 60 && p[2] < 60; }
    std::unique_ptr<desktop::DesktopServices> services;
    std::unique_ptr<desktop::HostOverlay> overlay;
};

TEST_F(HostOverlayTest, StandInVideoCoversTheGameUntilItEnds) {
    EXPECT_GT(share(frame(), red), 0.99);
    services->update(hosts::RewardedVideo::kLoadSeconds + 0.1);
    ASSERT_TRUE(services->video().show());
    Image shown = frame();
    EXPECT_LT(share(shown, red), 0.05) << "the game must not show through the video";
    // The countdown and labels: light text on the dark backdrop.
    EXPECT_GT(share(shown, [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200; }), 0.005);
    services->update(hosts::RewardedVideo::kLengthSeconds + 0.1);
    EXPECT_GT(share(frame(), red), 0.99);
}

TEST_F(HostOverlayTest, OfflineNoteLeavesTheGameVisible) {
    services->toggleOnline();
    services->update(5);  // the toggle's notice has gone; the standing note stays
    Image img = frame();
    double game = share(img, red);
    EXPECT_GT(game, 0.9);
    EXPECT_LT(game, 0.995);
    EXPECT_FALSE(near(at(img, 830, 1505), {200, 30, 30, 255}, 20)) << "the note's bar";
}

// The window's director draws through the overlay: a picture asked for ahead, by name or as
// the next screen's, is decoded ahead by the GL renderer, and a closed screen's pictures are
// given back at the next frame, as under a director drawing straight to it.
TEST_F(HostOverlayTest, TheDirectorsWordOnScreensReachesTheRendererUnderIt) {
    testing_support::TempDir dir;
    Image red{16, 16, {}};
    for (int i = 0; i < 16 * 16; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    for (const char* file : {"by-name.png", "next.png", "closed.png"})
        ASSERT_TRUE(encodePng(red, dir.file(file)));
    TextureCache::shared().clear();
    Director& d = Director::shared();
    d.setRenderer(overlay.get());
    ASSERT_TRUE(overlay->preparesAhead());

    d.preparePicture(dir.file("by-name.png"));
    EXPECT_TRUE(TextureCache::shared().get(dir.file("by-name.png"))->decodingAhead());
    Node* next = Node::create();
    next->retain();
    next->addChild(Sprite::create(dir.file("next.png")));
    overlay->prepare(*next);
    EXPECT_TRUE(TextureCache::shared().get(dir.file("next.png"))->decodingAhead());
    next->release();

    Node* closed = Node::create();
    closed->retain();
    Sprite* picture = Sprite::create(dir.file("closed.png"));
    picture->setPosition(100, 100);
    closed->addChild(picture);
    RenderQueue shown, empty;
    closed->visit(shown, Affine::identity());
    overlay->render(shown, design);
    closed->release();
    AutoreleasePool::shared().drain();  // only the cache holds the picture now
    ASSERT_EQ(renderer->atlasStats().pages, 1u);
    overlay->screenClosed();
    overlay->render(empty, design);
    EXPECT_EQ(renderer->atlasStats().pages, 0u) << "the closed screen's page given back at once";
    d.setRenderer(nullptr);
    TextureCache::shared().clear();
}

}  // namespace
}  // namespace engine::testing
