#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include <png.h>

#include "engine/io/image.h"
#include "gl_fixture.h"
#include "tests/engine_io/jpeg_writer.h"
#include "tests/engine_io/temp_dir.h"
#include "pictures.h"

namespace engine::testing {
namespace {

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
const Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

Sprite* put(Node* parent, const Ptr<Texture>& t, float x, float y) {
    Sprite* s = Sprite::create();
    s->setTexture(t.get());
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

// A clip whose stencil is a sprite of the given picture at (x, y), holding a white square of
// the same size there.
ClippingNode* clipWithSquare(Node* parent, const Ptr<Texture>& stencil, const Ptr<Texture>& white,
                             float x, float y) {
    Sprite* shape = Sprite::create();
    shape->setTexture(stencil.get());
    shape->setPosition(x, y);
    ClippingNode* clip = ClippingNode::create(shape);
    parent->addChild(clip);
    put(clip, white, x, y);
    return clip;
}

using GlRendererTest = GlTest;

TEST_F(GlRendererTest, SpritesShowTheirColoursWhereTheyAreAndLaterOnTop) {
    Node* root = Node::create();
    put(root, solid("red", 40, 40, kRed), 50, 50);
    put(root, solid("green", 40, 40, kGreen), 150, 120);
    put(root, solid("blue", 20, 20, kBlue), 160, 130);  // over the green one
    Image img = shoot(root);
    ASSERT_EQ(img.width, kWidth);
    EXPECT_TRUE(near(at(img, 50, 50), kRed));
    EXPECT_TRUE(near(at(img, 35, 35), kRed));
    EXPECT_TRUE(near(at(img, 140, 110), kGreen));
    EXPECT_TRUE(near(at(img, 160, 130), kBlue));
    EXPECT_TRUE(near(at(img, 100, 90), kBlack));  // between them
    EXPECT_TRUE(near(at(img, 75, 50), kBlack));   // just right of the red one
    EXPECT_EQ(renderer->lastFrame().quads, 3u);
    // Three small pictures share one atlas page: one draw call.
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1u);
    // Opening the first page is no reason to start the atlas over (and upload all again).
    EXPECT_EQ(renderer->atlasStats().resets, 0u);
    EXPECT_EQ(renderer->atlasStats().uploads, 3u);
}

// The design area is stretched over the whole frame on both axes.
TEST_F(GlRendererTest, DesignAreaStretchesToTheFrame) {
    design = {1024, 384};  // four times wider, twice taller than the frame
    Node* root = Node::create();
    Sprite* s = put(root, solid("red", 100, 100, kRed), 1024 - 50, 384 - 50);  // top right
    (void)s;
    Image img = shoot(root);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
        return Color4B{p[0], p[1], p[2], 255};
    };
    // 100 × 100 design units become 25 × 50 pixels in the top right corner.
    EXPECT_TRUE(near(pixel(kWidth - 2, 1), kRed));
    EXPECT_TRUE(near(pixel(kWidth - 23, 47), kRed));
    EXPECT_TRUE(near(pixel(kWidth - 28, 10), kBlack));
    EXPECT_TRUE(near(pixel(kWidth - 10, 53), kBlack));
}

// Straight alpha pictures are premultiplied at upload and blended as such.
TEST_F(GlRendererTest, HalfTransparentPicturesBlendOverWhatIsBelow) {
    Node* root = Node::create();
    put(root, solid("white", 80, 80, kWhite), 60, 60);
    put(root, solid("half red", 160, 40, {255, 0, 0, 128}), 100, 60);
    Image img = shoot(root);
    EXPECT_TRUE(near(at(img, 60, 60), {255, 127, 127, 255}));  // over white
    EXPECT_TRUE(near(at(img, 160, 60), {128, 0, 0, 255}));     // over black
}

TEST_F(GlRendererTest, AdditiveBlendAddsAndFadesWithOpacity) {
    Node* root = Node::create();
    put(root, solid("base", 200, 40, {200, 0, 0, 255}), 128, 96);
    Sprite* add = put(root, solid("glow", 60, 40, {0, 200, 0, 255}), 60, 96);
    add->setBlendMode(BlendMode::Additive);
    Sprite* faded = put(root, solid("glow", 60, 40, {0, 200, 0, 255}), 190, 96);
    faded->setBlendMode(BlendMode::Additive);
    faded->setOpacity(128);
    Sprite* over = put(root, solid("cover", 30, 40, {0, 200, 0, 255}), 128, 96);
    (void)over;  // alpha blend for comparison: replaces instead of adding
    Image img = shoot(root);
    EXPECT_TRUE(near(at(img, 60, 96), {200, 200, 0, 255}));
    EXPECT_TRUE(near(at(img, 190, 96), {200, 100, 0, 255}));
    EXPECT_TRUE(near(at(img, 128, 96), {0, 200, 0, 255}));
}

// A stencil disc clips a square to its alpha shape; no alpha test (threshold 1) clips to the
// stencil's whole quad; inverted clips keep only what lies outside the disc.
TEST_F(GlRendererTest, ClippingFollowsTheStencilsAlphaShape) {
    Ptr<Texture> white = solid("white", 100, 100, kWhite);
    Ptr<Texture> shape = disc("disc", 100, 45, kWhite);
    struct Case {
        const char* name;
        float threshold;
        bool inverted;
        Color4B centre, corner, outside;
    };
    const Case cases[] = {
        {"disc", 0.5f, false, kWhite, kBlack, kBlack},
        {"whole quad", 1.0f, false, kWhite, kWhite, kBlack},
        {"inverted disc", 0.5f, true, kBlack, kWhite, kBlack},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        ClippingNode* clip = clipWithSquare(root, shape, white, 128, 96);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        Image img = shoot(root);
        EXPECT_TRUE(near(at(img, 128, 96), c.centre)) << c.name;
        EXPECT_TRUE(near(at(img, 82, 50), c.corner)) << c.name;
        EXPECT_TRUE(near(at(img, 128, 10), c.outside)) << c.name;
        // Nothing of the stencil itself is drawn.
        EXPECT_EQ(renderer->lastFrame().clips, 1u) << c.name;
    }
}

// Clips inside clips draw only where both agree; when a clip ends, drawing is free again,
// and a sibling clip starts from a clean stencil.
TEST_F(GlRendererTest, NestedClipsIntersectAndEndCleanly) {
    Ptr<Texture> white = solid("white", 200, 150, kWhite);
    Ptr<Texture> left = solid("left", 100, 150, kWhite);
    Ptr<Texture> top = solid("top", 200, 75, kWhite);
    Node* root = Node::create();
    Sprite* outerShape = put(Node::create(), left, 78, 96);  // x 28..128
    outerShape->removeFromParent();
    ClippingNode* outer = ClippingNode::create(outerShape);
    root->addChild(outer);
    Sprite* innerShape = Sprite::create();
    innerShape->setTexture(top.get());
    innerShape->setPosition(128, 133.5f);  // y 96..171
    ClippingNode* inner = ClippingNode::create(innerShape);
    outer->addChild(inner);
    put(inner, white, 128, 96);  // x 28..228, y 21..171
    // After both clips: a blue bar across everything, then a sibling clip of the left half
    // holding a green square.
    put(root, solid("bar", 256, 10, kBlue), 128, 5);
    Sprite* siblingShape = Sprite::create();
    siblingShape->setTexture(left.get());
    siblingShape->setPosition(178, 96);  // x 128..228
    ClippingNode* sibling = ClippingNode::create(siblingShape);
    root->addChild(sibling);
    put(sibling, solid("green", 60, 20, kGreen), 128, 60);  // x 98..158, y 50..70

    Image img = shoot(root);
    EXPECT_TRUE(near(at(img, 60, 150), kWhite));   // inside both
    EXPECT_TRUE(near(at(img, 60, 50), kBlack));    // outer only
    EXPECT_TRUE(near(at(img, 180, 150), kBlack));  // inner only
    EXPECT_TRUE(near(at(img, 180, 50), kBlack));   // neither
    EXPECT_TRUE(near(at(img, 60, 5), kBlue));      // after the clips: unclipped
    EXPECT_TRUE(near(at(img, 250, 5), kBlue));
    EXPECT_TRUE(near(at(img, 140, 60), kGreen));  // sibling clip: its own half
    EXPECT_TRUE(near(at(img, 110, 60), kBlack));
    EXPECT_EQ(renderer->lastFrame().clips, 3u);
}

// A frame without clips leaves the stencil as it was; the next frame with a clip starts from a
// clean one all the same, after a list that left a clip open and a frame without clips.
TEST_F(GlRendererTest, AClipStartsCleanAfterFramesThatLeftTheStencilSet) {
    Ptr<Texture> square = solid("square", 60, 60, kWhite);
    Node* open = Node::create();
    clipWithSquare(open, square, square, 60, 96);  // x 30..90
    RenderQueue unbalanced;
    open->visit(unbalanced, Affine::identity());
    ASSERT_EQ(unbalanced.commands.back().kind, DrawCommand::Kind::ClipEnd);
    unbalanced.commands.pop_back();  // the stencil stays raised over the square
    renderer->render(unbalanced, design);

    Node* plain = Node::create();
    put(plain, solid("red", 20, 20, kRed), 20, 20);
    EXPECT_TRUE(near(at(shoot(plain), 60, 96), kBlack));
    EXPECT_EQ(renderer->lastFrame().clips, 0u);

    // A clip of another square (x 160..220) holding green over the whole frame.
    Node* clipped = Node::create();
    Sprite* shape = Sprite::create();
    shape->setTexture(square.get());
    shape->setPosition(190, 96);
    ClippingNode* clip = ClippingNode::create(shape);
    clipped->addChild(clip);
    put(clip, solid("green", 256, 192, kGreen), 128, 96);
    Image img = shoot(clipped);
    EXPECT_TRUE(near(at(img, 190, 96), kGreen));
    EXPECT_TRUE(near(at(img, 60, 96), kBlack));  // where the open clip had raised the stencil
    EXPECT_TRUE(near(at(img, 128, 96), kBlack));
}

// Opacity belongs to the node, not its children: a transparent button still shows its text.
// The text's outline makes a dark ring around the light letters.
TEST_F(GlRendererTest, TransparentParentShowsItsLabelWithOutline) {
    const Color4B grey{128, 128, 128, 255}, outline{0, 0, 160, 255};
    Node* root = Node::create();
    put(root, solid("grey", 256, 192, grey), 128, 96);
    Sprite* button = put(root, solid("red", 200, 80, kRed), 128, 96);
    button->setOpacity(0);
    Label* label = Label::createWithTTF("HOLD", kFont, 48);
    label->setTextColor(kWhite);
    label->enableOutline(outline, 3);
    label->setPosition(100, 40);
    button->addChild(label);
    Image img = shoot(root);

    int red = 0, light = 0, rowsWithText = 0, rowsStartingDark = 0;
    for (int y = 0; y < img.height; ++y) {
        bool first = true;
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            Color4B c{p[0], p[1], p[2], 255};
            if (c.r > 200 && c.g < 60) ++red;
            if (c.r > 230 && c.g > 230 && c.b > 230) ++light;
            if (first && !near(c, grey, 12)) {
                first = false;
                ++rowsWithText;
                // Scanning in from the left, text starts with its outline, never the fill.
                if (c.r < 128) ++rowsStartingDark;  // darker than the ground
            }
        }
    }
    EXPECT_EQ(red, 0) << "the button's own picture must not show";
    EXPECT_GT(light, 100) << "the label's letters";
    EXPECT_GT(rowsWithText, 20);
    EXPECT_EQ(rowsStartingDark, rowsWithText);
}

