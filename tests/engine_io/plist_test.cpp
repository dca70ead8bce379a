/*
 * Exercises the property-list reader at three levels: parsePlist on text in memory,
 * readPlistDictionary on fixture files, and the conversions of the Value tree they produce.
 * Well-formed input is compared value by value, and rejected input by its message, which carries a
 * line number, together with a null value or an empty map. The last parser tests cut and corrupt a
 * good file, so they check that parsing ends in a proper result more than what it contains. Tests
 * stand alone, except that one borrows the shared FileUtils search paths and puts them back.
 */
#include "engine/io/plist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/io/file_utils.h"
#include "tests/engine_io/temp_dir.h"

namespace {

using engine::parsePlist;
using engine::readPlistDictionary;
using engine::Value;
using engine::ValueArray;
using engine::ValueMap;

// Comes from a preprocessor macro and must name a folder without needing a trailing slash, since
// fixture() adds one. It also serves as a search path below.
const std::string kFixtures = PLIST_FIXTURE_DIR;

std::string fixture(const std::string& name) {
    return kFixtures + "/" + name;
}

std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

TEST(PlistFixtures, ReadsWhatAnotherWriterWrote) {
    // Starts non-empty so that the check after the call proves success clears an old message
    // instead of leaving it alone.
    std::string error = "stale";
    ValueMap m = readPlistDictionary(fixture("good.plist"), &error);
    EXPECT_EQ(error, "");
    Value root(m);

    EXPECT_EQ(root["name"].asString(), "Zoë");
    EXPECT_EQ(root["名前"].asString(), "カード 🃏 and ♠♦");
    EXPECT_EQ(root["escapes"].asString(), "a & b < c > d \"quoted\" 'single'");
    EXPECT_EQ(root["multiline"].asString(), "first line\nsecond\tline\n");
    EXPECT_TRUE(root["empty"].isString());
    EXPECT_EQ(root["empty"].asString(), "");

    // 2^40 + 7 is 1099511627783, too large for 32 bits, so the same entry tests exact 64-bit
    // reading here and clamping to 2147483647 through asInt() below.
    EXPECT_EQ(root["big"].asInt64(), (std::int64_t{1} << 40) + 7);
    EXPECT_EQ(root["most"].asInt64(), INT64_MAX);
    EXPECT_EQ(root["least"].asInt64(), INT64_MIN);
    EXPECT_EQ(root["small"].asInt(), -12);
    EXPECT_EQ(root["big"].asInt(), INT32_MAX);  // clamped, not wrapped
    EXPECT_TRUE(root["zero"].isInt());

    EXPECT_DOUBLE_EQ(root["pi"].asDouble(), 3.25);
    EXPECT_DOUBLE_EQ(root["tiny"].asDouble(), -0.5e-300);
    EXPECT_DOUBLE_EQ(root["huge"].asDouble(), 1.5e300);
    EXPECT_EQ(root["yes"], Value(true));
    EXPECT_EQ(root["no"], Value(false));
    // Dates and binary data have no type of their own in Value: both come back as strings, the
    // data still in its encoded form but with line breaks removed.
    EXPECT_EQ(root["when"].asString(), "2026-03-14T15:09:26Z");
    EXPECT_EQ(root["blob"].asString().substr(0, 8), "AAECIGNh");
    EXPECT_EQ(root["blob"].asString().find('\n'), std::string::npos);

    const Value& nested = root["nested"];
    ASSERT_TRUE(nested.isMap());
    const ValueArray& cards = nested["cards"].asArray();
    // ASSERT leaves the test on a mismatch, which keeps the indexing below from reaching past the
    // end of a shorter array.
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(cards[0], Value(1));
    EXPECT_EQ(cards[1], Value("two"));
    EXPECT_EQ(cards[2], Value(3.5));
    EXPECT_EQ(cards[3], Value(false));
    EXPECT_EQ(cards[4]["deep"], Value(ValueArray{Value("x"), Value(ValueArray{})}));
    EXPECT_EQ(nested["none"], Value(ValueMap{}));
    EXPECT_EQ(nested["list"], Value(ValueArray{}));
    // The count catches entries that were added or lost without any lookup above noticing.
    EXPECT_EQ(m.size(), 18u);
}

TEST(PlistFixtures, BrokenFilesGiveAClearErrorAndAnEmptyMap) {
    struct Case {
        std::string file;
        // Fragments that must each occur somewhere in the message; the full wording is compared
        // only in the in-memory tests.
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"truncated.plist", {"line ", "unexpected end of file"}},
        {"mismatched.plist", {"line 14", "expected </string> but found </integer>"}},
        {"bad_integer.plist", {"line 55", "bad integer \"-12x\""}},
        {"too_big_integer.plist", {"line 6", "bad integer"}},
        {"binary.plist", {"line 1"}},
        {"root_array.plist", {"the root is an array, not a dictionary"}},
        {"no_such_file.plist", {"file not found"}},
    };
    for (const auto& c : cases) {
        std::string error;
        ValueMap m = readPlistDictionary(fixture(c.file), &error);
        EXPECT_TRUE(m.empty()) << c.file;
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // must open with the path as it was passed, then a colon and a space.
        EXPECT_EQ(error.rfind(fixture(c.file) + ": ", 0), 0u) << error;  // names the file
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;         // on one line
        for (const auto& word : c.mentions) {
            EXPECT_NE(error.find(word), std::string::npos) << c.file << ": " << error;
        }
    }
    // The caller may not care why.
    EXPECT_TRUE(readPlistDictionary(fixture("truncated.plist"), nullptr).empty());
}

