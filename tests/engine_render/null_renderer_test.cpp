#include "engine/render/null_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "pictures.h"

namespace engine::testing {
namespace {

class NullRendererTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::shared().reset(); }
    void TearDown() override {
        Director::shared().setRenderer(nullptr);
        Director::shared().reset();
    }
    Sprite* add(Node* parent, const Ptr<Texture>& t, BlendMode blend = BlendMode::Alpha) {
        Sprite* s = Sprite::create();
        s->setTexture(t.get());
        s->setBlendMode(blend);
        parent->addChild(s);
        return s;
    }
    FrameStats draw(Node* root) {
        RenderQueue q;
        root->visit(q, Affine::identity());
        renderer.render(q, {2048, 1536});
        return renderer.lastFrame();
    }
    NullRenderer renderer;
    Ptr<Texture> a = solid("a", 4, 4, {255, 0, 0, 255});
    Ptr<Texture> b = solid("b", 4, 4, {0, 255, 0, 255});
};

// Draw calls are runs of the same picture and blend mode in drawing order.
TEST_F(NullRendererTest, DrawCallsAreRunsOfPictureAndBlend) {
    struct Case {
        const char* name;
        std::string pictures;  // a/b alpha, A/B additive
        std::size_t drawCalls;
    };
    const Case cases[] = {
        {"one picture", "aaaa", 1},         {"two runs", "aabb", 2},
        {"interleaved", "abab", 4},         {"blend splits a run", "aaAA", 2},
        {"blend back and forth", "aAa", 3}, {"empty", "", 0},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        for (char p : c.pictures)
            add(root, (p == 'a' || p == 'A') ? a : b,
                std::isupper(static_cast<unsigned char>(p)) ? BlendMode::Additive
                                                            : BlendMode::Alpha);
        FrameStats s = draw(root);
        EXPECT_EQ(s.drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(s.quads, c.pictures.size()) << c.name;
        EXPECT_EQ(s.clips, 0u) << c.name;
    }
}

// A clip needs its own stencil pass, so batches never run across its edges, even with one
// picture throughout; nested clips count each.
TEST_F(NullRendererTest, ClipsBreakBatchesAndNest) {
    Node* root = Node::create();
    add(root, a);
    Sprite* stencil = Sprite::create();
    stencil->setTexture(a.get());
    ClippingNode* outer = ClippingNode::create(stencil);
    root->addChild(outer);
    add(outer, a);
    Sprite* innerStencil = Sprite::create();
    innerStencil->setTexture(a.get());
    ClippingNode* inner = ClippingNode::create(innerStencil);
    outer->addChild(inner);
    add(inner, a);
    add(root, a);

    FrameStats s = draw(root);
    EXPECT_EQ(s.clips, 2u);
    EXPECT_EQ(s.quads, 6u);  // 4 sprites and 2 stencils
    // before | stencil | content | inner stencil | inner content | after
    EXPECT_EQ(s.drawCalls, 6u);
    EXPECT_EQ(renderer.maxClipDepth(), 2u);
}

// Hidden nodes and opacity-0 sprites give nothing to draw; their visible children still do.
// Quads that cover nothing on screen (a popup at scale 0, a node off the frame) are not
// counted and do not split a run.
TEST_F(NullRendererTest, NodesThatShowNothingCostNothing) {
    Node* root = Node::create();
    Sprite* hidden = add(root, a);
    hidden->setVisible(false);
    add(hidden, b);
    Sprite* clear = add(root, a);
    clear->setOpacity(0);
    add(clear, b);
    Sprite* popup = add(root, a);
    popup->setScale(0);
    add(popup, a);
    Sprite* away = add(root, a);
    away->setPosition(-100, 500);
    add(root, b);
    FrameStats s = draw(root);
    EXPECT_EQ(s.quads, 2u);
    EXPECT_EQ(s.drawCalls, 1u);
}

TEST_F(NullRendererTest, DirectorHandsEachFrameToTheInstalledRenderer) {
    Director& d = Director::shared();
    d.setRenderer(&renderer);
    d.setDesignResolution({1024, 768});
    Scene* scene = Scene::create();
    add(scene, a);
    add(scene, b);
    d.runWithScene(scene);
    for (int i = 0; i < 3; ++i) {
        d.advance(1.0 / 60);
        d.drawFrame();
    }
    EXPECT_EQ(renderer.frames(), 3u);
    EXPECT_EQ(renderer.lastDesignSize(), Size(1024, 768));
    EXPECT_EQ(renderer.lastFrame().quads, 2u);
    EXPECT_EQ(renderer.lastFrame().drawCalls, 2u);
}

}  // namespace
}  // namespace engine::testing
