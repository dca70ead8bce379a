// The sealed log: a torn last line is dropped and every line before it kept; damage before the
// last line is reported, never skipped; appending after a reopen starts where the intact part
// ends.

#include "engine/io/sealed_log.h"
#include "engine/io/crc32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/engine_io/temp_dir.h"

namespace {

using engine::readSealedLog;
using engine::SealedLogWriter;

// Binary mode keeps the bytes as they are on disk, so the string's size can be compared with
// intactBytes.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A changed character, a missing last character and a line that was never sealed must all be
// refused.
TEST(SealedLog, SealRoundTripsAndRejectsAnyChange) {
    const std::string sealed = engine::sealLine("1250000 down 1024 318.5");
    std::string text;
    ASSERT_TRUE(engine::unsealLine(sealed, text));
    EXPECT_EQ(text, "1250000 down 1024 318.5");
    std::string flipped = sealed;
    flipped[3] = '9';
    EXPECT_FALSE(engine::unsealLine(flipped, text));
    EXPECT_FALSE(engine::unsealLine(sealed.substr(0, sealed.size() - 1), text));
    EXPECT_FALSE(engine::unsealLine("no seal here", text));
    EXPECT_EQ(engine::crc32("123456789"), 0xCBF43926u);  // the polynomial's check value
}

TEST(SealedLog, WritesReadsAndResumesAfterATornTail) {
    testing_support::TempDir dir;
    const std::string path = dir.file("game.journal");
    {
        // The writer's scope closes before the file is read back, because the snapshot below needs
        // its three lines on disk.
        SealedLogWriter w;
        ASSERT_TRUE(w.create(path));
        for (const char* line : {"veska-journal 1", "mode 1", "0 down 10 20"})
            ASSERT_TRUE(w.append(line));
    }
    // A crash in the middle of the fourth line.
    const std::string whole = slurp(path);
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // Seven bytes of the sealed line and no newline: the fourth line was begun but never
        // completed.
        out << engine::sealLine("75000 up 10 20").substr(0, 7);
    }
    auto read = readSealedLog(path);
    ASSERT_TRUE(read.exists);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"veska-journal 1", "mode 1", "0 down 10 20"}));
    EXPECT_TRUE(read.tornTail);
    EXPECT_EQ(read.damagedLine, 0u);
    // The intact length covers the three complete lines with their newlines and leaves out the
    // seven torn bytes, so it equals the size before the simulated crash.
    EXPECT_EQ(read.intactBytes, whole.size());

    SealedLogWriter again;
    // Passing the intact length makes the new line start where the torn one did. Appended at the
    // old end of the file, it would run on from the seven leftover bytes and fail its seal.
    ASSERT_TRUE(again.reopen(path, read.intactBytes));
    ASSERT_TRUE(again.append("75000 up 10 20"));
    // This writer is still in scope, so it is closed explicitly before the file is read again.
    again.close();
    read = readSealedLog(path);
    EXPECT_FALSE(read.tornTail);
    ASSERT_EQ(read.lines.size(), 4u);
    EXPECT_EQ(read.lines[3], "75000 up 10 20");
}

TEST(SealedLog, DamageBeforeTheLastLineIsReported) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        // Counts from 1, with 0 for no damage. A bad last line is a torn tail and leaves this at
        // 0; the same bad line with another after it is damage.
        std::size_t damagedLine;
        bool torn;
        // Reading stops at the first bad line: in "flipped middle line" the third line is intact,
        // yet only one line is returned.
        std::size_t lines;
    };
    // sealLine() returns no newline, so the hand-built files add it.
    const std::string a = engine::sealLine("first") + "\n";
    const std::string b = engine::sealLine("second") + "\n";
    std::string flipped = b;
    flipped[1] = 'X';
    const Case cases[] = {
        {"intact", a + b, 0, false, 2},
        {"empty file", "", 0, false, 0},
        {"flipped middle line", a + flipped + a, 2, false, 1},
        {"flipped last line", a + flipped, 0, true, 1},
        {"unsealed middle line", a + "plain\n" + b, 2, false, 1},
        {"zeros after the last line", a + std::string(8, '\0'), 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, as write() truncates what was there.
        auto read = readSealedLog(dir.write("log", c.content));
        EXPECT_EQ(read.damagedLine, c.damagedLine);
        EXPECT_EQ(read.tornTail, c.torn);
        EXPECT_EQ(read.lines.size(), c.lines);
    }
    EXPECT_FALSE(readSealedLog(dir.file("missing")).exists);
}

}  // namespace