TEST(PlistFixtures, FindsNamesThroughTheSearchPaths) {
    auto& files = engine::FileUtils::shared();
    // FileUtils::shared() outlives this test, so its paths are saved and restored to keep the
    // fixture folder from affecting name lookups in later tests. The checks in between are EXPECT,
    // not ASSERT, so a failed one still reaches the restore.
    auto saved = files.searchPaths();
    files.setSearchPaths({kFixtures});
    std::string error;
    EXPECT_EQ(Value(readPlistDictionary("good.plist", &error))["name"].asString(), "Zoë");
    EXPECT_EQ(error, "");
    files.setSearchPaths(saved);
}

TEST(Plist, ReadsTheXmlThatHandWrittenFilesUse) {
    // One document gathers the less common forms: a byte order mark, a DOCTYPE whose internal
    // subset contains its own '>', comments between entries and inside text, CDATA, and an empty
    // element written both ways. Numbers may have blanks around them, a hex prefix or a plus sign,
    // so " 0x1F " reads as 31. The references &#233; and &#xE9; are decimal and hex for the same
    // é.
    const std::string xml =
        "\xEF\xBB\xBF<?xml version='1.0'?>\n"
        "<!DOCTYPE plist [ <!ENTITY ignored \"x\"> ]>\n"
        "<!-- made by hand -->\n"
        "<plist version=\"1.0\"><dict>\n"
        "  <key>a&amp;b</key><string>&lt;&#233;&#xE9;&#x1F0A1;&gt; &quot;&apos;</string>\n"
        "  <!-- a comment between entries -->\n"
        "  <key>cdata</key><string><![CDATA[<not a tag> & raw]]></string>\n"
        "  <key>split</key><string>one<!-- inside -->two</string>\n"
        "  <key>hex</key><integer> 0x1F </integer>\n"
        "  <key>plus</key><real>+2.5</real>\n"
        "  <key>inf</key><real>-inf</real>\n"
        "  <key>t</key><true></true>\n"
        "  <key>empty</key><string/>\n"
        "  <key>dup</key><integer>1</integer><key>dup</key><integer>2</integer>\n"
        "</dict></plist>";
    auto r = parsePlist(xml);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value["a&b"].asString(), "<éé🂡> \"'");
    EXPECT_EQ(r.value["cdata"].asString(), "<not a tag> & raw");
    // A comment inside a string vanishes without splitting it, so the text on both sides joins up
    // with no gap.
    EXPECT_EQ(r.value["split"].asString(), "onetwo");
    EXPECT_EQ(r.value["hex"].asInt(), 31);
    EXPECT_EQ(r.value["plus"].asDouble(), 2.5);
    EXPECT_TRUE(std::isinf(r.value["inf"].asDouble()));
    EXPECT_EQ(r.value["t"], Value(true));
    EXPECT_EQ(r.value["empty"], Value(""));
    EXPECT_EQ(r.value["dup"].asInt(), 2);  // the later entry wins

    // The plist wrapper is optional, and a wrapper with nothing in it is accepted as a null value.
    EXPECT_EQ(parsePlist("<array><integer>4</integer></array>").value, Value(ValueArray{4}));
    EXPECT_TRUE(parsePlist("<plist version=\"1.0\"></plist>").value.isNull());
}

