// The journal's format: a header written is read back as written; a journal of another format
// version, with a header line missing or unknown, a record of the wrong shape or moments that go
// back in time is refused with a reason, never half read.

#include <gtest/gtest.h>

#include "game/app/journal.h"

namespace {

// The name and the photo path contain spaces, so a reader that cut header values at the first
// space would fail the comparison below.
journal::Header Sample() {
    journal::Header h;
    h.game = 42;
    h.mode = 2;
    h.stake = 1500;
    h.coins = 9100;
    h.screen = 2;
    h.avatar = 7;
    h.name = "Ana Maria";
    h.photo = "/data/photos/me 1.png";
    h.sound = 0;
    h.online = true;
    h.video = false;
    h.reward = false;
    h.enter = 0.25;
    h.random = "1 2 3";
    return h;
}

// Takes both lists by value, so the caller's header stays unchanged; the order is lines first,
// then more.
std::vector<std::string> With(std::vector<std::string> lines, std::vector<std::string> more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

TEST(JournalFormat, HeaderAndRecordsReadBackAsWritten) {
    const auto lines = With(journal::HeaderLines(Sample()),
                            {"0 deal 3", "1750000 down 1024 318.5", "1750000 up 1024 318.5",
                             "2000000 press back", "2500000 online 0", "9000000 end quit"});
    // "deal" carries the leader and 52 cards; this one is short on purpose below.
    auto c = journal::Parse(lines);
    // One record of the wrong shape refuses the whole journal, although other records surround it.
    EXPECT_FALSE(c.ok);
    EXPECT_NE(c.problem.find("wrong length"), std::string::npos) << c.problem;

    std::vector<std::string> good = journal::HeaderLines(Sample());
    good.push_back("1750000 down 1024 318.5");
    good.push_back("2000000 press back");
    good.push_back("9000000 end quit");
    c = journal::Parse(good);
    // Stops here on a refusal, as the checks below would only compare fields of a journal that was
    // not accepted.
    ASSERT_TRUE(c.ok) << c.problem;
    EXPECT_EQ(c.header.game, 42);
    EXPECT_EQ(c.header.mode, 2);
    EXPECT_EQ(c.header.stake, 1500);
    EXPECT_EQ(c.header.name, "Ana Maria");
    EXPECT_EQ(c.header.photo, "/data/photos/me 1.png");
    // 0.25 has an exact binary form, so strict equality holds if the text keeps its digits.
    EXPECT_EQ(c.header.enter, 0.25);
    EXPECT_EQ(c.header.random, "1 2 3");
    // Must be an assertion that stops the test, because records[0] is read next.
    ASSERT_EQ(c.records.size(), 3u);
    EXPECT_TRUE(c.records[0].IsInput());
    // Line() has to give back the text as written, moment and fraction included.
    EXPECT_EQ(c.records[0].Line(), "1750000 down 1024 318.5");
    EXPECT_TRUE(c.Ended());
}

TEST(JournalFormat, RefusesWhatItCannotReplay) {
    const std::vector<std::string> header = journal::HeaderLines(Sample());
    // Drops the lines that begin with the key and a space; the space keeps a longer key with the
    // same beginning from being dropped too.
    auto without = [&](const std::string& key) {
        std::vector<std::string> out;
        for (const auto& l : header)
            if (l.rfind(key + " ", 0) != 0) out.push_back(l);
        return out;
    };
    // The index relies on the order HeaderLines writes: the cases below use 0 for the format line
    // and 2 for the mode line.
    auto replaced = [&](std::size_t i, const std::string& line) {
        auto out = header;
        out[i] = line;
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* reason;
    };
    // Each case is a valid header with one thing spoiled, so only the expected reason can apply.
    // The unknown line goes in second place, between header[0] and the rest, to be met while the
    // header is still being read. "no begin" drops the last header line, and in "time goes back"
    // moment 9 follows moment 10.
    const Case cases[] = {
        {"another format version", replaced(0, "veska-journal 2"), "format 2"},
        {"not a journal", replaced(0, "hello"), "not a game journal"},
        {"header line missing", without("stake"), "no \"stake\""},
        {"unknown header line",
         With({header[0], "levels 2 2 2"}, {header.begin() + 1, header.end()}),
         "unknown header line"},
        {"bad mode", replaced(2, "mode 3"), "bad header line"},
        {"no begin", std::vector<std::string>(header.begin(), header.end() - 1), "no end"},
        {"unknown record", With(header, {"10 jump 1 2"}), "unknown record"},
        {"bad point", With(header, {"10 down x 2"}), "bad point"},
        {"time goes back", With(header, {"10 down 1 2", "9 up 1 2"}), "back in time"},
        {"record after the end", With(header, {"10 end quit", "11 down 1 2"}), "after the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = journal::Parse(c.lines);
        EXPECT_FALSE(read.ok);
        // Matching a part of the message leaves its wording free, yet a refusal for a different
        // reason still fails the case.
        EXPECT_NE(read.problem.find(c.reason), std::string::npos) << read.problem;
    }
}

}  // namespace