// A label on a popup waiting at scale 0 puts nothing in the frame (its text is not drawn for a
// frame that cannot show it); as the popup opens it shows exactly as a label that never waited.
TEST_F(GlRendererTest, LabelWaitingAtScaleZeroIsDrawnWhenItShows) {
    auto popupWithLabel = [](Node* root, float scale) {
        Node* popup = Node::create();
        popup->setPosition(128, 96);
        popup->setScale(scale);
        root->addChild(popup);
        Label* label = Label::createWithTTF("OKAY", kFont, 40);
        label->enableOutline(kBlue, 2);
        popup->addChild(label);
        return popup;
    };
    Node* waiting = Node::create();
    Node* popup = popupWithLabel(waiting, 0);
    RenderQueue q;
    waiting->visit(q, Affine::identity());
    EXPECT_TRUE(q.commands.empty());

    for (float scale : {0.3f, 1.0f}) {
        popup->setScale(scale);
        Node* fresh = Node::create();
        popupWithLabel(fresh, scale);
        Image opened = shoot(waiting);
        Image direct = shoot(fresh);
        EXPECT_EQ(opened.rgba, direct.rgba) << "at scale " << scale;
        int lit = 0;
        for (std::size_t i = 0; i < opened.rgba.size(); i += 4) lit += opened.rgba[i] > 128;
        EXPECT_GT(lit, 20) << "the text shows at scale " << scale;
    }
}

