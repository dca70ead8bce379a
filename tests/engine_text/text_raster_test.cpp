#include "engine/text/text_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "text_test_support.h"

namespace engine {
namespace {

using test::ink;
using test::inkWhere;
using test::sans;

TextBitmap draw(std::string_view text, const TextStyle& st, float scale = 1) {
    return rasterizeText(layoutText(text, st), st, scale);
}

// Ink of one opaque colour (premultiplied values equal the colour at full alpha).
test::Ink inkOf(const TextBitmap& b, Color4B c) {
    return inkWhere(b, [c](const std::uint8_t* p) {
        auto near = [](int u, int v) { return std::abs(u - v) <= 8; };
        return p[3] > 240 && near(p[0], c.r) && near(p[1], c.g) && near(p[2], c.b);
    });
}

// Whole pixels the picture reaches past the content box on each side.
struct Margins {
    int left, right, top, bottom;
    bool operator==(const Margins&) const = default;
};

Margins marginsOf(const TextBitmap& b, const TextLayout& l) {
    const float s = b.pixelScale;
    const int cw = static_cast<int>(std::ceil(l.contentSize.width * s));
    const int ch = static_cast<int>(std::ceil(l.contentSize.height * s));
    Margins m{static_cast<int>(std::lround(-b.drawRect.minX() * s)), 0, 0,
              static_cast<int>(std::lround(-b.drawRect.minY() * s))};
    m.right = b.width - cw - m.left;
    m.top = b.height - ch - m.bottom;
    // The picture is the content box, rounded up to whole pixels, plus whole-pixel margins.
    EXPECT_NEAR(b.drawRect.minX() * s, -m.left, 1e-3);
    EXPECT_NEAR(b.drawRect.minY() * s, -m.bottom, 1e-3);
    EXPECT_NEAR(b.drawRect.size.width * s, b.width, 1e-3);
    EXPECT_NEAR(b.drawRect.size.height * s, b.height, 1e-3);
    EXPECT_GE(m.left, 0);
    EXPECT_GE(m.right, 0);
    EXPECT_GE(m.top, 0);
    EXPECT_GE(m.bottom, 0);
    EXPECT_EQ(b.rgba.size(), static_cast<std::size_t>(b.width) * b.height * 4);
    return m;
}

TEST(TextRaster, PictureIsTheContentSizeWhenTheInkStaysInside) {
    struct Case {
        const char* text;
        float size, outline, scale;
    } cases[] = {
        {"Score: 120", 32, 0, 1},        {"Score: 120", 32, 0, 2}, {"Hands\nwon", 27.5f, 3, 1.5f},
        {"Zo\xC3\xAB", 40, 1.25f, 3.3f}, {"", 20, 0, 2},           {"Round 3", 48, 0, 0.5f}};
    for (const auto& c : cases) {
        TextStyle st = sans(c.size);
        st.outlineWidth = c.outline;
        TextLayout l = layoutText(c.text, st);
        TextBitmap b = rasterizeText(l, st, c.scale);
        EXPECT_EQ(b.width, static_cast<int>(std::ceil(l.contentSize.width * c.scale))) << c.text;
        EXPECT_EQ(b.height, static_cast<int>(std::ceil(l.contentSize.height * c.scale))) << c.text;
        EXPECT_EQ(marginsOf(b, l), (Margins{0, 0, 0, 0})) << c.text;
        EXPECT_FLOAT_EQ(b.drawRect.minX(), 0);
        EXPECT_FLOAT_EQ(b.drawRect.minY(), 0);
    }
}

// A glyph's outline box in design units at a size, straight from FreeType.
Rect glyphBox(char32_t cp, float size) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, test::kSans.c_str(), 0, &face), 0);
    FT_Load_Char(face, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    FT_BBox box{};
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    const float k = size / face->units_per_EM;
    Rect r(box.xMin * k, box.yMin * k, (box.xMax - box.xMin) * k, (box.yMax - box.yMin) * k);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return r;
}

