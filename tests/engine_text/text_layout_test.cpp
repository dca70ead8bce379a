/*
 * Checks the numbers layoutText produces before anything is drawn: content size, line origins and
 * widths, and the glyph list. Tests mostly lay out short strings with the style from sans(),
 * change a field or two, and compare with a second layout or a multiple of lineHeight, which keeps
 * absolute font metrics out of most expectations. freetypeWidth gives an independent width
 * straight from FreeType. Positions are y up from the bottom of the content box, and a line finds
 * its glyphs as a range in the layout's shared list, through firstGlyph and glyphCount.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "engine/io/utf8.h"
#include "text_test_support.h"

namespace engine {
namespace {

using test::kSans;
using test::kSansBold;
using test::sans;

// Keeps the size and drops lines and glyphs. With no box in the style this is the text's natural
// size, outline included.
Size measure(std::string_view text, const TextStyle& st) {
    return layoutText(text, st).contentSize;
}

// The width FreeType itself gives a single line at an integer pixel size: linear (unhinted)
// advances plus unfitted kerning.
float freetypeWidth(const std::u32string& text, int pixels) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, kSans.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, pixels);
    double width = 0;
    FT_UInt prev = 0;
    for (char32_t cp : text) {
        FT_UInt gi = FT_Get_Char_Index(face, cp);
        // Index 0 stands for no previous glyph, so the first character gets no kerning. A
        // character the face lacks also has index 0 and is not kerned with the one after it.
        if (prev) {
            FT_Vector k{};
            FT_Get_Kerning(face, prev, gi, FT_KERNING_UNFITTED, &k);
            // Kerning is 26.6 fixed point and the linear advance below is 16.16, hence the two
            // divisors: a k.x of -128 is -2 pixels.
            width += k.x / 64.0;
        }
        FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING);
        width += face->glyph->linearHoriAdvance / 65536.0;
        prev = gi;
    }
    // The face belongs to the library, so it goes first; FT_Done_FreeType would destroy it along
    // with the library.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return static_cast<float>(width);
}

TEST(TextLayout, LineWidthIsTheFontsOwnAdvancesAndKerning) {
    for (const char* text : {"Hello", "AVATAR Wave", "Zo\xC3\xAB 10 \xE2\x82\xAC"}) {
        // The size must be a whole number here, because freetypeWidth takes integer pixels.
        TextLayout l = layoutText(text, sans(64));
        ASSERT_TRUE(l.fontLoaded);
        EXPECT_NEAR(l.contentSize.width, freetypeWidth(decodeUtf8(text), 64), 0.05) << text;
        EXPECT_FLOAT_EQ(l.contentSize.height, l.lineHeight);
    }
    // DejaVu Sans kerns "AV" tighter than the two letters apart.
    EXPECT_LT(measure("AV", sans()).width, measure("A", sans()).width + measure("V", sans()).width);
}

TEST(TextLayout, NarrowLettersMeasureNarrowerAndWidthGrowsWithTheSize) {
    EXPECT_LT(measure("ii", sans()).width, measure("WW", sans()).width);
    EXPECT_LT(measure("ii", sans()).width, measure("iii", sans()).width);
    Size small = measure("Trick", sans(20)), big = measure("Trick", sans(40));
    // Exact doubling holds only while advances stay unrounded; snapping them to whole pixels at
    // each size would break it.
    EXPECT_NEAR(big.width, 2 * small.width, 1e-3);
    EXPECT_NEAR(big.height, 2 * small.height, 1e-3);
}

TEST(TextLayout, NewlineMakesLinesOfOneLineHeightEach) {
    TextLayout one = layoutText("Tens", sans());
    TextLayout two = layoutText("Tens\nTens", sans());
    TextLayout three = layoutText("Tens\n\nTens", sans());
    EXPECT_FLOAT_EQ(two.contentSize.height, 2 * one.contentSize.height);
    EXPECT_FLOAT_EQ(two.contentSize.width, one.contentSize.width);
    EXPECT_FLOAT_EQ(three.contentSize.height, 2.5f * one.contentSize.height)
        << "a blank line is half a line";
    ASSERT_EQ(two.lines.size(), 2u);
    // With y up the first line has the larger y, so the difference is taken first minus second.
    EXPECT_FLOAT_EQ(two.lines[0].origin.y - two.lines[1].origin.y, two.lineHeight);
    // The top line's ascender touches the top of the content box, y up.
    EXPECT_FLOAT_EQ(two.lines[0].origin.y + two.ascender, two.contentSize.height);
    // Widest line sets the width.
    EXPECT_FLOAT_EQ(layoutText("a\nTens\nb", sans()).contentSize.width, one.contentSize.width);
}

TEST(TextLayout, BlankLinesBetweenParagraphsAreGapsOfTheStylesHeight) {
    const float line = layoutText("Tens", sans()).lineHeight;
    struct Case {
        const char* name;
        const char* text;
        float blankLine;
        float lines;  // the block's height in line heights
    } cases[] = {
        {"two paragraphs", "Open\n\nHidden Card", 0.5f, 2.5f},
        {"spaces around the breaks", "Do you \n\n or \n\n throw?", 0.5f, 4.0f},
        {"two blank lines", "a\n\n\nb", 0.5f, 3.0f},
        {"a line of spaces is blank", "a\n   \nb", 0.5f, 2.5f},
        {"whole blank lines", "a\n\nb", 1.0f, 3.0f},
        {"no blank lines at all", "a\n\nb", 0.0f, 2.0f},
        {"spaces alone are a line", "   ", 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        TextStyle st = sans();
        // The height is the text lines plus blankLine for each blank one. "Do you \n\n or \n\n
        // throw?" has three text lines and two blanks: 3 + 2 * 0.5 = 4 line heights.
        st.blankLine = c.blankLine;
        TextLayout l = layoutText(c.text, st);
        EXPECT_FLOAT_EQ(l.contentSize.height, c.lines * line) << c.name;
        // The last line's baseline sits one descender above the bottom, whatever came before.
        EXPECT_NEAR(l.lines.back().origin.y + l.descender, 0, 1e-3) << c.name;
    }
    // Centred in a box, the block with its gaps stays in the middle.
    TextStyle boxed = sans();
    boxed.box = {400, 400};
    boxed.vAlign = TextVAlign::Center;
    TextLayout l = layoutText("top\n\nbottom", boxed);
    const float top = l.lines.front().origin.y + l.ascender;
    const float bottom = l.lines.back().origin.y + l.descender;
    // The block is 2.5 lines high, so its edges are 200 + 1.25 and 200 - 1.25 line heights. Their
    // sum is 400 when centred, and their difference is the block's height.
    EXPECT_NEAR(top + bottom, 400, 1e-3);
    EXPECT_NEAR(top - bottom, 2.5f * line, 1e-3);
}

TEST(TextLayout, CentredLinesAreCentredByTheirWordsNotTheSpacesAroundThem) {
    TextStyle centred = sans();
    centred.hAlign = TextHAlign::Center;
    TextLayout spaced = layoutText("Open \n\n Hidden Card", centred);
    TextLayout plain = layoutText("Open\n\nHidden Card", centred);
    // The loop indexes both layouts with one counter, so the line counts must match before it
    // runs.
    ASSERT_EQ(spaced.lines.size(), plain.lines.size());
    for (std::size_t i = 0; i < plain.lines.size(); ++i) {
        EXPECT_FLOAT_EQ(spaced.lines[i].origin.x, plain.lines[i].origin.x) << i;
        EXPECT_FLOAT_EQ(spaced.lines[i].width, plain.lines[i].width) << i;
    }
    EXPECT_FLOAT_EQ(spaced.contentSize.width, plain.contentSize.width);
    // Left-aligned text keeps a leading space as written.
    EXPECT_GT(layoutText(" Hidden", sans()).contentSize.width,
              layoutText("Hidden", sans()).contentSize.width);
}

TEST(TextLayout, EmptyTextIsOneEmptyLine) {
    TextLayout l = layoutText("", sans());
    EXPECT_EQ(l.contentSize.width, 0);
    EXPECT_FLOAT_EQ(l.contentSize.height, l.lineHeight);
    // Even empty text has a line entry, and it takes a full line height, not the reduced height of
    // a blank line between paragraphs.
    EXPECT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.glyphs.empty());
}

TEST(TextLayout, OutlineAddsItsWidthOnEverySide) {
    TextStyle plain = sans();
    Size base = measure("Outlined\ntwice", plain);
    for (float w : {1.0f, 2.5f, 6.0f}) {
        TextStyle st = plain;
        st.outlineWidth = w;
        TextLayout l = layoutText("Outlined\ntwice", st);
        // The outline surrounds the whole block, not each line: these two lines with a width of
        // 2.5 grow by 5 in height, not by 10.
        EXPECT_FLOAT_EQ(l.contentSize.width, base.width + 2 * w) << w;
        EXPECT_FLOAT_EQ(l.contentSize.height, base.height + 2 * w) << w;
        EXPECT_FLOAT_EQ(l.lines[0].origin.x, w) << "glyphs start inside the outline";
    }
}

TEST(TextLayout, BoldIsWiderUnlessTheFaceIsBoldAlready) {
    TextStyle bold = sans();
    bold.bold = true;
    EXPECT_GT(measure("Bold", bold).width, measure("Bold", sans()).width);
    EXPECT_EQ(measure("Bold", bold).height, measure("Bold", sans()).height);

    TextStyle face = sans();
    face.fontFile = kSansBold;
    TextStyle faceBold = face;
    faceBold.bold = true;
    // The sizes must match exactly: asking for bold on a face that is already bold adds no extra
    // width.
    EXPECT_EQ(measure("Bold", faceBold), measure("Bold", face));
}

TEST(TextLayout, NonAsciiAndBrokenBytesMeasureAsCharacters) {
    TextLayout zoe = layoutText("Zo\xC3\xAB", sans());
    // Four bytes make three glyphs, since the last two bytes encode one character.
    ASSERT_EQ(zoe.glyphs.size(), 3u);
    EXPECT_EQ(zoe.glyphs[2].codepoint, 0xEBu);
    EXPECT_NE(zoe.glyphs[2].glyph, 0u) << "the face has a real e-diaeresis";
    EXPECT_GT(zoe.contentSize.width, measure("Zo", sans()).width);

    // Each bad byte is one replacement character, which the face can draw.
    TextLayout broken = layoutText("a\xFF\xC3", sans());
    ASSERT_EQ(broken.glyphs.size(), 3u);
    EXPECT_EQ(broken.glyphs[1].codepoint, kReplacementChar);
    EXPECT_EQ(broken.glyphs[2].codepoint, kReplacementChar);
    // The second string spells U+FFFD out as valid UTF-8 twice, so bad bytes must measure like
    // real replacement characters.
    EXPECT_NEAR(broken.contentSize.width, measure("a\xEF\xBF\xBD\xEF\xBF\xBD", sans()).width, 1e-4);

    // Control characters other than the line break take no room.
    EXPECT_EQ(measure("a\tb\r", sans()), measure("ab", sans()));
}

TEST(TextLayout, BoxWrapsWordsAtSpaces) {
    TextStyle st = sans(30);
    st.box = {260, 400};
    const std::string text = "the four tens are the scoring cards";
    TextLayout l = layoutText(text, st);
    // With both box sides set, the content size is the box itself, however little of it the
    // wrapped lines fill.
    EXPECT_EQ(l.contentSize, st.box);
    ASSERT_GT(l.lines.size(), 1u);

    std::u32string rejoined;
    for (const TextLine& line : l.lines) {
        EXPECT_LE(line.width, st.box.width);
        // This must stop the test for an empty line, because glyphCount - 1 below is unsigned and
        // would wrap around.
        ASSERT_GT(line.glyphCount, 0u);
        EXPECT_NE(l.glyphs[line.firstGlyph].codepoint, U' ') << "no line starts with the gap";
        EXPECT_NE(l.glyphs[line.firstGlyph + line.glyphCount - 1].codepoint, U' ');
        // The space at a break belongs to neither line, so one is put back between lines to
        // recover the original text.
        if (!rejoined.empty()) rejoined += U' ';
        for (std::size_t i = 0; i < line.glyphCount; ++i) {
            rejoined += l.glyphs[line.firstGlyph + i].codepoint;
        }
    }
    EXPECT_EQ(rejoined, decodeUtf8(text)) << "every break is at a space, no word is split";

    // A line is as full as it can be: the next word would not have fitted on it.
    for (std::size_t i = 0; i + 1 < l.lines.size(); ++i) {
        const TextLine& next = l.lines[i + 1];
        std::u32string word;
        // Collects the next line's first word, ending at a space or at the end of that line's
        // glyph range.
        for (std::size_t g = next.firstGlyph;
             g < next.firstGlyph + next.glyphCount && l.glyphs[g].codepoint != U' '; ++g) {
            word += l.glyphs[g].codepoint;
        }
        std::string w;
        for (char32_t c : word) appendUtf8(w, c);
        // Current line, gap and next word together must exceed the 260 box. The 0.01 allows for
        // float rounding in widths measured separately.
        EXPECT_GT(l.lines[i].width + measure(" " + w, sans(30)).width, st.box.width - 0.01f);
    }
}

TEST(TextLayout, WordWiderThanTheBoxBreaksInsideAndAHeightOfZeroFollowsTheText) {
    TextStyle st = sans(30);
    // A zero height leaves that side free while the width stays fixed at 100, so the content
    // height is the line count times lineHeight.
    st.box = {100, 0};
    TextLayout l = layoutText("Unbreakablewordhere", st);
    ASSERT_GT(l.lines.size(), 1u);
    for (const TextLine& line : l.lines) EXPECT_LE(line.width, 100);
    EXPECT_FLOAT_EQ(l.contentSize.width, 100);
    EXPECT_FLOAT_EQ(l.contentSize.height, l.lines.size() * l.lineHeight);
}

TEST(TextLayout, NonsenseStyleValuesDoNotBreakLayout) {
    TextStyle st = sans(-5);
    st.outlineWidth = -3;
    st.box = {-10, std::nanf("")};
    TextLayout l = layoutText("odd", st);
    // A NaN leaking from the box height would fail this too, since NaN never equals 0.
    EXPECT_EQ(l.contentSize, Size(0, 0));
    // The negative outline and the bad box stay in place, so the infinite size is tried together
    // with them.
    st.fontSize = std::numeric_limits<float>::infinity();
    EXPECT_EQ(layoutText("odd", st).contentSize, Size(0, 0));
}

}  // namespace
}  // namespace engine