// The linked program is kept in its file and loaded from it by the next renderer, which
// draws the same frame; a file that is damaged, cut short or made for other shaders or another
// driver is compiled anew, draws the same, and is written again whole.
TEST_F(GlRendererTest, ShaderProgramIsKeptInItsFileAndLoadedFromIt) {
    testing_support::TempDir dir;
    GlRenderer::Options kept;
    kept.programFile = dir.file("program");
    auto frame = [&] {
        Node* root = Node::create();
        put(root, solid("red", 60, 40, kRed), 60, 60);
        put(root, solid("half", 40, 40, {0, 0, 255, 128}), 80, 70);  // blended over it
        clipWithSquare(root, solid("shape", 50, 50, kWhite), solid("white", 50, 50, kGreen), 190,
                       100);
        return shoot(root);
    };
    GLint formats = 0;
    reinterpret_cast<PFNGLGETINTEGERVPROC>(SdlGlWindow::lookup("glGetIntegerv"))(
        gl::kNumProgramBinaryFormats, &formats);
    if (formats == 0) GTEST_SKIP() << "this context gives no program binaries";
    makeRenderer({});
    const Image compiled = frame();

    makeRenderer(kept);
    EXPECT_FALSE(renderer->programFromFile());
    std::ifstream written(kept.programFile, std::ios::binary);
    ASSERT_TRUE(written) << "the program is kept";
    const std::string good((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(frame().rgba, compiled.rgba);

    makeRenderer(kept);
    EXPECT_TRUE(renderer->programFromFile());
    EXPECT_EQ(frame().rgba, compiled.rgba);

    const std::size_t firstLineEnd = good.find('\n');
    struct Case {
        const char* name;
        std::string file;
    };
    std::string flipped = good;
    flipped.back() = static_cast<char>(flipped.back() ^ 0x5a);
    std::string otherShaders = good;
    otherShaders[firstLineEnd + 1] = otherShaders[firstLineEnd + 1] == '1' ? '2' : '1';
    const Case cases[] = {
        {"a byte of the program changed", flipped},
        {"cut short", good.substr(0, good.size() - 10)},
        {"longer", good + "x"},
        {"made for other shaders or another driver", otherShaders},
        {"not a program file", "hello\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("program", c.file);
        makeRenderer(kept);
        EXPECT_FALSE(renderer->programFromFile());
        EXPECT_EQ(frame().rgba, compiled.rgba);
        makeRenderer(kept);  // the file was written again
        EXPECT_TRUE(renderer->programFromFile());
    }
}

TEST_F(GlRendererTest, MissingPictureShowsTheMagentaPlaceholder) {
    Node* root = Node::create();
    Sprite* s = Sprite::create("no-such-picture-anywhere.png");
    s->setPosition(128, 96);
    root->addChild(s);
    Image img = shoot(root);
    int magenta = 0;
    for (int y = 64; y < 128; ++y)
        for (int x = 96; x < 160; ++x) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            if (p[0] > 200 && p[1] < 60 && p[2] > 200) ++magenta;
        }
    EXPECT_GT(magenta, 64 * 64 / 4);
}

// Labels redraw their picture in place; the renderer uploads the new pixels, also when the
// new picture is larger than the place it had.
TEST_F(GlRendererTest, ChangedPicturesAreUploadedAgain) {
    Ptr<Texture> t = solid("changing", 20, 20, kRed);
    Ptr<Texture> neighbour = solid("neighbour", 20, 20, kBlue);
    Node* root = Node::create();
    Sprite* s = put(root, t, 60, 60);
    put(root, neighbour, 200, 60);
    EXPECT_TRUE(near(at(shoot(root), 60, 60), kRed));

    std::vector<std::uint8_t> green;
    for (int i = 0; i < 20 * 20; ++i) green.insert(green.end(), {0, 255, 0, 255});
    t->replace(20, 20, green);
    EXPECT_TRUE(near(at(shoot(root), 60, 60), kGreen));

    std::vector<std::uint8_t> white;
    for (int i = 0; i < 80 * 40; ++i) white.insert(white.end(), {255, 255, 255, 255});
    t->replace(80, 40, white);
    s->setTexture(t.get());  // content size follows the picture
    Image img = shoot(root);
    EXPECT_TRUE(near(at(img, 60, 60), kWhite));
    EXPECT_TRUE(near(at(img, 95, 75), kWhite));
    EXPECT_TRUE(near(at(img, 200, 60), kBlue));
}

// Screens come and go with their labels: pictures nobody holds any more make room again, so
// the atlas starts over on its first page instead of spreading a screen over new pages.
TEST_F(GlRendererTest, PicturesGoneFromTheGameMakeRoomInTheAtlas) {
    GlRenderer::Options small;
    small.pageSize = 256;  // sixteen 60 x 60 pictures with their borders
    small.maxPages = 4;
    makeRenderer(small);
    std::size_t mostPages = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Node* scene = Node::create();
        scene->retain();
        for (int k = 0; k < 3; ++k) {
            auto c = static_cast<std::uint8_t>(8 * frame + 40 * k);
            put(scene, solid("label", 60, 60, {c, 200, 100, 255}), 40.0f + 80 * k, 96);
        }
        Image img = shoot(scene);
        EXPECT_EQ(renderer->lastFrame().drawCalls, 1u) << "frame " << frame;
        auto c = static_cast<std::uint8_t>(8 * frame + 80);
        EXPECT_TRUE(near(at(img, 200, 96), {c, 200, 100, 255})) << "frame " << frame;
        mostPages = std::max(mostPages, renderer->atlasStats().pages);
        scene->release();  // the screen closes: its pictures are gone
        AutoreleasePool::shared().drain();
    }
    EXPECT_EQ(mostPages, 1u);
    EXPECT_GE(renderer->atlasStats().resets, 4u);
}

// A picture file is decoded when a frame first shows it, not while it waits at scale 0, and its
// pixels are let go once the GPU has them; the atlas starting over decodes it again.
TEST_F(GlRendererTest, PictureFilesAreDecodedWhenFirstShownAndLetGoWhenUploaded) {
    testing_support::TempDir dir;
    Image half{16, 16, {}};
    for (int i = 0; i < 16 * 16; ++i) half.rgba.insert(half.rgba.end(), {255, 0, 0, 128});
    ASSERT_TRUE(encodePng(half, dir.file("half.png")));
    TextureCache::shared().clear();
    Node* root = Node::create();
    Sprite* popup = Sprite::create(dir.file("half.png"));
    Texture* t = popup->getTexture();
    EXPECT_EQ(popup->getContentSize().width, 16);  // the size is there before the pixels
    EXPECT_FALSE(t->hasPixels());
    popup->setPosition(128, 96);
    popup->setScale(0);
    root->addChild(popup);
    shoot(root);
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(renderer->atlasStats().uploads, 0u);

    popup->setScale(2);
    Image img = shoot(root);
    EXPECT_TRUE(near(at(img, 128, 96), {128, 0, 0, 255}));  // half red over black
    EXPECT_EQ(renderer->atlasStats().uploads, 1u);
    EXPECT_FALSE(t->hasPixels());

    makeRenderer({});  // a new atlas: the file is decoded again
    EXPECT_TRUE(near(at(shoot(root), 128, 96), {128, 0, 0, 255}));
    TextureCache::shared().clear();
}

// A picture file not in memory is decoded straight into its upload (into the atlas' staging
// buffer, or band by band into a texture of its own) and draws exactly as the same pixels
// given in memory; no decoded copy is kept.
TEST_F(GlRendererTest, PictureFilesDrawAsTheirPixelsGivenInMemory) {
    GlRenderer::Options small;
    small.pageSize = 128;  // larger than 64 on a side: a texture of its own
    testing_support::TempDir dir;
    Image shaded{30, 20, {}};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            shaded.rgba.insert(shaded.rgba.end(),
                               {static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 12),
                                200, static_cast<std::uint8_t>((x * 37 + y * 11) % 256)});
    Image large = shaded;
    large.width = 90;
    large.height = 60;
    large.rgba.clear();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            large.rgba.insert(large.rgba.end(), {static_cast<std::uint8_t>(x * 2), 90,
                                                 static_cast<std::uint8_t>(y * 4),
                                                 static_cast<std::uint8_t>(x + y * 3)});
    ASSERT_TRUE(encodePng(shaded, dir.file("atlas.png")));
    ASSERT_TRUE(encodePng(large, dir.file("own.png")));
    auto photo = testing_support::writeJpeg(100, 70, false, [](int x, int y) {
        return std::tuple{x * 2, 255 - y * 3, (x * y) % 256};
    });
    dir.write("own.jpg", std::string(photo.begin(), photo.end()));
    for (const char* name : {"atlas.png", "own.png", "own.jpg"}) {
        SCOPED_TRACE(name);
        makeRenderer(small);
        TextureCache::shared().clear();
        Node* fromFile = Node::create();
        Sprite* s = Sprite::create(dir.file(name));
        s->setPosition(128, 96);
        s->setScale(1.5f);
        fromFile->addChild(s);
        Image drawn = shoot(fromFile);
        EXPECT_FALSE(s->getTexture()->hasPixels());

        auto decoded = decodeImageFile(dir.file(name));
        ASSERT_TRUE(decoded);
        Node* fromMemory = Node::create();
        Sprite* m = put(fromMemory, adopt(new Texture("same", decoded->width, decoded->height,
                                                      decoded->rgba)),
                        128, 96);
        m->setScale(1.5f);
        makeRenderer(small);
        EXPECT_EQ(drawn.rgba, shoot(fromMemory).rgba);
    }
    TextureCache::shared().clear();
}