TEST(Plist, MalformedInputNamesTheProblemAndItsLine) {
    struct Case {
        std::string xml, expected;
    };
    const Case cases[] = {
        {"", "line 1: empty document"},
        {"   \n  ", "line 2: empty document"},
        {wrap("<dict>\n<key>a</key>\n</dict>"), "line 5: key \"a\" has no value"},
        {wrap("<dict>\n<string>a</string>\n</dict>"),
         "line 4: expected <key> in a dictionary but found <string>"},
        {wrap("<array>\n<string>a</array>"), "line 4: expected </string> but found </array>"},
        {wrap("<dict>\n</array>"), "line 4: expected </dict> but found </array>"},
        {wrap("<string>a &nbsp; b</string>"), "line 3: unknown entity &nbsp;"},
        {wrap("<string>a & b</string>"), "line 3: '&' that starts no entity (write &amp;)"},
        {wrap("<string>&#xD800;</string>"), "line 3: bad character reference &#xD800;"},
        {wrap("<string>&#0;</string>"), "line 3: bad character reference &#0;"},
        {wrap("<integer>1.5</integer>"),
         "line 3: bad integer \"1.5\" (a whole number within 64 bits)"},
        {wrap("<integer></integer>"), "line 3: bad integer \"\" (a whole number within 64 bits)"},
        {wrap("<integer>9223372036854775808</integer>"),
         "line 3: bad integer \"9223372036854775808\" (a whole number within 64 bits)"},
        {wrap("<real>one</real>"), "line 3: bad real \"one\""},
        {wrap("<true>yes</true>"), "line 3: <true> holds text"},
        {wrap("<float>1</float>"), "line 3: unknown element <float>"},
        {wrap("<dict>\nstray text\n</dict>"),
         "line 4: unexpected text \"stray text\" between elements"},
        {wrap("<!-- never closed"), "line 3: unterminated comment"},
        {wrap("<string><![CDATA[open</string>"), "line 3: unterminated CDATA section"},
        {wrap("<string>a</string>") + "<string>b</string>",
         "line 5: unexpected content after the end of the list"},
        {wrap("<string>text"), "line 4: expected </string> but found </plist>"},
        {"<plist><dict><key>k</key><string>v",
         "line 1: unexpected end of file inside <string> opened on line 1"},
        {"<plist><dict>", "line 1: unexpected end of file, expected </dict>"},
        {"<plist><dict><key>k", "line 1: unexpected end of file inside <key> opened on line 1"},
        {"<plist", "line 1: unterminated tag <plist"},
        {"<plist version=1.0>", "line 1: malformed attribute in <plist>"},
        {"<>", "line 1: malformed tag"},
        {"<string>caf\xE9</string>", "line 1: text is not valid UTF-8"},
        {"\n\n<string>\xF0\x9F\x83</string>", "line 3: text is not valid UTF-8"},
        {"bplist00\x01", "line 1: unexpected text \"bplist00\x01\" between elements"},
    };
    for (const auto& c : cases) {
        auto r = parsePlist(c.xml);
        EXPECT_FALSE(r.ok()) << c.xml;
        EXPECT_EQ(r.error, c.expected) << c.xml;
        // A failed parse hands back no partial tree, even when elements before the error were read
        // successfully.
        EXPECT_TRUE(r.value.isNull()) << c.xml;
    }
}

TEST(Plist, DeepNestingIsAnErrorNotAStackOverflow) {
    std::string xml;
    // The arrays are never closed, so the depth limit has to stop the parser on the way down,
    // before it could complain about the end of the file.
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    auto r = parsePlist(xml);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("nested too deeply"), std::string::npos) << r.error;

    std::string fine;
    // The limit must still leave room for real nesting: 200 levels, properly closed, have to
    // parse.
    for (int i = 0; i < 200; ++i) fine += "<array>";
    for (int i = 0; i < 200; ++i) fine += "</array>";
    EXPECT_TRUE(parsePlist(fine).ok());
}

