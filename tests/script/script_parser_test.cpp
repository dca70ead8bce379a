// The one script parser of the driver and the window: what each line means, and that every bad
// number or word is refused with the line named instead of reaching a cast.
#include "hosts/script/script_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace script {
namespace {

// A refused line is reported with its error and yields an empty Command, so the checks that follow
// can still run instead of reading a missing value.
Command parsed(const std::string& line, Dialect dialect = Dialect::Driver) {
    std::string error;
    auto c = ParseLine(line, dialect, error);
    EXPECT_TRUE(c.has_value()) << line << ": " << error;
    return c.value_or(Command{});
}

TEST(ScriptParser, ReadsEachCommandsArguments) {
    Command c = parsed("frame 2340 1080");
    EXPECT_EQ(c.word, Word::Frame);
    EXPECT_EQ(c.x, 2340);
    EXPECT_EQ(c.y, 1080);

    // The largest 64-bit value must come back exactly. A double has 53 bits of precision and would
    // round it, so the seed cannot be read through one; the next number up is refused in the test
    // below.
    c = parsed("seed 18446744073709551615");
    EXPECT_EQ(c.seed, std::numeric_limits<std::uint64_t>::max());

    c = parsed("today 2024-02-29");
    EXPECT_EQ(c.today.year, 2024);
    EXPECT_EQ(c.today.month, 2);
    EXPECT_EQ(c.today.day, 29);

    c = parsed("wait 1.5  # a comment");
    EXPECT_EQ(c.word, Word::Wait);
    EXPECT_DOUBLE_EQ(c.x, 1.5);

    // The command is two words long. Coordinates may be negative and may use an exponent, so 4e2
    // reads as 400.
    c = parsed("touch up -3 4e2");
    EXPECT_EQ(c.word, Word::TouchUp);
    EXPECT_EQ(c.x, -3);
    EXPECT_EQ(c.y, 400);

    // A path runs to the end of the line: blanks around it are dropped, while the one inside "/a
    // folder" belongs to it.
    c = parsed("store  /a folder/store.dat ");
    EXPECT_EQ(c.text, "/a folder/store.dat");

    // The setting's name goes into text and the value into a variant. std::get throws if another
    // type is held, so each of these lines checks the chosen type along with the value.
    c = parsed("set COINS int -2147483648");
    EXPECT_EQ(c.text, "COINS");
    EXPECT_EQ(std::get<int>(c.value), std::numeric_limits<int>::min());
    c = parsed("set NAME text  Åsa  Lind ");
    EXPECT_EQ(std::get<std::string>(c.value), "Åsa  Lind");
    c = parsed("set VOLUME double 0.75");
    EXPECT_EQ(std::get<double>(c.value), 0.75);
    c = parsed("set MUSIC bool false");
    EXPECT_FALSE(std::get<bool>(c.value));

    c = parsed("type  Åsa  Lind ", Dialect::Window);
    EXPECT_EQ(c.word, Word::Type);
    EXPECT_EQ(c.text, "Åsa  Lind");
    c = parsed("press f2", Dialect::Window);
    EXPECT_EQ(c.text, "f2");
    // The keys of keyboard play, in both dialects.
    struct Key {
        const char* word;
        engine::KeyCode key;
    } keys[] = {{"escape", engine::KeyCode::Back}, {"enter", engine::KeyCode::Enter},
                {"left", engine::KeyCode::Left},   {"down", engine::KeyCode::Down},
                {"0", engine::KeyCode::Digit0},    {"7", engine::KeyCode::Digit7}};
    // The word stays as text in the command and PressedKey turns it into a key code, so both steps
    // are checked here. "escape" maps to the Back key.
    for (const Key& k : keys) {
        c = parsed(std::string("press ") + k.word);
        EXPECT_EQ(c.word, Word::Press) << k.word;
        EXPECT_EQ(script::PressedKey(c.text), k.key) << k.word;
    }
    EXPECT_EQ(engine::DigitOf(script::PressedKey("7")), 7);
    // -1 marks a key that is not a digit, since 0 is already the answer for the digit key 0.
    EXPECT_EQ(engine::DigitOf(engine::KeyCode::Enter), -1);

    std::string error;
    // A line without a command also returns nothing, and only the empty error tells it from a
    // refused one. A caller has to look at both.
    EXPECT_FALSE(ParseLine("   # only a comment", Dialect::Driver, error));
    EXPECT_EQ(error, "");
}

TEST(ScriptParser, RefusesBadLinesWithTheReason) {
    struct Case {
        const char* line;
        Dialect dialect;
        const char* message;  // part of the error
    };
    // Limits are tried just past the edge: 18446744073709551616 is one above the largest seed,
    // 2147483648 one above the largest int. Commands of the other dialect are refused with a
    // message that names where they belong.
    const Case cases[] = {
        // Numbers that would be undefined behaviour or never end if cast as they stand.
        {"seed -1", Dialect::Driver, "bad seed \"-1\""},
        {"seed 1e30", Dialect::Driver, "bad seed \"1e30\""},
        {"seed 18446744073709551616", Dialect::Driver, "bad seed"},
        {"seed 7.5", Dialect::Driver, "bad seed"},
        {"set K int 1e10", Dialect::Driver, "not an int: \"1e10\""},
        {"set K int 2147483648", Dialect::Driver, "not an int"},
        {"set K int nan", Dialect::Driver, "not an int"},
        {"set K int 1.5", Dialect::Driver, "not an int"},
        {"set K double nan", Dialect::Driver, "bad double \"nan\""},
        {"set K double inf", Dialect::Driver, "bad double"},
        {"set K double -inf", Dialect::Driver, "bad double"},
        {"set K double 1e400", Dialect::Driver, "bad double"},
        {"wait inf", Dialect::Driver, "bad duration \"inf\""},
        {"wait nan", Dialect::Window, "bad duration"},
        {"wait -1", Dialect::Window, "bad duration"},
        {"wait 1e9", Dialect::Driver, "bad duration"},
        {"wait soon", Dialect::Driver, "bad duration \"soon\""},
        {"tap nan 3", Dialect::Driver, "bad x \"nan\""},
        {"tap 3 1e30", Dialect::Driver, "bad y"},
        {"click 1e12 0", Dialect::Window, "bad x"},
        {"touch move 1 inf", Dialect::Window, "bad y"},
        {"frame 0 100", Dialect::Driver, "bad width"},
        {"frame 100 inf", Dialect::Driver, "bad height"},
        {"frame 1e9 100", Dialect::Driver, "bad width"},
        {"today 2026-13-01", Dialect::Driver, "bad date"},
        {"today 2026-02-29", Dialect::Driver, "bad date"},
        {"today 99999999999-01-01", Dialect::Driver, "bad date"},
        {"today 2026-1", Dialect::Driver, "bad date"},
        {"today 2026--1-01", Dialect::Driver, "bad date"},
        // Words and shapes.
        {"fly away", Dialect::Driver, "unknown command \"fly\""},
        {"click 1 2", Dialect::Driver, "window's script"},
        {"dump", Dialect::Window, "headless driver"},
        {"mode 3", Dialect::Driver, "mode must be 1 or 2"},
        {"wait", Dialect::Window, "usage: wait SECONDS"},
        {"tap 1", Dialect::Window, "usage: tap X Y"},
        {"touch sideways 1 2", Dialect::Window, "usage: touch"},
        {"online maybe", Dialect::Window, "expected true or false"},
        {"photo", Dialect::Window, "usage: photo PATH"},
        {"press space", Dialect::Window, "usage: press"},
        {"press 10", Dialect::Driver, "usage: press"},
        {"type", Dialect::Window, "usage: type TEXT"},
        {"back now", Dialect::Driver, "usage: back"},
        {"set K", Dialect::Driver, "usage: set"},
        {"set K colour red", Dialect::Driver, "TYPE must be"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLine(c.line, c.dialect, error)) << c.line;
        // Only a fragment is searched for, so the rest of the wording is free to change; the full
        // error is printed when the fragment is missing.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(ScriptParser, ReaderNamesTheLineAndStopsThere) {
    std::istringstream in("seed 3\n\n# nothing\nwait 1\nwait inf\nquit\n");
    Reader reader(in, "play.veska", Dialect::Driver);
    Command c;
    std::string error;
    ASSERT_TRUE(reader.next(c, error));
    EXPECT_EQ(c.line, 1);
    ASSERT_TRUE(reader.next(c, error));
    EXPECT_EQ(c.word, Word::Wait);
    EXPECT_EQ(c.line, 4);
    EXPECT_FALSE(reader.next(c, error));
    // rfind with position 0 matches only at the start, so the error has to begin with the script's
    // name and line number.
    EXPECT_EQ(error.rfind("play.veska:5: bad duration \"inf\"", 0), 0u) << error;

    std::istringstream done("quit\n");
    Reader end(done, "x", Dialect::Window);
    ASSERT_TRUE(end.next(c, error));
    // After quit has been handed over, next() returns false with an empty error, while a bad line
    // returns false with a text. The error string is the one the first reader filled, so it must
    // also have been cleared.
    EXPECT_FALSE(end.next(c, error));
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace script
