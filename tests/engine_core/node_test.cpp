/*
 * Checks the geometry and the order of the node tree: the order in which children are drawn, the
 * conversions between node, parent and world space, bounding boxes, visibility through ancestors,
 * and the placeholder for a missing picture. Most nodes here are not in a running scene, because
 * transforms and sorting need only the nodes themselves. The y axis points up, and a node's anchor
 * is the point that sits on its position.
 */
#include "core_fixture.h"
#include "engine/core/sprite.h"

namespace engine::testing {
namespace {

using NodeTest = CoreTest;

TEST_F(NodeTest, DrawOrderFollowsZThenArrivalAndReinsertionGoesLast) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{b, a, c}));
    parent->reorderChild(a, 1);  // same z again: now last among equals
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{b, c, a}));
    // b goes from first to last: 2 is above the 1 that c and a share, and those two keep their
    // order.
    parent->reorderChild(b, 2);
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{c, a, b}));
    // The sorted list is kept between reads: every change of the children shows in the next.
    Node* d = Node::create();
    parent->addChild(d, 1);
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{c, a, d, b}));
    parent->removeChild(a);
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{c, d, b}));
    // Set on the child itself and not through the parent, yet the parent's kept list must notice
    // it.
    c->setLocalZOrder(3);
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{d, b, c}));
    parent->removeAllChildren();
    EXPECT_TRUE(parent->sortedChildren().empty());
}

TEST_F(NodeTest, RotationIsClockwiseOnScreen) {
    Node* n = Node::create();
    n->setRotation(90);
    Vec2 p = n->convertToWorldSpace({10, 0});
    // A quarter turn takes (10, 0) to (0, -10), since y points up. The other direction would give
    // +10.
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4) << "a point to the right turns down, as a clock's hand";
}

TEST_F(NodeTest, TransformsAndConversionsRoundTrip) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    // Unequal scales over a rotated child skew it, so the way back needs the inverse of the whole
    // transform.
    parent->setScale(2, 0.5f);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(30);
    parent->addChild(child);
    Vec2 local{3, 7};
    Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace(local));
    EXPECT_NEAR(back.x, local.x, 1e-3);
    EXPECT_NEAR(back.y, local.y, 1e-3);
    // The anchor sits on the position.
    Vec2 mid = parent->convertToNodeSpace(child->convertToWorldSpace({20, 10}));
    EXPECT_NEAR(mid.x, 10, 1e-4);
    EXPECT_NEAR(mid.y, 10, 1e-4);
    parent->addChild(Node::create());
}

TEST_F(NodeTest, BoundingBoxIsInTheParentsSpace) {
    Node* n = Node::create();
    n->setContentSize({180, 250});
    n->setAnchorPoint({0, 0.5f});
    n->setPosition(400, 100);
    n->setScale(0.7f, 1);
    // The width is 180 x 0.7 = 126. The anchor is at the left edge and half the height, so x stays
    // 400 and y is 100 - 125 = -25.
    EXPECT_EQ(n->getBoundingBox(), Rect(400, -25, 126, 250));
    n->setScale(1);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setRotation(90);
    // A quarter turn swaps width and height, and with a central anchor the middle stays at the
    // position.
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.size.width, 250, 1e-3);
    EXPECT_NEAR(r.size.height, 180, 1e-3);
    EXPECT_NEAR(r.midX(), 400, 1e-3);
}

TEST_F(NodeTest, LayersScaleAboutTheirMiddle) {
    Layer* layer = Layer::create();
    layer->setScale(0.8f, 1.23f);
    Vec2 centre = layer->convertToWorldSpace({1024, 768});
    EXPECT_NEAR(centre.x, 1024, 1e-3);
    EXPECT_NEAR(centre.y, 768, 1e-3);
    Vec2 corner = layer->convertToWorldSpace({0, 0});
    // The distance to the middle shrinks or grows by the scale: x is 1024 - 819.2 = 204.8 and y is
    // 768 - 944.64 = -176.64.
    EXPECT_NEAR(corner.x, 1024 - 0.8 * 1024, 1e-2);
    EXPECT_NEAR(corner.y, 768 - 1.23 * 768, 1e-2);
}

TEST_F(NodeTest, ShownNeedsEveryAncestorVisible) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    EXPECT_TRUE(b->isShown());
    a->setVisible(false);
    // The node's own flag is untouched; only isShown() looks at the ancestors.
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isShown());
}

TEST_F(NodeTest, AMissingPictureGivesAPlaceholderNotACrash) {
    ::testing::internal::CaptureStderr();
    // The warning is written while the sprite is made, so the capture has to be open before this
    // call.
    Sprite* s = Sprite::create("No_Such_Picture.png");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No_Such_Picture.png"), std::string::npos);
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_GT(s->getContentSize().width, 0);
    scene->addChild(s);
    RenderQueue q;
    scene->visit(q, Affine::identity());
    // The placeholder is drawn as one quad like any picture, and nothing else in the scene draws.
    EXPECT_EQ(q.quadCount(), 1u);
}

}  // namespace
}  // namespace engine::testing
