// The engine's one UTF-8 codec: decoding with one replacement per bad subpart, encoding, the
// validity check the readers use, and the host strings' UTF-16 in both directions.
#include "engine/io/utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// A truncated sequence counts as one bad subpart as far as its bytes were a valid beginning: E2 82
// before 'z' gives one replacement. Bytes that could never start a valid sequence together are
// replaced one by one: after F4 the next byte may be at most 8F, so F4 90 80 80 gives four.
TEST(Utf8, DecodesWellFormedAndReplacesEachBadSubpart) {
    const char32_t R = kReplacementChar;
    const DecodeCase cases[] = {
        {"ascii", "Zo", U"Zo"},
        {"two bytes", "Zo\xC3\xAB", U"Zo\u00EB"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x82\xA1", U"\U0001F0A1"},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', R, U'b'}},
        {"invalid lead byte",
         "a\xFF"
         "b",
         {U'a', R, U'b'}},
        {"overlong two bytes", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"truncated in the middle", "a\xE2\x82z", {U'a', R, U'z'}},
        {"truncated at the end", "ok\xF0\x9F\x82", {U'o', U'k', R}},
        {"lone lead at the end", "\xC3", {R}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
        // The length is in code points and counts each replacement, so it must agree with the
        // decoder on damaged input too.
        EXPECT_EQ(utf8Length(c.bytes), c.expected.size()) << c.name;
    }
}

TEST(Utf8, EncodingRoundTripsAndRejectsNonCharacters) {
    std::string s;
    // One code point for each encoded length, from one byte to four.
    for (char32_t cp : {U'A', char32_t{0xEB}, char32_t{0x20AC}, char32_t{0x1F0A1}}) {
        appendUtf8(s, cp);
    }
    EXPECT_EQ(decodeUtf8(s), (std::u32string{U'A', 0xEB, 0x20AC, 0x1F0A1}));

    std::string bad;
    // A surrogate and the first value past U+10FFFF. Exactly two replacements must come back: had
    // D800 been written as raw bytes ED A0 80, decoding would give three.
    appendUtf8(bad, 0xD800);
    appendUtf8(bad, 0x110000);
    EXPECT_EQ(decodeUtf8(bad), (std::u32string{kReplacementChar, kReplacementChar}));
}

TEST(Utf8, FindsTheFirstBadByteAndRepairsLikeTheDecoder) {
    struct Case {
        const char* name;
        std::string bytes;
        // Byte offset where the bad sequence starts, not where it breaks off: "ok" followed by a
        // truncated sequence gives 2. npos means the text is valid.
        std::size_t firstBad;
        std::string repaired;
    };
    const std::size_t none = std::string_view::npos;
    const Case cases[] = {
        {"empty", "", none, ""},
        {"well formed", "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80", none,
         "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"},
        {"NUL is a character", std::string("a\0b", 3), none, std::string("a\0b", 3)},
        {"stray continuation", "ab\x80", 2, "ab\xEF\xBF\xBD"},
        {"overlong", "x\xE0\x80\xAF", 1, "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80z", 0, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"truncated", "ok\xF0\x9F\x82", 2, "ok\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstInvalidUtf8(c.bytes), c.firstBad) << c.name;
        EXPECT_EQ(toValidUtf8(c.bytes), c.repaired) << c.name;
        // Repairing first must not change what the decoder sees, so both functions have to split
        // bad input in the same way.
        EXPECT_EQ(decodeUtf8(toValidUtf8(c.bytes)), decodeUtf8(c.bytes)) << c.name;
    }
}

TEST(Utf16, WellFormedTextRoundTrips) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // Code points above U+FFFF take two UTF-16 units: U+1F600 less 0x10000 is 0xF600, whose upper
    // ten bits 0x3D give D83D and lower ten bits 0x200 give DE00. Text with a NUL inside is built
    // with an explicit length, since a plain literal would end there.
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"Grüße", u"Grüße"},
        {"东京", u"东京"},
        {"😀", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},  // U+10FFFF, the last code point
        {"\xEF\xBF\xBD", u"\xFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf16, IllFormedUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\xFFFDz"},
        {"invalid lead", "\xFF\xFE", u"\xFFFD\xFFFD"},
        {"truncated at end", "ok\xE4\xB8", u"ok\xFFFD"},
        {"truncated before ASCII", "\xF0\x9F\x98z", u"\xFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"lead followed by lead", "\xC3\xC3\xA9", u"\xFFFD\xE9"},
    };
    // Only this direction is tested, because replacement loses the original bytes and the way back
    // cannot restore them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
}

// Covers a high surrogate before an ordinary character, which must itself survive, a low one with
// no high before it, and a high one at the very end, where no next unit exists to pair with. EF BF
// BD is U+FFFD in UTF-8.
TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(u"\xD83Dx"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16ToUtf8(u"x\xDE00"), "x\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine
