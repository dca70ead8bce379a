// Host strings are UTF-16: texts must survive the trip in both directions, and bad input must
// turn into visible replacement characters rather than vanish or corrupt its neighbours.

#include "engine/bridge/jni/utf16.h"

#include <gtest/gtest.h>

namespace {

using engine::bridge::utf16ToUtf8;
using engine::bridge::utf8ToUtf16;

TEST(Utf16, WellFormedTextRoundTrips) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The zero-byte case gives its length, 3, because a plain literal would stop at the zero. The
    // emoji is U+1F600: less 0x10000 that leaves 0xF600, whose top ten bits 0x3D and low ten bits
    // 0x200 give D83D and DE00. U+FFFD as real input must also come back unchanged.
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
    // The number of replacements is part of the contract: a cut-off but valid start counts once,
    // so E4 B8 gives one, while in E0 80 AF the 80 may not follow E0 and each byte gives its own.
    // A byte that breaks a sequence is read again, which keeps the z.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(u"\xD83Dx"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16ToUtf8(u"x\xDE00"), "x\xEF\xBF\xBD");
    // A high surrogate as the very last unit, with nothing after it to inspect.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");
}

}  // namespace
