// The position reader of the decide tool: the JSON reader's faults and the field checks.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hosts/headless/decide.h"
#include "hosts/headless/json.h"

// Runs the JSON reader and the decide tool on texts in memory and on stored positions, and checks
// both results and error wording. json::Parse turns a text into a value or an error with its line
// and column, headless::ReadPosition into a Position or an error naming the field.
// headless::Decide picks a move from a Position, and headless::RunDecide goes the whole way from a
// path or stream to the printed move and exit code. Errors are matched as substrings, so rewording
// them breaks these tests.
TEST(Json, ReadsValuesAndReportsWhereItBreaks) {
    std::string error;
    const auto doc =
        json::Parse(R"({"a": [1, -2.5e1, 2.5, null], "s": "x\u00e9\ud83d\ude00\n"})", error);
    ASSERT_TRUE(doc) << error;
    // The raw string hands the escapes to the reader untouched. -2.5e1 comes to -25 and so counts
    // as an integer although it is written with a fraction and an exponent.
    EXPECT_EQ((*doc)["a"][1].get<double>(), -25);
    EXPECT_TRUE(json::IsInteger((*doc)["a"][0]));
    EXPECT_TRUE(json::IsInteger((*doc)["a"][1]));
    EXPECT_FALSE(json::IsInteger((*doc)["a"][2]));
    EXPECT_FALSE(json::IsInteger((*doc)["a"][3]));
    EXPECT_EQ((*doc)["s"].get<std::string>(), "x\xc3\xa9\xf0\x9f\x98\x80\n");
    EXPECT_EQ(json::Find(*doc, "b"), nullptr);
    EXPECT_EQ(json::Find((*doc)["a"], "a"), nullptr) << "an array has no members";

    // Each message is a part of the expected error; an empty one marks a text that must parse. A
    // repeated key is reported at the column after its closing quote: in the fourth text the
    // second key ends at column 12, so 13 is given. In the nested text only "y" repeats a key,
    // since the "a" in "x" belongs to another object.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"", "line 1, column 1: syntax error"},
        {"{\"a\": 1,}", "line 1, column 9: syntax error while parsing object key"},
        {"{\"a\": 1 \"b\": 2}", "expected '}'"},
        {"{\"a\": 1, \"a\": 2}", "line 1, column 13: duplicate key \"a\""},
        {"{\"x\": {\"a\": 1}, \"y\": {\"a\": 1, \"a\": 2}}", "column 34: duplicate key \"a\""},
        {"[1, 2", "unexpected end of input; expected ']'"},
        {"\"abc", "missing closing quote"},
        {"01", "expected end of input"},
        {"{\n  \"a\": tru}", "line 2, column"},
        {"\"\\ud800\"", "surrogate"},
        {"\"\xff\"", "ill-formed UTF-8"},
        {"1e999", "line 1, column 6: number overflow"},
        {"2147483648", ""},  // a number, but no int (see IsInteger below)
    };
    for (const auto& b : bad) {
        std::string e;
        const auto v = json::Parse(b.text, e);
        // The empty message needs its own branch, because find would match it in any error.
        // 2147483648 is one more than a 32-bit int holds.
        if (*b.message == 0) {
            ASSERT_TRUE(v) << e;
            EXPECT_FALSE(json::IsInteger(*v));
            continue;
        }
        EXPECT_FALSE(v) << b.text;
        EXPECT_NE(e.find(b.message), std::string::npos) << b.text << " -> " << e;
    }
    std::string deep(10000, '[');
    EXPECT_FALSE(json::Parse(deep, error));
    EXPECT_NE(error.find("line 1, column 66: nesting too deep"), std::string::npos) << error;
    // 64 open arrays are the most the reader takes. The 65th bracket breaks the limit, and the
    // error above gives the column after it, 66.
    EXPECT_TRUE(json::Parse(std::string(64, '[') + std::string(64, ']'), error)) << error;
}

