// The position reader of the decide tool: the JSON reader's faults and the field checks.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hosts/headless/decide.h"
#include "hosts/headless/json.h"

TEST(Json, ReadsValuesAndReportsWhereItBreaks) {
    std::string error;
    const auto doc =
        json::Parse(R"({"a": [1, -2.5e1, 2.5, null], "s": "x\u00e9\ud83d\ude00\n"})", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->find("a")->array[1].number, -25);
    EXPECT_TRUE(doc->find("a")->array[1].isInteger());
    EXPECT_FALSE(doc->find("a")->array[2].isInteger());
    EXPECT_EQ(doc->find("s")->string, "x\xc3\xa9\xf0\x9f\x98\x80\n");

    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"", "line 1, column 1: unexpected end of the file"},
        {"{\"a\": 1,}", "expected a key"},
        {"{\"a\": 1 \"b\": 2}", "expected ',' or '}'"},
        {"{\"a\": 1, \"a\": 2}", "duplicate key \"a\""},
        {"[1, 2", "unexpected end of the file in an array"},
        {"\"abc", "unterminated string"},
        {"01", "unexpected text after the end"},
        {"{\n  \"a\": tru}", "line 2, column 8"},
        {"\"\\ud800\"", "unpaired surrogate"},
        {"1e999", "number out of range"},
    };
    for (const auto& b : bad) {
        std::string e;
        EXPECT_FALSE(json::Parse(b.text, e)) << b.text;
        EXPECT_NE(e.find(b.message), std::string::npos) << b.text << " -> " << e;
    }
    std::string deep(10000, '[');
    EXPECT_FALSE(json::Parse(deep, error));
    EXPECT_NE(error.find("nesting too deep"), std::string::npos);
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

TEST(DecideTool, FieldFaultsNameTheField) {
    const std::string hand13 =
        R"([[1,1,0],[2,1,0],[3,1,0],[4,1,0],[5,1,0],[6,1,0],[7,1,0],[8,1,0],[9,1,0],[10,1,0],[11,1,0],[12,1,0],[13,1,0]])";
    const auto hands = [&](int suitOfSeat1) {
        std::string h = "{";
        for (int seat = 1; seat <= 4; ++seat) {
            std::string cards = hand13;
            const int suit = seat == 1 ? suitOfSeat1 : seat;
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
    ASSERT_TRUE(headless::ReadPosition(good, p, error)) << error;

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
