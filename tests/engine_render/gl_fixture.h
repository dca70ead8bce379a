#pragma once
// One hidden window with a GL context for the whole test program (SDL's offscreen driver
// needs no X server), a fresh renderer per test, and pixel probes in design units.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/render/gl/gl_renderer.h"
#include "hosts/gl_window/sdl_gl_window.h"

namespace engine::testing {

using namespace hostgl;

class GlTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 256, kHeight = 192;

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (window()) return;
        GlWindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.resizable = false;
        o.vsync = false;
        std::string error;
        window() = SdlGlWindow::open(o, &error);
        if (!window()) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    }

    void SetUp() override {
        ASSERT_TRUE(window()) << "a GL context is needed (SDL_VIDEODRIVER=offscreen)";
        Director::shared().reset();
        Director::shared().setFrameSize({kWidth, kHeight});
        Director::shared().setDesignResolution(design);
        makeRenderer({});
    }
    void TearDown() override {
        renderer.reset();
        Director::shared().reset();
    }
    void makeRenderer(const GlRenderer::Options& options) {
        renderer.reset();
        std::string error;
        renderer = GlRenderer::create(&SdlGlWindow::lookup, &error, options);
        ASSERT_TRUE(renderer) << error;
        int w = 0, h = 0;
        window()->drawableSize(w, h);
        renderer->setViewport(w, h);
    }
    // Draws the tree as a frame and reads it back.
    Image shoot(Node* root) {
        RenderQueue q;
        root->visit(q, Affine::identity());
        renderer->render(q, design);
        return renderer->screenshot();
    }
    // The frame's pixel at a design point.
    Color4B at(const Image& img, float x, float y) const {
        int px = static_cast<int>(x * img.width / design.width);
        int py = img.height - 1 - static_cast<int>(y * img.height / design.height);
        px = std::clamp(px, 0, img.width - 1);
        py = std::clamp(py, 0, img.height - 1);
        const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((py * img.width + px) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    static std::unique_ptr<SdlGlWindow>& window() {
        static std::unique_ptr<SdlGlWindow> w;
        return w;
    }

    Size design{kWidth, kHeight};
    std::unique_ptr<GlRenderer> renderer;
};

// Colours compare within a few steps: filtering and premultiplication round.
inline ::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 4) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance &&
        d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
           << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

}  // namespace engine::testing
