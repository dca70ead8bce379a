/*
 * Checks UTF-8 decoding, counting and encoding against each other: malformed input must turn into
 * a predictable number of replacement characters, and utf8Length must agree with what decodeUtf8
 * returns.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8, DecodesWellFormedAndReplacesEachBadSubpart) {
    const char32_t R = kReplacementChar;
    // A cut-off but valid prefix becomes one replacement, so E2 82 before z gives one, while E0 80
    // AF gives three because 80 cannot follow E0. Some literals are split because b would
    // otherwise be read as another hex digit of the escape.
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
        EXPECT_EQ(utf8Length(c.bytes), c.expected.size()) << c.name;
    }
}

TEST(Utf8, EncodingRoundTripsAndRejectsNonCharacters) {
    std::string s;
    // One code point for each encoded length, from one to four bytes.
    for (char32_t cp : {U'A', char32_t{0xEB}, char32_t{0x20AC}, char32_t{0x1F0A1}}) {
        appendUtf8(s, cp);
    }
    EXPECT_EQ(decodeUtf8(s), (std::u32string{U'A', 0xEB, 0x20AC, 0x1F0A1}));

    std::string bad;
    // Encoding D800 as it stands would decode to three replacements, so getting one per call shows
    // the swap happens while appending.
    appendUtf8(bad, 0xD800);
    appendUtf8(bad, 0x110000);
    EXPECT_EQ(decodeUtf8(bad), (std::u32string{kReplacementChar, kReplacementChar}));
}

}  // namespace
}  // namespace engine