TEST(TextRaster, InkBeyondTheLineMetricsGrowsThePictureInsteadOfBeingCut) {
    // The stacked accents of U+01DB rise above the font's ascender; a j hooks left of its pen.
    TextStyle st = sans(80);
    TextLayout l = layoutText("\xC7\x9Bj\nj", st);
    for (float scale : {1.0f, 2.0f}) {
        TextBitmap b = rasterizeText(l, st, scale);
        Margins m = marginsOf(b, l);
        const Rect accents = glyphBox(0x1DB, 80), hook = glyphBox(U'j', 80);
        ASSERT_GT(accents.maxY(), l.ascender + 5);
        ASSERT_LT(hook.minX(), 0);
        EXPECT_GT(m.top, 0);
        EXPECT_GT(m.left, 0) << "the second line starts with the j";
        EXPECT_GE(b.drawRect.maxY(), l.lines[0].origin.y + accents.maxY() - 0.5f / scale);
        EXPECT_LE(b.drawRect.minX(), l.lines[1].origin.x + hook.minX() + 0.5f / scale);
        // The margins hold the ink tightly: its outermost pixels touch the picture's edges.
        test::Ink i = ink(b, 1);
        EXPECT_FLOAT_EQ(i.bounds.maxY(), b.drawRect.maxY());
        EXPECT_FLOAT_EQ(i.bounds.minX(), b.drawRect.minX());
    }

    // A fixed box is a clip: the same text in a box of its natural size keeps to the box.
    TextStyle boxed = st;
    boxed.box = l.contentSize;
    TextLayout bl = layoutText("\xC7\x9Bj\nj", boxed);
    EXPECT_EQ(marginsOf(rasterizeText(bl, boxed, 1), bl), (Margins{0, 0, 0, 0}));
}

TEST(TextRaster, InkSitsInTheSamePlaceAtEveryScale) {
    TextStyle st = sans(36);
    st.outlineWidth = 2;
    TextLayout l = layoutText("Kitty\nqueen", st);
    test::Ink one = ink(rasterizeText(l, st, 1));
    ASSERT_TRUE(one.any);
    for (float scale : {2.0f, 2.5f, 4.0f}) {
        test::Ink big = ink(rasterizeText(l, st, scale));
        EXPECT_NEAR(big.bounds.minX(), one.bounds.minX(), 1) << scale;
        EXPECT_NEAR(big.bounds.maxX(), one.bounds.maxX(), 1) << scale;
        EXPECT_NEAR(big.bounds.minY(), one.bounds.minY(), 1) << scale;
        EXPECT_NEAR(big.bounds.maxY(), one.bounds.maxY(), 1) << scale;
    }
    // And the ink fills the measured box: nothing measured is wasted, nothing drawn is lost.
    EXPECT_LT(one.bounds.minX(), 4);
    EXPECT_GT(one.bounds.maxX(), l.contentSize.width - 4);
    EXPECT_LT(one.bounds.minY(), 4) << "the q reaches down to the outline";
}

TEST(TextRaster, BoxAlignmentPutsTheInkWhereAsked) {
    const Size box{400, 240};
    for (TextHAlign h : {TextHAlign::Left, TextHAlign::Center, TextHAlign::Right}) {
        for (TextVAlign v : {TextVAlign::Top, TextVAlign::Center, TextVAlign::Bottom}) {
            TextStyle st = sans(40);
            st.box = box;
            st.hAlign = h;
            st.vAlign = v;
            TextLayout l = layoutText("HEH", st);  // no descender: ink from baseline to cap
            TextBitmap b = rasterizeText(l, st, 1);
            ASSERT_EQ(b.width, 400);
            ASSERT_EQ(b.height, 240);
            test::Ink i = ink(b);
            ASSERT_TRUE(i.any);
            const float inkW = i.bounds.size.width;
            const float lineTop = l.lines[0].origin.y + l.ascender;
            const float lineBottom = l.lines[0].origin.y + l.descender;
            SCOPED_TRACE(testing::Message() << "h " << int(h) << " v " << int(v));
            switch (h) {
                case TextHAlign::Left:
                    EXPECT_NEAR(i.bounds.minX(), 3, 3);
                    break;
                case TextHAlign::Center:
                    EXPECT_NEAR(i.bounds.midX(), box.width / 2, 2);
                    break;
                case TextHAlign::Right:
                    EXPECT_NEAR(i.bounds.maxX(), box.width - 3, 3);
                    break;
            }
            EXPECT_LT(inkW, 150);
            switch (v) {
                case TextVAlign::Top:
                    EXPECT_NEAR(lineTop, box.height, 0.01);
                    break;
                case TextVAlign::Center:
                    EXPECT_NEAR((lineTop + lineBottom) / 2, box.height / 2, 0.01);
                    break;
                case TextVAlign::Bottom:
                    EXPECT_NEAR(lineBottom, 0, 0.01);
                    break;
            }
            // The capitals stand on the baseline and reach the cap height (0.73 em).
            EXPECT_NEAR(i.bounds.minY(), l.lines[0].origin.y, 1);
            EXPECT_NEAR(i.bounds.maxY(), l.lines[0].origin.y + 0.73f * 40, 1.5);
        }
    }
}

