/*
 * Runs text layout and drawing against a font cache and checks both the results and the lines the
 * cache logs. The fixture gives a test its own cache and collects that cache's log in a vector, so
 * a test can count the complaints as well as read them. The tests go from fonts that cannot be
 * used, through the two ways of redirecting a font name (a fallback font and a resolver), to what
 * the cache remembers: failures until it is cleared, and finished layouts. Because the cache
 * remembers, the order of calls inside a test matters: a repeated layout may be answered from what
 * an earlier one left behind.
 */
#include "engine/text/font_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/text/text_layout.h"
#include "engine/text/text_raster.h"
#include "text_test_support.h"

namespace engine {
namespace {

using test::kSans;

// A private cache whose log lines the test can read.
struct CacheWithLog : ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so no failure, fallback, resolver or
    // kept layout carries over from one test to the next.
    FontCache cache;
    std::vector<std::string> log;
    void SetUp() override {
        cache.setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    // Only the font file differs between two calls with the same text, so their sizes can be
    // compared directly.
    TextLayout layout(std::string_view text, const std::string& font) {
        TextStyle st = test::sans(32);
        st.fontFile = font;
        return layoutText(text, st, cache);
    }
};

// Binary mode keeps the bytes exactly as given. The unnamed stream closes at the end of its
// statement, so the file is complete before its path is returned; an existing file of that name is
// overwritten.
std::string writeTempFile(const std::string& name, const std::string& bytes) {
    auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST_F(CacheWithLog, UnusableFontsAreReportedOnceAndStillMeasured) {
    const std::string missing = "/nonexistent/fonts/Missing.ttf";
    const std::string notFont = writeTempFile("engine_text_not_a_font.ttf", "just some text\n");
    struct Case {
        std::string file;
        const char* reason;
    } cases[] = {{missing, "file not found"}, {notFont, "not a font file"}, {"", "no font file"}};

    for (const auto& c : cases) {
        // Emptied for each font so that the count below belongs to this font alone. The cache
        // itself is not cleared between cases.
        log.clear();
        TextStyle st = test::sans(32);
        st.fontFile = c.file;
        TextLayout one = layoutText("ab", st, cache);
        TextLayout two = layoutText("abcd", st, cache);
        TextBitmap pic = rasterizeText(two, st, 1, cache);

        // Two layouts and one drawing have all met the bad font by now, yet they share a single
        // line.
        ASSERT_EQ(log.size(), 1u) << c.file;
        // The name is looked for inside its quotes, so the case without a name still has something
        // to find: an empty pair of quotes.
        EXPECT_NE(log[0].find("\"" + c.file + "\""), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(c.reason), std::string::npos) << log[0];
        EXPECT_FALSE(two.fontLoaded);
        // Fixed advances: twice the characters, twice the width; one line of some height.
        EXPECT_GT(one.contentSize.width, 0);
        EXPECT_FLOAT_EQ(two.contentSize.width, 2 * one.contentSize.width);
        EXPECT_GT(two.contentSize.height, 0);
        EXPECT_FALSE(test::ink(pic, 1).any);
    }
    EXPECT_FALSE(cache.hasFont(missing));
    EXPECT_TRUE(cache.hasFont(kSans));
}

TEST_F(CacheWithLog, DamagedFontFilesAreMeasuredAndDrawnWithoutHarm) {
    std::ifstream in(kSans, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the cuts below meaningful: with more than 100000 bytes, 5000 is a real cut, a third is
    // over 33000, and subtracting 1000 cannot wrap around.
    ASSERT_GT(whole.size(), 100000u);
    // The cuts run from a 12-byte stub to a file lacking only its last 1000 bytes. Whether a given
    // cut still opens is left to the font code; the checks accept both outcomes.
    for (std::size_t keep : {std::size_t{12}, std::size_t{400}, std::size_t{5000}, whole.size() / 3,
                             whole.size() - 1000}) {
        const std::string path = writeTempFile("engine_text_cut_" + std::to_string(keep) + ".ttf",
                                               whole.substr(0, keep));
        // Each length has its own file name, so a failure remembered for one cut cannot silence
        // the report for the next.
        log.clear();
        TextStyle st = test::sans(32);
        st.fontFile = path;
        st.outlineWidth = 2;
        st.underline = true;
        TextLayout l = layoutText("Damaged \xC3\xAB", st, cache);
        TextBitmap b = rasterizeText(l, st, 1.5f, cache);
        EXPECT_GT(l.contentSize.height, 0) << keep;
        // Four bytes per pixel: a 10 by 5 picture holds 200. The cast comes first so the whole
        // product is computed in size_t.
        EXPECT_EQ(b.rgba.size(), static_cast<std::size_t>(b.width) * b.height * 4) << keep;
        // Either the font opened, or one line says it did not.
        EXPECT_EQ(log.size(), l.fontLoaded ? 0u : 1u) << keep;
        std::filesystem::remove(path);
    }
}

TEST_F(CacheWithLog, FallbackFontTakesOverAMissingOne) {
    cache.setFallbackFont(kSans);
    TextLayout viaFallback = layout("Fallback", "/nonexistent/Gone.ttf");
    TextLayout direct = layout("Fallback", kSans);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Gone.ttf"), std::string::npos);
    EXPECT_NE(log[0].find(kSans), std::string::npos) << "names the font used instead";
    // The flag tells whether some font served the text, not whether the requested one did.
    EXPECT_TRUE(viaFallback.fontLoaded);
    EXPECT_EQ(viaFallback.contentSize, direct.contentSize);
}

TEST_F(CacheWithLog, FallbackFontFillsInCharactersTheFontLacks) {
    // The extra-light cut has no card suits; the regular one does.
    const std::string light = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";
    // One character in three UTF-8 bytes, so the four bytes of "a" plus the spade must give two
    // glyphs.
    const std::string spade = "\xE2\x99\xA0";
    TextStyle st = test::sans(40);
    st.fontFile = light;
    TextLayout without = layoutText("a" + spade, st, cache);
    ASSERT_EQ(without.glyphs.size(), 2u);
    EXPECT_EQ(without.glyphs[1].glyph, 0u) << "the missing-glyph box";

    // The same text and style were just laid out without a fallback, so the checks below also need
    // that earlier layout not to be served again.
    cache.setFallbackFont(kSans);
    TextLayout with = layoutText("a" + spade, st, cache);
    ASSERT_EQ(with.glyphs.size(), 2u);
    EXPECT_FALSE(with.glyphs[0].fromFallback);
    EXPECT_TRUE(with.glyphs[1].fromFallback);
    EXPECT_NE(with.glyphs[1].glyph, 0u);
    TextLayout regular = layoutText(spade, test::sans(40), cache);
    EXPECT_FLOAT_EQ(with.glyphs[1].advance, regular.glyphs[0].advance);

    // Drawn from the fallback face: the same ink as the regular font's spade.
    TextLayout lone = layoutText(spade, st, cache);
    EXPECT_EQ(test::ink(rasterizeText(lone, st, 1, cache)).pixels,
              test::ink(rasterizeText(regular, test::sans(40), 1, cache)).pixels);
    // Filling in single characters is not a font failure, so nothing is logged, not even for the
    // box drawn before the fallback was set.
    EXPECT_TRUE(log.empty());
}

TEST_F(CacheWithLog, ResolverTurnsNamesIntoFiles) {
    cache.setResolver([](const std::string& name) {
        return "/usr/share/fonts/truetype/dejavu/" + name + ".ttf";
    });
    TextLayout byName = layout("Resolved", "DejaVuSans");
    // An empty function takes the resolver out. kSans is already a path, and the resolver would
    // have added the folder and ".ttf" to it again.
    cache.setResolver({});
    TextLayout byPath = layout("Resolved", kSans);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(byName.fontLoaded);
    EXPECT_EQ(byName.contentSize, byPath.contentSize);

    // The log names both what the game asked for and where it looked.
    cache.setResolver([](const std::string& name) { return "/nowhere/" + name; });
    layout("x", "Title.ttf");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"Title.ttf\""), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("/nowhere/Title.ttf"), std::string::npos) << log[0];
}

TEST_F(CacheWithLog, ClearForgetsFailuresSoAFontThatAppearsLaterLoads) {
    // The process id keeps test runs going on at the same time from creating and deleting each
    // other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("engine_text_late_font-" + std::to_string(::getpid()) + ".ttf"))
            .string();
    std::filesystem::remove(path);
    EXPECT_FALSE(layout("late", path).fontLoaded);
    std::filesystem::copy_file(kSans, path, std::filesystem::copy_options::overwrite_existing);
    // The file exists by now, so only the remembered failure can make this layout miss it.
    EXPECT_FALSE(layout("late", path).fontLoaded) << "a failure is remembered";
    cache.clear();
    EXPECT_TRUE(layout("late", path).fontLoaded);
    std::filesystem::remove(path);
}

// Screens built again lay out the same texts again, and the cache keeps what it made. A kept
// layout must only answer the very same text and style: one changed field that layout reads
// lays it out anew, exactly as a cache that never saw the text would.
TEST_F(CacheWithLog, KeptLayoutsAnswerOnlyTheSameTextAndStyle) {
    // The empty line gives the blank-line setting something to act on, and lines of unequal length
    // make alignment visible.
    const std::string text = "Two words\n\nand a few more";
    struct Case {
        const char* name;
        void (*change)(TextStyle&);
    };
    // The first case changes nothing and so covers a plain repeat. A box is replaced as a whole:
    // "box height" also drops the width of 600 set in the loop, while "bottom of a box" retains
    // it.
    const Case cases[] = {
        {"same style", [](TextStyle&) {}},
        {"font size", [](TextStyle& s) { s.fontSize = 20; }},
        {"font file", [](TextStyle& s) { s.fontFile = test::kSansBold; }},
        {"bold", [](TextStyle& s) { s.bold = true; }},
        {"outline", [](TextStyle& s) { s.outlineWidth = 3; }},
        {"box width", [](TextStyle& s) { s.box = {120, 0}; }},
        {"box height", [](TextStyle& s) { s.box = {0, 400}; }},
        {"centred", [](TextStyle& s) { s.hAlign = TextHAlign::Center; }},
        {"bottom of a box", [](TextStyle& s) {
             s.box = {600, 400};
             s.vAlign = TextVAlign::Bottom;
         }},
        {"blank line", [](TextStyle& s) { s.blankLine = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = test::sans(32);
        style.box = {600, 0};  // wide enough that only alignment moves the short lines
        // The result is dropped on purpose: the call only plants a layout under the unchanged
        // style, which a changed style must then not receive.
        layoutText(text, style, cache);  // kept
        c.change(style);
        TextLayout kept = layoutText(text, style, cache);
        TextLayout again = layoutText(text, style, cache);
        // This cache has never seen the text, so its layout is the reference for both answers
        // above.
        FontCache fresh;
        TextLayout expected = layoutText(text, style, fresh);
        for (const TextLayout* got : {&kept, &again}) {
            EXPECT_EQ(got->contentSize, expected.contentSize);
            // Stops the test on a mismatch, because the loop below indexes both lists by the
            // expected count.
            ASSERT_EQ(got->glyphs.size(), expected.glyphs.size());
            for (std::size_t i = 0; i < expected.glyphs.size(); ++i) {
                EXPECT_EQ(got->glyphs[i].glyph, expected.glyphs[i].glyph) << i;
                // Compared exactly, with no tolerance: a kept layout has to equal a newly made
                // one, not just come close.
                EXPECT_EQ(got->glyphs[i].origin.x, expected.glyphs[i].origin.x) << i;
                EXPECT_EQ(got->glyphs[i].origin.y, expected.glyphs[i].origin.y) << i;
            }
            EXPECT_EQ(got->lines.size(), expected.lines.size());
            EXPECT_EQ(got->boldStrength, expected.boldStrength);
        }
    }
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine
