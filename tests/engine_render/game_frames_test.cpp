// The real game drawn by the GL renderer without a display: the first screens and the table
// come out with every picture found (no magenta placeholder anywhere) and the pictures where
// the scene says they are.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/texture.h"
#include "hosts/gl_window/offscreen_frame.h"
#include "game/app/globals.h"
#include "hosts/headless/headless_game.h"

namespace engine::testing {

using hostgl::OffscreenFrame;
namespace {

constexpr int kW = 1024, kH = 768;

class GameFramesTest : public ::testing::Test {
  protected:
    static OffscreenFrame* frame() {
        static std::unique_ptr<OffscreenFrame> f = [] {
            std::string error;
            auto made = OffscreenFrame::open(kW, kH, &error);
            if (!made) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
            return made;
        }();
        return f.get();
    }
    void SetUp() override {
        ASSERT_TRUE(frame());
        game = std::make_unique<headless::HeadlessGame>();
        game->setFrame(kW, kH);
        game->setSeed(3);
        game->start();
        Director::shared().setRenderer(&frame()->renderer());
    }
    void TearDown() override {
        Director::shared().setRenderer(nullptr);
        game.reset();
    }
    Image shot() {
        game->drawFrame();
        return frame()->image();
    }
    void tapFile(const std::string& file) {
        Node* n = game->findByFile(file);
        ASSERT_TRUE(n) << file << " is not on screen";
        game->tap(headless::HeadlessGame::screenCentre(n));
    }
    // Pixels of the placeholder's loud magenta.
    static int magenta(const Image& img) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
            n += img.rgba[i] > 230 && img.rgba[i + 1] < 30 && img.rgba[i + 2] > 230;
        return n;
    }
    // The frame's pixel under the centre of a node, against the centre of its picture.
    void expectPictureAtItsPlace(const Image& img, const std::string& file) {
        Node* n = game->findByFile(file);
        ASSERT_TRUE(n) << file;
        Vec2 c = headless::HeadlessGame::screenCentre(n);
        int px = static_cast<int>(c.x * kW / 2048), py = static_cast<int>((1536 - c.y) * kH / 1536);
        const std::uint8_t* got = &img.rgba[static_cast<std::size_t>((py * kW + px) * 4)];
        Texture* t = TextureCache::shared().get(file);
        const std::uint8_t* want = &t->pixels()[static_cast<std::size_t>(
            ((t->height() / 2) * t->width() + t->width() / 2) * 4)];
        ASSERT_EQ(want[3], 255) << file << " is not opaque in its middle";
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 24)
                << file << " channel " << k << " at " << px << "," << py;
    }
    std::unique_ptr<headless::HeadlessGame> game;
};

TEST_F(GameFramesTest, FirstScreensAndTableShowEveryPicture) {
    game->wait(1.5);
    Image offer = shot();  // the main screen with the tutorial offer over it
    EXPECT_EQ(magenta(offer), 0);

    Node* skip = game->findByText("Skip");
    ASSERT_TRUE(skip);
    game->tap(headless::HeadlessGame::screenCentre(skip));
    game->wait(1);
    Image main = shot();
    EXPECT_EQ(magenta(main), 0);
    expectPictureAtItsPlace(main, "MS_DSBtn1.png");  // Play
    EXPECT_LE(frame()->renderer().lastFrame().drawCalls, 20u);

    tapFile("MS_DSBtn1.png");
    game->wait(1);
    tapFile("MS_LS_Play.png");
    game->wait(3);  // the stake is collected and the deal begins
    Image table = shot();
    EXPECT_EQ(magenta(table), 0);
    EXPECT_LE(frame()->renderer().lastFrame().drawCalls, 20u);
    // The four avatars come already round: drawn with the rest, without a stencil each (a
    // player's photo still is clipped, see the screenshot tests).
    EXPECT_EQ(frame()->renderer().lastFrame().clips, 0u);
    for (int seat = 1; seat <= 4; ++seat) {
        auto avatars = game->findAllByFile("PA_PlayerIcon_" + std::to_string(PLAYERIMAGENO[seat]) + ".png");
        EXPECT_FALSE(avatars.empty()) << "seat " << seat;
    }
}

}  // namespace
}  // namespace engine::testing
