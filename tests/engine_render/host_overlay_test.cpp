// What the desktop draws over the game: the stand-in video covers the whole frame with its
// countdown while it runs, and the offline note sits in a corner without hiding the game.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "gl_fixture.h"
#include "hosts/desktop/host_overlay.h"
#include "pictures.h"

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

}  // namespace
}  // namespace engine::testing