TEST(Plist, EveryPrefixOfAGoodFileIsHandled) {
    // A file cut anywhere (a full disk, a killed download) must give an error, never a crash.
    auto text = engine::readFileBytes(fixture("good.plist"), engine::kMaxPlistFileBytes);
    ASSERT_TRUE(text);
    std::string xml(text->begin(), text->end());
    // Stops before the full length, so each input lacks at least one byte. The view passes each
    // prefix without copying it.
    for (std::size_t n = 0; n < xml.size(); ++n) {
        auto r = parsePlist(std::string_view(xml).substr(0, n));
        if (r.ok()) {
            // Only a cut in the trailing whitespace after </plist> may still be whole.
            EXPECT_GE(n, xml.rfind("</plist>") + 8) << n;
        }
    }
}

TEST(Plist, RandomDamageNeverCrashes) {
    auto text = engine::readFileBytes(fixture("good.plist"), engine::kMaxPlistFileBytes);
    ASSERT_TRUE(text);
    const std::string original(text->begin(), text->end());
    const char alphabet[] = "<>/&;#x\"' \n!-[]?abcdikeystrngtruefalse0123456789\xC3\xA9\xF0";
    // A fixed seed gives the same sequence of damage on every run, so a failing round can be
    // reproduced.
    std::mt19937 rng(11);
    for (int round = 0; round < 1000; ++round) {
        std::string xml = original;
        // Each round makes one to three replacements in a fresh copy, so damage does not build up
        // from round to round. The length never changes.
        for (int f = 0, n = 1 + static_cast<int>(rng() % 3); f < n; ++f) {
            // The alphabet favours markup characters, digits and pieces of UTF-8 sequences, which
            // are likelier to upset a parser than arbitrary bytes. Subtracting 1 leaves out the
            // literal's terminating NUL.
            xml[rng() % xml.size()] = alphabet[rng() % (sizeof alphabet - 1)];
        }
        auto r = parsePlist(xml);
        // Damage can land in plain text and leave a valid document, so success is allowed; only a
        // failure has its message and null value checked.
        if (!r.ok()) {
            EXPECT_EQ(r.error.rfind("line ", 0), 0u) << r.error;
            EXPECT_TRUE(r.value.isNull());
        }
    }
}

TEST(PlistValue, ConvertsSensibly) {
    struct Case {
        Value v;
        std::string text;
        // Fractions are cut toward zero, so 2.75 gives 2 and -2.75 gives -2, and values out of
        // range clamp, so 1e300 gives INT64_MAX. Text is read as a number where it is one ("3.9"
        // gives 3) and otherwise counts as 0.
        std::int64_t i;
        double d;
        // For text this does not simply follow the number: "YES" and "true" convert to 0 yet are
        // true, while "0", "no" and "card" are false.
        bool b;
    };
    const Case cases[] = {
        {Value(12), "12", 12, 12.0, true},
        {Value(std::int64_t{-5'000'000'000}), "-5000000000", -5'000'000'000, -5e9, true},
        {Value(0), "0", 0, 0.0, false},
        {Value(2.75), "2.75", 2, 2.75, true},
        {Value(-2.75), "-2.75", -2, -2.75, true},
        {Value(0.1), "0.1", 0, 0.1, true},
        {Value(true), "true", 1, 1.0, true},
        {Value(false), "false", 0, 0.0, false},
        {Value("42"), "42", 42, 42.0, true},
        {Value(" 7 "), " 7 ", 7, 7.0, true},
        {Value("3.9"), "3.9", 3, 3.9, true},
        {Value("YES"), "YES", 0, 0.0, true},
        {Value("true"), "true", 0, 0.0, true},
        {Value("0"), "0", 0, 0.0, false},
        {Value("no"), "no", 0, 0.0, false},
        {Value("card"), "card", 0, 0.0, false},
        {Value(), "", 0, 0.0, false},
        {Value(ValueArray{1}), "", 0, 0.0, false},
        {Value(1e300), "1e+300", INT64_MAX, 1e300, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.asString(), c.text) << c.text;
        EXPECT_EQ(c.v.asInt64(), c.i) << c.text;
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d) << c.text;
        EXPECT_EQ(c.v.asBool(), c.b) << c.text;
    }
    // Using a string as a container yields empty results instead of failing, and looking up a key
    // does not create it: has() is still false after the [] access.
    Value s("x");
    EXPECT_TRUE(s.asArray().empty());
    EXPECT_TRUE(s.asMap().empty());
    EXPECT_TRUE(s["key"].isNull());
    EXPECT_FALSE(s.has("key"));
}

}  // namespace