// A repeated key is found however many keys come before it (each key is checked against the
// ones seen so far in its object; checking against every earlier key one by one would take
// seconds here).
TEST(Json, ManyKeysAndARepeatedLastOne) {
    constexpr int kKeys = 80000;
    // The object stays open and ends in a comma, so each check below can finish it with its own
    // last key.
    std::string text = "{";
    for (int i = 0; i < kKeys; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    std::string error;
    const auto doc = json::Parse(text + "\"last\": 0}", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->size(), static_cast<std::size_t>(kKeys + 1));
    EXPECT_EQ((*doc)["k79999"].get<int>(), 79999);

    EXPECT_FALSE(json::Parse(text + "\"k40000\": 1}", error));
    EXPECT_NE(error.find("duplicate key \"k40000\""), std::string::npos) << error;
}

TEST(DecideTool, StandardInputAndUnreadableFiles) {
    std::ifstream file(VESKA_POSITIONS_DIR "/cut_mode_declare.json");
    std::stringstream text;
    text << file.rdbuf();
    std::istringstream in(text.str());
    std::ostringstream out, err;
    EXPECT_EQ(headless::RunDecide("-", in, out, err), 0);
    EXPECT_EQ(out.str(), "{\"action\": \"declare\", \"position\": 7, \"trumpSign\": 1}\n");
    EXPECT_EQ(err.str(), "");

    std::istringstream none("");
    // A directory or a missing file is reported, not read.
    for (const char* path : {"/", "/nonexistent/position.json"}) {
        std::ostringstream out3, err3;
        EXPECT_EQ(headless::RunDecide(path, none, out3, err3), 2) << path;
        EXPECT_EQ(out3.str(), "");
        EXPECT_NE(err3.str().find("cannot read"), std::string::npos) << err3.str();
    }
}

TEST(DecideTool, EveryLevelDecidesALegalMoveInEachPosition) {
    const char* names[] = {"third_place_partner_ace_fuse",
                           "third_place_partner_ace_open",
                           "third_place_ducks",
                           "second_place_void_opens",
                           "cut_mode_declare",
                           "lead_drawn_suit",
                           "hidden_last_card"};
    for (const char* name : names) {
        std::ifstream file(std::string(VESKA_POSITIONS_DIR "/") + name + ".json");
        std::stringstream text;
        text << file.rdbuf();
        for (rules::Level level :
             {rules::Level::Normal, rules::Level::Hard, rules::Level::Expert}) {
            // The position is read anew for each level, so a level starts from the stored state
            // whatever the one before did to p.
            headless::Position p;
            std::string error;
            ASSERT_TRUE(headless::ReadPosition(text.str(), p, error)) << name << ": " << error;
            const rules::ComputerMove move = headless::Decide(p, level);
            GameState after = p.table;
            EXPECT_TRUE(rules::ApplyComputerMove(after, move).applied)
                << name << " at " << rules::LevelName(level);
        }
    }
}

TEST(DecideTool, FieldFaultsNameTheField) {
    const std::string hand13 =
        R"([[1,1,0],[2,1,0],[3,1,0],[4,1,0],[5,1,0],[6,1,0],[7,1,0],[8,1,0],[9,1,0],[10,1,0],[11,1,0],[12,1,0],[13,1,0]])";
    // Builds four hands of thirteen cards, one suit to a seat: seat n gets suit n, but seat 1 gets
    // the suit asked for. With 1 the deck is whole; with 2, seats 1 and 2 hold the same cards.
    const auto hands = [&](int suitOfSeat1) {
        std::string h = "{";
        for (int seat = 1; seat <= 4; ++seat) {
            std::string cards = hand13;
            const int suit = seat == 1 ? suitOfSeat1 : seat;
            // Numbers follow a bracket, so ",1," matches only the suit, and p + 1 is its digit.
            // The search goes on from p + 1 because for suit 1 the text does not change and would
            // match at p forever.
            for (std::size_t p = cards.find(",1,"); p != std::string::npos;
                 p = cards.find(",1,", p + 1))
                cards[p + 1] = static_cast<char>('0' + suit);
            h += (seat > 1 ? "," : "") + std::string("\"") + std::to_string(seat) + "\":" + cards;
        }
        return h + "}";
    };
    const std::string good = R"({"mode": 2, "seat": 2, "turnCount": 1, "hands": )" + hands(1) + "}";
    headless::Position p;
    std::string error;
    // Apart from the last, the bad texts are this one with a single change, so it must read first
    // or their errors would prove nothing.
    ASSERT_TRUE(headless::ReadPosition(good, p, error)) << error;

    // Some faults come from fields that call for others: turnCount 2 means that a card is already
    // down and needs a trick, and mode 1 needs a trump, while mode 2 reads without one. Indexes in
    // the messages count from 0, so "x" is random[1].
    const struct {
        std::string text;
        const char* field;
    } bad[] = {
        {R"({"seat": 2, "turnCount": 1, "hands": )" + hands(1) + "}", "mode: is missing"},
        {R"({"mode": 3, "seat": 2, "turnCount": 1, "hands": )" + hands(1) + "}",
         "mode: must be from 1 to 2"},
        {R"({"mode": 2, "seat": 2, "turnCount": 1.5, "hands": )" + hands(1) + "}",
         "turnCount: must be a whole number"},
        {R"({"mode": 2, "seat": 2, "turnCount": 1, "hands": )" + hands(2) + "}", "is dealt twice"},
        {R"({"mode": 2, "seat": 2, "turnCount": 2, "hands": )" + hands(1) + "}",
         "trick: is missing"},
        {R"({"mode": 1, "seat": 2, "turnCount": 1, "hands": )" + hands(1) + "}",
         "trump: is missing"},
        {R"({"mode": 2, "seat": 2, "turnCount": 1, "random": [1, "x"], "hands": )" + hands(1) + "}",
         "random[1]: must be a whole number"},
        {R"({"mode": 2, "seat": 2, "turnCount": 1, "aceThrown": [true], "hands": )" + hands(1) +
             "}",
         "aceThrown: must have 4 entries"},
        {R"({"mode": 2, "seat": 2, "turnCount": 1, "trump": {"seat": 1, "position": 0, "revealed": true}, "hands": )" +
             hands(1) + "}",
         "trump.revealed"},
        {R"([1, 2])", "position file: must be an object"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(headless::ReadPosition(b.text, p, error)) << b.field;
        EXPECT_NE(error.find(b.field), std::string::npos) << b.field << " -> " << error;
    }
}