TEST(TextRaster, TextTallerThanItsBoxIsClipped) {
    TextStyle st = sans(40);
    st.box = {200, 50};
    TextBitmap b = draw("one\ntwo\nthree\nfour", st);
    EXPECT_EQ(b.width, 200);
    EXPECT_EQ(b.height, 50);
    EXPECT_TRUE(ink(b).any);
}

TEST(TextRaster, BoldIsInkier) {
    TextStyle bold = sans(32);
    bold.bold = true;
    test::Ink regular = ink(draw("Bold tens", sans(32)));
    test::Ink heavy = ink(draw("Bold tens", bold));
    EXPECT_GT(heavy.pixels, regular.pixels * 1.15);
    EXPECT_GT(heavy.bounds.size.width, regular.bounds.size.width);
}

TEST(TextRaster, UnderlineAddsInkBelowTheBaselineAcrossTheLine) {
    TextStyle st = sans(40);
    TextLayout l = layoutText("mum", st);  // nothing below the baseline
    const float baseline = l.lines[0].origin.y;
    test::Ink plain = ink(rasterizeText(l, st, 1));
    // Baselines sit on whole pixels and round letters dip a little below them.
    EXPECT_GE(plain.bounds.minY(), baseline - 1.5f);

    st.underline = true;
    test::Ink under = ink(rasterizeText(l, st, 1));
    EXPECT_LE(under.bounds.minY(), plain.bounds.minY() - 1);
    EXPECT_NEAR(under.bounds.minY(), baseline + l.underlinePosition - l.underlineThickness / 2, 1);
    EXPECT_NEAR(under.bounds.minX(), l.lines[0].origin.x, 1);
    EXPECT_NEAR(under.bounds.maxX(), l.lines[0].origin.x + l.lines[0].width, 1);
}

TEST(TextRaster, LayersStackShadowOutlineFillWithPremultipliedAlpha) {
    const Color4B fill{250, 250, 250, 255}, outline{200, 0, 0, 255}, shadow{0, 0, 200, 255};
    TextStyle st = sans(48);
    st.color = fill;
    st.outlineWidth = 3;
    st.outlineColor = outline;
    st.shadow = true;
    st.shadowColor = shadow;
    st.shadowOffset = {6, -4};
    TextLayout l = layoutText("I", st);
    TextBitmap b = rasterizeText(l, st, 1);

    // The shadow reaches out to the right and the picture grows that way only; moved down, it
    // stays within the room the font keeps for descenders.
    Margins m = marginsOf(b, l);
    EXPECT_GT(m.right, 0);
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(m.top, 0);
    EXPECT_EQ(m.bottom, 0);

    test::Ink f = inkOf(b, fill), o = inkOf(b, outline), s = inkOf(b, shadow);
    ASSERT_TRUE(f.any && o.any && s.any);
    // Outline rings the fill by its width; the shadow peeks out behind, moved by the offset.
    EXPECT_NEAR(o.bounds.minX(), f.bounds.minX() - 3, 1);
    EXPECT_NEAR(o.bounds.maxY(), f.bounds.maxY() + 3, 1);
    EXPECT_NEAR(s.bounds.maxX(), o.bounds.maxX() + 6, 1);
    EXPECT_NEAR(s.bounds.minY(), o.bounds.minY() - 4, 1);

    // Order: the shadow lies under the outline, the outline under the fill.
    TextStyle shadowOnly = st;
    shadowOnly.color.a = 0;
    shadowOnly.outlineColor.a = 0;
    TextStyle noShadow = st;
    noShadow.shadowColor.a = 0;
    TextStyle outlineOnly = noShadow;
    outlineOnly.color.a = 0;
    TextStyle fillOnly = noShadow;
    fillOnly.outlineColor.a = 0;
    EXPECT_LT(s.pixels, inkOf(rasterizeText(l, shadowOnly, 1), shadow).pixels);
    EXPECT_LT(o.pixels, inkOf(rasterizeText(l, outlineOnly, 1), outline).pixels);
    EXPECT_EQ(f.pixels, inkOf(rasterizeText(l, fillOnly, 1), fill).pixels);

    for (std::size_t i = 0; i < b.rgba.size(); i += 4) {
        ASSERT_LE(b.rgba[i], b.rgba[i + 3]);
        ASSERT_LE(b.rgba[i + 1], b.rgba[i + 3]);
        ASSERT_LE(b.rgba[i + 2], b.rgba[i + 3]);
    }
}