// Pictures likely to show soon are decoded ahead on the worker: a popup waiting at scale 0,
// and the sprites of the next screen while it fades in. Shown later, they draw exactly as a
// picture decoded when first shown; one already on the GPU is not decoded again; one whose
// screen closes before it shows lets its pixels go.
TEST_F(GlRendererTest, PicturesLikelyToShowSoonAreDecodedAheadAndDrawTheSame) {
    enum class Way { WaitingAtScaleZero, NextScreen, AlreadyShown, ClosedFirst };
    struct Case {
        const char* name;
        Way way;
        bool ahead;  // decoding ahead once the frame (or the fade) has begun
    };
    const Case cases[] = {
        {"a popup waiting at scale 0", Way::WaitingAtScaleZero, true},
        {"the next screen fading in", Way::NextScreen, true},
        {"a popup closed again after it showed", Way::AlreadyShown, false},
        {"its screen closes before it shows", Way::ClosedFirst, true},
    };
    // A picture in the atlas, and one with a texture of its own (premultiplied on the worker).
    GlRenderer::Options small;
    small.pageSize = 128;
    struct Picture {
        const char* file;
        int width, height;
        GlRenderer::Options options;
    };
    const Picture pictures[] = {{"atlas.png", 40, 30, {}}, {"own.png", 90, 70, small}};
    testing_support::TempDir dir;
    for (const Picture& p : pictures) {
        auto v = [](int n) { return static_cast<std::uint8_t>(n % 256); };
        Image shaded{p.width, p.height, {}};
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                shaded.rgba.insert(shaded.rgba.end(), {v(x * 2), v(y * 3), 90, v(x * 29 + y * 13)});
        ASSERT_TRUE(encodePng(shaded, dir.file(p.file)));
        makeRenderer(p.options);
        TextureCache::shared().clear();
        Node* plain = Node::create();
        put(plain, TextureCache::shared().get(dir.file(p.file)), 128, 96)->setScale(1.5f);
        Image expected = shoot(plain);  // decoded when first shown
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.file) + ": " + c.name);
            makeRenderer(p.options);
            TextureCache::shared().clear();
            Node* root = Node::create();
            root->retain();
            Sprite* popup = Sprite::create(dir.file(p.file));
            const Texture* t = popup->getTexture();
            popup->setPosition(128, 96);
            popup->setScale(c.way == Way::AlreadyShown ? 1.5f : 0);
            root->addChild(popup);
            if (c.way == Way::NextScreen)
                renderer->prepare(*root);
            else
                shoot(root);
            if (c.way == Way::AlreadyShown) {
                popup->setScale(0);
                shoot(root);
            }
            EXPECT_EQ(t->decodingAhead(), c.ahead);
            EXPECT_FALSE(t->hasPixels()) << "the pixels wait with the worker until they show";

            if (c.way == Way::ClosedFirst) {
                root->removeChild(popup);
                AutoreleasePool::shared().drain();
                renderer->screenClosed();
                shoot(root);
                EXPECT_FALSE(t->decodingAhead());
            } else {
                popup->setScale(1.5f);
                EXPECT_EQ(shoot(root).rgba, expected.rgba);
                EXPECT_FALSE(t->decodingAhead());
                EXPECT_EQ(renderer->atlasStats().uploads, 1u);
            }
            root->release();
        }
    }
    TextureCache::shared().clear();
}