TEST(TextRaster, ShadowPastTheEdgeGrowsThePictureByItsOffset) {
    // The underline runs from the first pen position to the last advance, so its shadow
    // moved left passes the content box by exactly the offset; the letters' shadow moved up
    // stays below the top of the line.
    TextStyle st = sans(30);
    st.underline = true;
    st.shadow = true;
    st.shadowOffset = {-2.5f, 3};
    TextLayout l = layoutText("Up", st);
    TextStyle boxed = st;
    boxed.box = l.contentSize;
    TextLayout bl = layoutText("Up", boxed);
    for (float scale : {1.0f, 2.0f}) {
        const int byOffset = static_cast<int>(std::ceil(2.5f * scale));
        EXPECT_EQ(marginsOf(rasterizeText(l, st, scale), l), (Margins{byOffset, 0, 0, 0}));
        // A fixed box clips the text, but its shadow may pass the box by the offset.
        EXPECT_EQ(marginsOf(rasterizeText(bl, boxed, scale), bl), (Margins{byOffset, 0, 0, 0}));
    }
    // Nothing to draw stays nothing, shadow or not: no margins around an empty picture.
    TextBitmap empty = rasterizeText(layoutText("", st), st, 1);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.rgba.size(), static_cast<std::size_t>(empty.width) * empty.height * 4);
}

TEST(TextRaster, LabelsCanBeDrawnFromSeveralThreads) {
    const TextStyle st = sans(24);
    const TextBitmap expected = draw("Round 3", st);
    std::vector<std::thread> threads;
    std::vector<int> same(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) same[t] += draw("Round 3", st).rgba == expected.rgba;
        });
    }
    for (auto& th : threads) th.join();
    for (int n : same) EXPECT_EQ(n, 20);
}

TEST(TextRaster, RandomBytesAndStylesKeepEveryPromise) {
    std::mt19937 rng(20261223);
    auto pick = [&](float lo, float hi) { return std::uniform_real_distribution(lo, hi)(rng); };
    const char pieces[][5] = {"a",
                              "W",
                              " ",
                              "\n",
                              "\xC3\xAB",
                              "\xE2\x82\xAC",
                              "\xFF",
                              "\xC3",
                              "\xED\xA0\x80",
                              "\xF0\x9F\x82\xA1",
                              "\t",
                              "\x80"};
    for (int round = 0; round < 100; ++round) {
        std::string text;
        const int n = std::uniform_int_distribution(0, 40)(rng);
        for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
        TextStyle st = sans(pick(1, 60));
        st.bold = rng() % 2;
        st.underline = rng() % 2;
        st.outlineWidth = rng() % 2 ? pick(0, 5) : 0;
        st.shadow = rng() % 2;
        st.shadowOffset = {pick(-6, 6), pick(-6, 6)};
        if (rng() % 2) st.box = {pick(0, 300), pick(0, 200)};
        st.hAlign = static_cast<TextHAlign>(rng() % 3);
        st.vAlign = static_cast<TextVAlign>(rng() % 3);
        const float scale = pick(0.25f, 2);

        TextLayout l = layoutText(text, st);
        ASSERT_TRUE(std::isfinite(l.contentSize.width) && l.contentSize.width >= 0) << round;
        ASSERT_TRUE(std::isfinite(l.contentSize.height) && l.contentSize.height > 0) << round;
        ASSERT_LE(l.glyphs.size(), text.size());
        ASSERT_FALSE(l.lines.empty());
        TextBitmap b = rasterizeText(l, st, scale);
        Margins m = marginsOf(b, l);
        if (!st.shadow && st.box.width > 0) {
            ASSERT_EQ(m.left + m.right, 0) << round;
        }
        if (!st.shadow && st.box.height > 0) {
            ASSERT_EQ(m.top + m.bottom, 0) << round;
        }
        ASSERT_FALSE(HasFailure()) << round;
    }
}

}  // namespace
}  // namespace engine