// A picture decoded ahead before there is a context (while a window opens), in the form a
// renderer of the same options uploads it, draws as one decoded when its frame shows it: an
// opaque photo and a picture with alpha that get a texture of their own, one in the atlas, and
// one larger than the context turns out to take (decoded again, to be shrunk).
TEST_F(GlRendererTest, APictureDecodedBeforeTheContextDrawsAsOneDecodedAtItsFrame) {
    GlRenderer::Options small;
    small.pageSize = 128;  // pictures over 64 pixels get a texture of their own
    GlRenderer::Options limited = small;
    limited.maxTextureSide = 64;
    struct Case {
        const char* name;
        const char* file;
        GlRenderer::Options before, after;  // the options assumed, and the renderer's
    };
    const Case cases[] = {
        {"an opaque photo of its own", "photo.jpg", small, small},
        {"a picture with alpha of its own", "own.png", small, small},
        {"an atlas picture", "atlas.png", small, small},
        {"beyond the context's limit", "own.png", small, limited},
    };
    testing_support::TempDir dir;
    auto v = [](int n) { return static_cast<std::uint8_t>(n % 256); };
    auto shaded = [&](const char* file, int w, int h) {
        Image im{w, h, {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                im.rgba.insert(im.rgba.end(), {v(x * 3), v(y * 5), 90, v(x * 29 + y * 13)});
        ASSERT_TRUE(encodePng(im, dir.file(file)));
    };
    shaded("own.png", 120, 90);
    shaded("atlas.png", 40, 30);
    auto photo = testing_support::writeJpeg(130, 100, false, [](int x, int y) {
        return std::tuple{x * 2, 255 - y * 2, (x * y) % 256};
    });
    dir.write("photo.jpg", std::string(photo.begin(), photo.end()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = [&](const Texture* t) {
            Node* root = Node::create();
            put(root, Ptr<Texture>(const_cast<Texture*>(t)), 128, 96)->setScale(0.8f);
            return shoot(root);
        };
        makeRenderer(c.after);
        TextureCache::shared().clear();
        const Image expected = frame(TextureCache::shared().get(dir.file(c.file)));

        renderer.reset();
        TextureCache::shared().clear();
        const Texture* t = TextureCache::shared().get(dir.file(c.file));
        GlRenderer::decodeAheadFor(c.before, *t);
        EXPECT_TRUE(t->decodingAhead());
        for (int i = 0; i < 5000 && !t->decodedAhead(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        makeRenderer(c.after);
        renderer->preparePicture(*t);
        EXPECT_EQ(frame(t).rgba, expected.rgba);
        EXPECT_EQ(renderer->atlasStats().uploads, 1u);
        EXPECT_FALSE(t->decodingAhead());
        EXPECT_FALSE(t->hasPixels()) << "no copy kept beside the GPU's";
    }
    // One no screen shows after all lets its pixels go once it has been kept for a while.
    renderer.reset();
    TextureCache::shared().clear();
    const Texture* unseen = TextureCache::shared().get(dir.file("own.png"));
    GlRenderer::decodeAheadFor(small, *unseen);
    makeRenderer(small);
    renderer->preparePicture(*unseen);
    const RenderQueue nothing;
    for (int i = 0; i < 1900 && unseen->decodingAhead(); ++i) renderer->render(nothing, design);
    EXPECT_FALSE(unseen->decodingAhead());
    TextureCache::shared().clear();
}

// While a fade's first half still shows the screen before, the next screen's pictures go up
// ahead: atlas pictures a few a frame, in the order its first frame would place them, and a
// large picture in bands of rows. That first frame then uploads nothing and draws exactly what
// it draws without them; one that comes before all is up sends the rest first and draws the
// same. A popup waiting at scale 0 is only decoded. A picture asked for by name before its
// screen is built stays decoded for it past the renderer's collections.
TEST_F(GlRendererTest, TheNextScreenGoesUpAheadAndItsFirstFrameDrawsTheSame) {
    struct Case {
        const char* name;
        bool byName;      // the large picture asked for before the fade
        bool untilAllUp;  // else the next screen shows after one frame of the fade
    };
    const Case cases[] = {
        {"a fade long enough for all of it", false, true},
        {"the large picture asked for by name first", true, true},
        {"shown after the fade's first frame", false, false},
        {"asked for by name, shown after one frame", true, false},
    };
    GlRenderer::Options small;
    small.pageSize = 128;  // pictures over 64 pixels get a texture of their own
    testing_support::TempDir dir;
    auto v = [](int n) { return static_cast<std::uint8_t>(n % 256); };
    auto shaded = [&](const char* file, int w, int h, int k) {
        Image im{w, h, {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                im.rgba.insert(im.rgba.end(), {v(x * k), v(y * 3 + k), 90, v(x * 29 + y * 13)});
        ASSERT_TRUE(encodePng(im, dir.file(file)));
    };
    shaded("big.png", 1200, 1000, 3);  // 4.8 MB: more than one band
    shaded("small.png", 40, 30, 5);
    shaded("popup.png", 30, 30, 7);
    const Ptr<Texture> current = solid("current", 20, 20, kGreen);
    const Ptr<Texture> label = solid("label", 24, 12, kWhite);
    Node* before = Node::create();
    before->retain();
    put(before, current, 30, 30);
    // The next screen: a large picture, an atlas picture file, pixels in memory (a label's)
    // and a popup waiting at scale 0.
    auto nextScreen = [&] {
        Node* root = Node::create();
        root->retain();
        put(root, TextureCache::shared().get(dir.file("big.png")), 128, 96)->setScale(0.2f);
        put(root, TextureCache::shared().get(dir.file("small.png")), 60, 140)->setScale(1.5f);
        put(root, label, 200, 40);
        put(root, TextureCache::shared().get(dir.file("popup.png")), 128, 96)->setScale(0);
        return root;
    };
    auto queueOf = [](Node* root) {
        RenderQueue q;
        root->visit(q, Affine::identity());
        return q;
    };
    makeRenderer(small);
    TextureCache::shared().clear();
    shoot(before);
    Node* plain = nextScreen();
    const Image expected = shoot(plain);  // each picture decoded when first shown
    const std::size_t uploadsShown = renderer->atlasStats().uploads;
    plain->release();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRenderer(small);
        TextureCache::shared().clear();
        shoot(before);
        const Texture* big = TextureCache::shared().get(dir.file("big.png"));
        if (c.byName) {
            renderer->preparePicture(*big);
            // Past a collection (every 60 frames), the picture no node holds yet stays decoded.
            for (int i = 0; i < 70; ++i) renderer->render(queueOf(before), design);
            EXPECT_TRUE(big->decodingAhead());
        }
        Node* next = nextScreen();
        const Texture* popup = TextureCache::shared().get(dir.file("popup.png"));
        const RenderQueue ahead = queueOf(next), old = queueOf(before);
        renderer->prepareFrame(ahead, design);
        renderer->render(old, design);
        for (int i = 0; c.untilAllUp && i < 5000 && renderer->atlasStats().uploads < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            renderer->prepareFrame(ahead, design);
            renderer->render(old, design);
        }
        const std::size_t uploadsAhead = renderer->atlasStats().uploads;
        EXPECT_EQ(shoot(next).rgba, expected.rgba);
        EXPECT_EQ(renderer->atlasStats().uploads, uploadsShown) << "each picture once";
        if (c.untilAllUp) {
            EXPECT_EQ(uploadsAhead, uploadsShown) << "all but the popup, before it shows";
        }
        EXPECT_TRUE(popup->decodingAhead());
        next->release();
    }
    before->release();
    TextureCache::shared().clear();
}

// A frame that decodes picture files of its own to show them (the first frame of all) leaves
// the pictures it leaves out to the next frame, instead of having the worker compete with it;
// pixels in memory shown for the first time (a label's text) are no reason to wait.
TEST_F(GlRendererTest, AFrameDecodingPicturesOfItsOwnLeavesDecodingAheadToTheNext) {
    struct Case {
        const char* name;
        bool shownIsAFile;  // else pixels given in memory
        bool aheadAfterFirstFrame;
    };
    const Case cases[] = {
        {"beside a picture file shown for the first time", true, false},
        {"beside pixels in memory shown for the first time", false, true},
    };
    testing_support::TempDir dir;
    auto v = [](int n) { return static_cast<std::uint8_t>(n % 256); };
    Image shaded{40, 30, {}};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            shaded.rgba.insert(shaded.rgba.end(), {v(x * 5), v(y * 7), 60, v(x * 11 + y * 17)});
    ASSERT_TRUE(encodePng(shaded, dir.file("popup.png")));
    ASSERT_TRUE(encodePng(shaded, dir.file("shown.png")));
    makeRenderer({});
    TextureCache::shared().clear();
    Node* plain = Node::create();
    put(plain, TextureCache::shared().get(dir.file("popup.png")), 128, 96)->setScale(1.5f);
    const Image expected = shoot(plain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRenderer({});
        TextureCache::shared().clear();
        Node* root = Node::create();
        root->retain();
        put(root, c.shownIsAFile ? Ptr<Texture>(TextureCache::shared().get(dir.file("shown.png")))
                                 : solid("shown", 20, 20, kGreen),
            40, 40);
        Sprite* popup = Sprite::create(dir.file("popup.png"));
        const Texture* t = popup->getTexture();
        popup->setPosition(128, 96);
        popup->setScale(0);
        root->addChild(popup);
        shoot(root);
        EXPECT_EQ(t->decodingAhead(), c.aheadAfterFirstFrame);
        shoot(root);
        EXPECT_TRUE(t->decodingAhead()) << "the next frame asks for it";
        EXPECT_FALSE(t->hasPixels());
        root->removeChild(popup);
        root->release();
        AutoreleasePool::shared().drain();
        Node* shown = Node::create();
        put(shown, TextureCache::shared().get(dir.file("popup.png")), 128, 96)->setScale(1.5f);
        EXPECT_EQ(shoot(shown).rgba, expected.rgba);
        EXPECT_FALSE(t->decodingAhead());
    }
    TextureCache::shared().clear();
}

// A picture file only the cache still holds belongs to a screen that closed: the renderer gives
// its place back once it has not been drawn for five seconds, or at once in the first frame after
// it is told a screen closed, and uploads it again if it shows again. One a node still holds (a
// popup waiting at scale 0) stays.
TEST_F(GlRendererTest, PicturesOfClosedScreensAreGivenBack) {
    struct Case {
        const char* name;
        bool told;  // screenClosed() before the frames
        int frames;
        bool givenBack;
    };
    const Case cases[] = {
        {"undrawn for five seconds", false, 400, true},
        {"told a screen closed", true, 1, true},
        {"undrawn for a moment", false, 1, false},
    };
    testing_support::TempDir dir;
    Image red{16, 16, {}};
    for (int i = 0; i < 16 * 16; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    ASSERT_TRUE(encodePng(red, dir.file("closed.png")));
    ASSERT_TRUE(encodePng(red, dir.file("waiting.png")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRenderer({});
        TextureCache::shared().clear();
        Node* root = Node::create();
        root->retain();
        Sprite* closed = Sprite::create(dir.file("closed.png"));
        Sprite* waiting = Sprite::create(dir.file("waiting.png"));
        closed->setPosition(40, 40);
        waiting->setPosition(120, 40);
        root->addChild(closed);
        root->addChild(waiting);
        shoot(root);
        EXPECT_EQ(renderer->atlasStats().uploads, 2u);

        root->removeChild(closed);  // its screen closed; the cache still holds the picture
        waiting->setScale(0);
        AutoreleasePool::shared().drain();
        RenderQueue q;
        root->visit(q, Affine::identity());
        if (c.told) renderer->screenClosed();
        for (int frame = 0; frame < c.frames; ++frame) renderer->render(q, design);

        Sprite* again = Sprite::create(dir.file("closed.png"));
        again->setPosition(40, 40);
        root->addChild(again);
        waiting->setScale(1);
        EXPECT_TRUE(near(at(shoot(root), 40, 40), kRed));
        EXPECT_EQ(renderer->atlasStats().uploads, c.givenBack ? 3u : 2u)
            << "only the closed screen's picture again, and only if it was given back";
        root->release();
    }
    TextureCache::shared().clear();
}

// A picture of one colour written as a one-entry palette is drawn as that colour over its whole
// size (a dim layer larger than the screen) without being decoded, in one pixel of the atlas.
TEST_F(GlRendererTest, OneColourPictureIsDrawnAsItsColourWithoutDecoding) {
    testing_support::TempDir dir;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 600;
    png.height = 400;
    png.format = PNG_FORMAT_RGBA_COLORMAP;
    png.colormap_entries = 1;
    const std::uint8_t colour[4] = {0, 0, 255, 128};
    std::vector<std::uint8_t> indices(600 * 400, 0);
    ASSERT_TRUE(png_image_write_to_file(&png, dir.file("dim.png").c_str(), 0, indices.data(), 0,
                                        colour));
    TextureCache::shared().clear();
    Node* root = Node::create();
    put(root, solid("red", 40, 40, kRed), 40, 40);
    Sprite* dim = Sprite::create(dir.file("dim.png"));
    dim->setPosition(128, 96);
    root->addChild(dim);
    Texture* t = dim->getTexture();
    ASSERT_TRUE(t->isFlat());
    EXPECT_EQ(dim->getContentSize().width, 600);
    EXPECT_EQ(t->alphaAt(599, 399), 128);
    Image img = shoot(root);
    EXPECT_FALSE(t->hasPixels());
    EXPECT_TRUE(near(at(img, 40, 40), {128, 0, 127, 255}));  // half blue over red
    EXPECT_TRUE(near(at(img, 200, 150), {0, 0, 128, 255}));  // half blue over black
    EXPECT_TRUE(near(at(img, 2, 190), {0, 0, 128, 255}));    // to the frame's edges
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1u);  // on the atlas page with the red square
    TextureCache::shared().clear();
}

// A picture larger than the GPU takes is shown shrunk, at its full size on screen.
TEST_F(GlRendererTest, PicturesBeyondTheGpuLimitAreShrunkNotDropped) {
    GlRenderer::Options limited;
    limited.maxTextureSide = 64;
    limited.pageSize = 64;
    limited.ownTextureSide = 32;
    makeRenderer(limited);
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(x < 100 ? 255 : 0), 0,
                                 static_cast<std::uint8_t>(x < 100 ? 0 : 255), 255});
    Ptr<Texture> wide = adopt(new Texture("wide", 200, 60, std::move(px)));
    Node* root = Node::create();
    put(root, wide, 128, 96);  // x 28..228
    Image img = shoot(root);
    EXPECT_TRUE(near(at(img, 50, 96), kRed, 12));
    EXPECT_TRUE(near(at(img, 200, 96), kBlue, 12));
    EXPECT_TRUE(near(at(img, 20, 96), kBlack));
    EXPECT_TRUE(near(at(img, 236, 96), kBlack));
}

// A page's texture holds its lowest quarter until a picture needs more rows; then it grows
// (twice over here: 32 rows, 64, then all 128), the pictures already there copied across, and
// every picture draws as before, still in one call from one page.
TEST_F(GlRendererTest, PageGrowsWhenAPictureNeedsRowsItDoesNotHoldAndKeepsWhatItHeld) {
    GlRenderer::Options small;
    small.pageSize = 128;
    small.maxPages = 1;
    small.ownTextureSide = 100;
    makeRenderer(small);
    Ptr<Texture> low = shaded("low", 60, 50, 10);  // 62 x 52 with its border: the lower half
    Node* root = Node::create();
    put(root, low, 64, 60);
    Image before = shoot(root);
    Ptr<Texture> tall = shaded("tall", 40, 90, 60);  // needs rows above the half
    put(root, tall, 180, 96);
    Image after = shoot(root);
    EXPECT_EQ(renderer->atlasStats().pages, 1u);
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1u);
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 90; ++x) ASSERT_TRUE(near(at(after, x, y), at(before, x, y), 0)) << x << "," << y;
    EXPECT_TRUE(near(at(after, 180, 96), {static_cast<std::uint8_t>(20 * 4 + 60), 45 * 4, 180, 255}, 6));

    // The same two in a fresh renderer, whose page grows between them within one frame.
    makeRenderer(small);
    EXPECT_EQ(shoot(root).rgba, after.rgba);
}

// A closed screen's pictures leave holes in the page: the page is packed anew with what stays,
// copied on the GPU (nothing uploaded again), into as few rows as that needs (a quarter of the
// page, doubling), and the next screen's pictures go into the room that made.
TEST_F(GlRendererTest, AClosedScreensHolesArePackedAwayAndAGrownPageShrinksBack) {
    GlRenderer::Options small;
    small.pageSize = 128;
    small.maxPages = 1;
    small.ownTextureSide = 100;
    const std::size_t quarter = 128 * 32 * 4, half = 128 * 64 * 4, whole = 128 * 128 * 4;
    struct Case {
        const char* name;
        int stays;  // of the three below; the 40 x 90 one makes the page grow to all its rows
        std::size_t bytesAfter;
    };
    const Case cases[] = {
        {"what stays fits a quarter of the page", 0, quarter},
        {"what stays needs half of it", 1, half},
        {"what stays needs all of it", 2, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRenderer(small);
        Node* root = Node::create();
        root->retain();
        Sprite* shown[] = {put(root, shaded("small", 40, 20, 10), 40, 30),
                           put(root, shaded("wide", 60, 50, 30), 120, 60),
                           put(root, shaded("tall", 40, 90, 60), 200, 96)};
        Image before = shoot(root);
        ASSERT_EQ(renderer->atlasStats().bytes, whole);
        const std::size_t uploads = renderer->atlasStats().uploads;

        Sprite* stays = shown[c.stays];
        for (Sprite* s : shown)
            if (s != stays) root->removeChild(s);  // its screen closed: nothing else holds it
        AutoreleasePool::shared().drain();
        renderer->screenClosed();
        Image after = shoot(root);
        EXPECT_EQ(renderer->atlasStats().bytes, c.bytesAfter);
        EXPECT_EQ(renderer->atlasStats().uploads, uploads);
        EXPECT_EQ(renderer->lastFrame().drawCalls, 1u);
        const Size s = stays->getContentSize();
        const Vec2 p = stays->getPosition();
        for (float y = p.y - s.height / 2 + 1; y < p.y + s.height / 2 - 1; ++y)
            for (float x = p.x - s.width / 2 + 1; x < p.x + s.width / 2 - 1; ++x)
                ASSERT_TRUE(near(at(after, x, y), at(before, x, y), 0)) << x << "," << y;

        put(root, shaded("next", 40, 20, 90), 120, 150);
        Image next = shoot(root);
        EXPECT_EQ(renderer->atlasStats().bytes, c.bytesAfter) << "the next screen's picture goes low";
        EXPECT_TRUE(near(at(next, 120, 150), {static_cast<std::uint8_t>(20 * 4 + 90), 10 * 4, 270 - 256, 255}, 6));
        root->release();
    }
}

// Many pictures in one page batch into one call whatever their order; a full atlas starts
// over and the frame is still right.
TEST_F(GlRendererTest, AtlasBatchesPicturesAndStartsOverWhenFull) {
    std::vector<Ptr<Texture>> pictures;
    for (int i = 0; i < 10; ++i)
        pictures.push_back(solid("p" + std::to_string(i), 16, 16,
                                 {static_cast<std::uint8_t>(20 * i), 100, 50, 255}));
    Node* root = Node::create();
    for (int i = 0; i < 200; ++i)
        put(root, pictures[static_cast<std::size_t>(i * 7 % 10)], 8.0f + (i % 15) * 16,
            8.0f + static_cast<float>(i / 15) * 14);
    shoot(root);
    EXPECT_EQ(renderer->lastFrame().quads, 200u);
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1u);

    // A popup waiting at scale 0 and a picture moved off the frame cover nothing: they are
    // left out and do not split the batch, even with a large picture of their own.
    Ptr<Texture> large = solid("large", 2200, 1200, kRed);  // a texture of its own
    Sprite* waiting = put(root, large, 128, 96);
    waiting->setScale(0);
    put(root, large, -2000, 96);
    put(root, pictures[0], 8, 8);
    Image culled = shoot(root);
    EXPECT_EQ(renderer->lastFrame().quads, 201u);
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1u);
    EXPECT_FALSE(near(at(culled, 128, 96), kRed));

    // A one-page atlas of 128 × 128 holds four 60 × 60 pictures; each frame shows three new.
    GlRenderer::Options small;
    small.pageSize = 128;
    small.maxPages = 1;
    small.ownTextureSide = 100;
    makeRenderer(small);
    std::vector<Ptr<Texture>> keep;
    for (int frame = 0; frame < 4; ++frame) {
        Node* scene = Node::create();
        for (int k = 0; k < 3; ++k) {
            auto c = static_cast<std::uint8_t>(60 * frame + 20 * k + 10);
            keep.push_back(solid("big", 60, 60, {c, c, 255, 255}));
            put(scene, keep.back(), 40.0f + 80 * k, 96);
        }
        Image img = shoot(scene);
        for (int k = 0; k < 3; ++k) {
            auto c = static_cast<std::uint8_t>(60 * frame + 20 * k + 10);
            EXPECT_TRUE(near(at(img, 40.0f + 80 * k, 96), {c, c, 255, 255}))
                << "frame " << frame << " picture " << k;
        }
    }
    EXPECT_GE(renderer->atlasStats().resets, 2u);
}

// Pictures on several atlas pages share a call, and every pixel comes out as one call per page
// draws it: rotated, scaled, tinted and half-transparent quads, additive ones, a stencil made
// of pictures on two pages, and a batch longer than one call's 16-bit indices reach.
TEST_F(GlRendererTest, PicturesOnSeveralPagesDrawInOneCallAndTheSamePixels) {
    // Four 30 × 30 pictures (32 with their borders) fill a 64 × 64 page: pictures 0–3 land on
    // page 0, 4–7 on page 1, 8–11 on page 2, 12–15 on page 3. Odd ones are discs (transparent
    // corners).
    std::vector<Ptr<Texture>> pictures;
    for (int i = 0; i < 16; ++i)
        pictures.push_back(i % 2 ? disc("disc" + std::to_string(i), 30, 13.5f,
                                        {static_cast<std::uint8_t>(20 * i), 200, 90, 255})
                                 : shaded("shaded" + std::to_string(i), 30, 30, 7 * i));
    struct Quad {
        int picture;
        BlendMode blend = BlendMode::Alpha;
    };
    auto scatter = [&](Node* parent, const std::vector<Quad>& quads) {
        for (std::size_t k = 0; k < quads.size(); ++k) {
            const float f = static_cast<float>(k);
            Sprite* s = put(parent, pictures[static_cast<std::size_t>(quads[k].picture)],
                            17.3f + std::fmod(f * 37.1f, 220.0f), 13.7f + std::fmod(f * 23.9f, 165.0f));
            s->setRotation(std::fmod(f * 29.0f, 360.0f));
            s->setScale(0.6f + std::fmod(f * 0.173f, 1.1f));
            s->setOpacity(static_cast<std::uint8_t>(255 - (k * 41) % 160));
            s->setColor({255, static_cast<std::uint8_t>(255 - (k * 13) % 90), 230});
            s->setBlendMode(quads[k].blend);
        }
    };
    std::vector<Quad> all;
    for (int i = 0; i < 16; ++i) all.push_back({i});
    auto alternating = [](int count, int run, int a, int b) {
        std::vector<Quad> q;
        for (int k = 0; k < count; ++k) q.push_back({(k / run) % 2 ? b : a});
        return q;
    };

    struct Case {
        const char* name;
        std::vector<Quad> quads;
        bool clipped;  // drawn inside a clip whose stencil is pictures 1 (page 0) and 5 (page 1)
        std::size_t callsOnePage, callsAcross;
    };
    const Case cases[] = {
        {"two pages in turn", {{0}, {4}, {1}, {5}, {2}, {6}, {3}, {7}}, false, 8, 1},
        {"the later page first", {{5}, {0}, {7}, {3}}, false, 4, 1},
        {"pages 0 and 2", {{0}, {8}, {2}, {9}}, false, 4, 1},
        {"four pages in turn", {{0}, {4}, {8}, {12}, {1}, {13}, {9}, {5}}, false, 8, 1},
        {"blend modes still split",
         {{0}, {4}, {1, BlendMode::Additive}, {5, BlendMode::Additive}, {2}, {6}},
         false, 6, 3},
        {"inside a clip of two pages", {{0}, {4}, {2}, {6}}, true, 6, 2},
        // 17 runs of 1,000; a call reaches 16,383 quads, so the last run takes two calls of
        // its own.
        {"longer than one call's indices", alternating(17000, 1000, 3, 6), false, 18, 2},
    };
    for (const Case& c : cases) {
        Image frames[2];
        std::size_t calls[2] = {0, 0};
        for (int across = 0; across < 2; ++across) {
            GlRenderer::Options o;
            o.pageSize = 64;
            o.maxPages = 4;
            o.ownTextureSide = 40;
            o.batchAcrossPages = across == 1;
            makeRenderer(o);
            Node* place = Node::create();  // places every picture, in order
            scatter(place, all);
            shoot(place);
            ASSERT_EQ(renderer->atlasStats().pages, 4u) << c.name;

            Node* root = Node::create();
            Node* parent = root;
            if (c.clipped) {
                Node* stencil = Node::create();
                scatter(stencil, {{1}, {5}});
                ClippingNode* clip = ClippingNode::create(stencil);
                clip->setAlphaThreshold(0.5f);
                root->addChild(clip);
                parent = clip;
            }
            scatter(parent, c.quads);
            frames[across] = shoot(root);
            calls[across] = renderer->lastFrame().drawCalls;
            EXPECT_EQ(renderer->lastFrame().quads, c.quads.size() + (c.clipped ? 2 : 0)) << c.name;
        }
        EXPECT_EQ(calls[0], c.callsOnePage) << c.name;
        EXPECT_EQ(calls[1], c.callsAcross) << c.name;
        ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size()) << c.name;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < frames[0].rgba.size(); i += 4)
            differing += std::memcmp(&frames[0].rgba[i], &frames[1].rgba[i], 4) != 0;
        EXPECT_EQ(differing, 0u) << c.name << ": pixels unlike one call per page's";
        // Something was drawn at all (not two equally empty frames).
        std::size_t lit = 0;
        for (std::size_t i = 0; i < frames[1].rgba.size(); i += 4)
            lit += frames[1].rgba[i] + frames[1].rgba[i + 1] + frames[1].rgba[i + 2] > 0;
        EXPECT_GT(lit, 400u) << c.name;
    }
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Where no OpenGL ES context is offered, desktop OpenGL 2.1 runs the same shaders: a clip and
// a half-transparent picture come out the same.
TEST_F(GlRendererTest, DesktopGl21ContextDrawsTheSame) {
    GlWindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.resizable = false;
    o.vsync = false;
    o.desktopGL = true;
    std::string error;
    auto desktop = SdlGlWindow::open(o, &error);
    ASSERT_TRUE(desktop) << error;
    ASSERT_FALSE(desktop->isES());
    {
        auto gl21 = GlRenderer::create(&SdlGlWindow::lookup, &error);
        ASSERT_TRUE(gl21) << error;
        EXPECT_EQ(gl21->contextDescription().find("OpenGL ES"), std::string::npos)
            << gl21->contextDescription();
        gl21->setViewport(kWidth, kHeight);
        Node* root = Node::create();
        Ptr<Texture> white = solid("white", 100, 100, kWhite);
        ClippingNode* clip = clipWithSquare(root, disc("disc", 100, 45, kWhite), white, 128, 96);
        clip->setAlphaThreshold(0.5f);
        put(root, solid("half red", 40, 40, {255, 0, 0, 128}), 30, 30);
        RenderQueue q;
        root->visit(q, Affine::identity());
        gl21->render(q, design);
        Image img = gl21->screenshot();
        EXPECT_TRUE(near(at(img, 128, 96), kWhite));
        EXPECT_TRUE(near(at(img, 82, 50), kBlack));
        EXPECT_TRUE(near(at(img, 30, 30), {128, 0, 0, 255}));
    }
    desktop.reset();
    window()->makeCurrent();
}

}  // namespace
}  // namespace engine::testing
