#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include "tests/engine_io/temp_dir.h"

namespace {

using engine::SettingsStore;
using engine::SettingValue;
using testing_support::TempDir;
namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Runs `body` and answers what it printed on stderr.
std::string stderrOf(const std::function<void()>& body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

TEST(SettingsStore, MissingKeysAnswerTheFallback) {
    SettingsStore s;
    EXPECT_FALSE(s.getBool("k"));
    EXPECT_EQ(s.getInt("k"), 0);
    EXPECT_EQ(s.getDouble("k"), 0.0);
    EXPECT_EQ(s.getString("k"), "");
    EXPECT_TRUE(s.getBool("k", true));
    EXPECT_EQ(s.getInt("k", 7), 7);
    EXPECT_EQ(s.getString("k", "x"), "x");
    EXPECT_FALSE(s.flush());  // no file: nothing was saved
}

TEST(SettingsStore, EveryValueSurvivesAFlushAndAReopen) {
    TempDir dir;
    const std::map<std::string, SettingValue> values = {
        {"sound", true},
        {"music", false},
        {"coins", 250},
        {"least", std::numeric_limits<int>::min()},
        {"most", std::numeric_limits<int>::max()},
        {"volume", 0.1},
        {"tiny", 5e-324},
        {"huge", -1.7976931348623157e308},
        {"negative zero", -0.0},
        {"name", std::string("Zoë \"the ace\" \\ 名前 🃏")},
        {"lines", std::string("first\nsecond\r\nthird\ttab\x01\x1f\x7f end")},
        {"empty", std::string()},
        {"", std::string("an empty key")},
        {"key with \"quotes\"\nand a newline", 3},
        {"raw bytes", std::string("\xff\xfe not UTF-8")},
    };
    {
        SettingsStore s(dir.file("store"));
        for (const auto& [k, v] : values) {
            std::visit(
                [&, key = k](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, bool>) s.setBool(key, x);
                    if constexpr (std::is_same_v<T, int>) s.setInt(key, x);
                    if constexpr (std::is_same_v<T, double>) s.setDouble(key, x);
                    if constexpr (std::is_same_v<T, std::string>) s.setString(key, x);
                },
                v);
        }
        EXPECT_TRUE(s.dirty());
        ASSERT_TRUE(s.flush());
        EXPECT_FALSE(s.dirty());
    }
    SettingsStore back(dir.file("store"));
    EXPECT_EQ(back.lastProblem(), "");
    EXPECT_EQ(back.entries(), values);
    EXPECT_TRUE(std::signbit(back.getDouble("negative zero")));
    EXPECT_EQ(back.keys().size(), values.size());
    EXPECT_EQ(back.keys().front(), "");  // sorted
}

TEST(SettingsStore, ValuesOfAnotherTypeConvertSensibly) {
    SettingsStore s;
    s.setInt("int", 3);
    s.setDouble("real", 2.75);
    s.setBool("yes", true);
    s.setString("number", " 42 ");
    s.setString("word", "hello");
    s.setString("true", "true");
    s.setDouble("big", 1e20);
    EXPECT_EQ(s.getDouble("int"), 3.0);
    EXPECT_EQ(s.getString("int"), "3");
    EXPECT_TRUE(s.getBool("int"));
    EXPECT_EQ(s.getInt("real"), 2);
    EXPECT_EQ(s.getString("real"), "2.75");
    EXPECT_EQ(s.getInt("yes"), 1);
    EXPECT_EQ(s.getString("yes"), "true");
    EXPECT_EQ(s.getInt("number"), 42);
    EXPECT_EQ(s.getDouble("number"), 42.0);
    EXPECT_EQ(s.getInt("word", -1), -1);  // not a number: the fallback
    EXPECT_FALSE(s.getBool("word"));
    EXPECT_TRUE(s.getBool("true"));
    EXPECT_EQ(s.getInt("big"), std::numeric_limits<int>::max());
    EXPECT_STREQ(engine::settingTypeName(s.entries().at("word")), "text");
}

TEST(SettingsStore, FlushWritesOnlyWhenSomethingChangedAndKeepsTheLastGoodFile) {
    TempDir dir;
    const std::string path = dir.file("store");
    SettingsStore s(path);
    s.setInt("coins", 1);
    ASSERT_TRUE(s.flush());
    EXPECT_FALSE(fs::exists(path + ".bak"));  // nothing earlier to keep
    std::string first = slurp(path);

    s.setInt("coins", 1);  // the same value: nothing to do
    EXPECT_FALSE(s.dirty());
    s.setInt("coins", 2);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(slurp(path + ".bak"), first);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    s.remove("coins");
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.flush());
    SettingsStore back(path);
    EXPECT_FALSE(back.has("coins"));
}

// Flushes inside a batch (nested ones too) write nothing until the outermost closes, which
// writes everything once; a batch in which nothing asked for a flush writes nothing.
TEST(SettingsStore, FlushesInsideABatchWriteOnceWhenItCloses) {
    TempDir dir;
    const std::string path = dir.file("store");
    SettingsStore s(path);
    int writes = 0;
    s.setWrittenListener([&] { ++writes; });
    s.setInt("coins", 1);
    ASSERT_TRUE(s.flush());
    const std::string before = slurp(path);
    {
        SettingsStore::Batch batch(s);
        s.setInt("coins", 2);
        EXPECT_TRUE(s.flush());
        {
            SettingsStore::Batch inner(s);
            s.setString("name", "Ada");
            EXPECT_TRUE(s.flush());
        }
        s.setBool("tutorial", true);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(slurp(path), before);
        EXPECT_EQ(writes, 1);
    }
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(s.dirty());
    SettingsStore back(path);
    EXPECT_EQ(back.getInt("coins"), 2);
    EXPECT_EQ(back.getString("name"), "Ada");
    EXPECT_TRUE(back.getBool("tutorial"));
    EXPECT_EQ(slurp(path + ".bak"), before);  // the last good file kept, as by any flush

    SettingsStore::Batch unasked(s);
    s.setInt("coins", 3);
    unasked.close();
    unasked.close();  // once
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(SettingsStore(path).getInt("coins"), 2);
}

// A store that was saved twice: the file holds the second state, the backup the first.
struct TwoSaves {
    TempDir dir;
    std::string path = dir.file("settings.dat");
    TwoSaves() {
        SettingsStore s(path);
        s.setString("name", "Zoë");
        s.setInt("coins", 100);
        s.setBool("tutorialDone", true);
        s.flush();
        s.setInt("coins", 150);
        s.flush();
    }
};

TEST(SettingsStore, DamagedStoreIsReportedKeptAsideAndTheBackupLoaded) {
    const std::string good = [] {
        TwoSaves t;
        return slurp(t.path);
    }();
    auto changeOneValue = [](std::string s) {
        auto at = s.find("150");
        s[at] = '9';
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"garbage", std::string("\x13\x37\0\xffnot a store at all", 22), "not a settings file"},
        {"empty", "", "the file is empty"},
        {"truncated", good.substr(0, good.size() / 2), "cut short"},
        {"end line cut", good.substr(0, good.size() - 3), "cut short"},
        {"changed by hand", changeOneValue(good), "checksum mismatch"},
        {"newer version", "settings-store 7\nend 0 00000000\n", "newer version of the game"},
    };
    for (const auto& c : cases) {
        TwoSaves t;
        spit(t.path, c.bytes);
        SettingsStore s;
        std::string err = stderrOf([&] { EXPECT_TRUE(s.open(t.path)) << c.what; });

        // One clear line, naming the file, the reason and where it was put.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(t.path + " is damaged"), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(t.path + ".corrupt-1"), std::string::npos) << err;
        EXPECT_EQ(err, s.lastProblem() + "\n");

        // The damaged bytes are kept as they were; the previous good state is loaded.
        EXPECT_EQ(slurp(t.path + ".corrupt-1"), c.bytes) << c.what;
        EXPECT_EQ(s.getString("name"), "Zoë") << c.what;
        EXPECT_EQ(s.getInt("coins"), 100) << c.what;
        EXPECT_TRUE(s.getBool("tutorialDone")) << c.what;

        // Playing on saves normally and never touches the kept file; a second damage is
        // kept under the next free name.
        s.setInt("coins", 120);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(slurp(t.path + ".corrupt-1"), c.bytes);
        spit(t.path, "again");
        stderrOf([&] { s.open(t.path); });
        EXPECT_EQ(slurp(t.path + ".corrupt-1"), c.bytes);
        EXPECT_EQ(slurp(t.path + ".corrupt-2"), "again");
        EXPECT_EQ(s.getInt("coins"), 100);  // the backup still holds the last good file
    }
}

// Neither copy intact: what can still be read of them is loaded (the entries before a cut), so
// a torn save does not cost the player everything; the files stay kept aside as they were.
TEST(SettingsStore, BothCopiesDamagedKeepsWhatCanStillBeRead) {
    const std::string good = [] {
        TwoSaves t;
        return slurp(t.path);
    }();
    const std::string older = [] {
        TwoSaves t;
        return slurp(t.path + ".bak");
    }();
    auto cutIn = [](const std::string& text, const char* where) {
        return text.substr(0, text.find(where) + 3);
    };
    using Opened = SettingsStore::Opened;
    using Values = std::map<std::string, SettingValue>;
    struct Case {
        const char* what;
        std::string main, backup;  // "-": no such file
        Opened opened;
        Values values;
        const char* said;
    };
    const Case cases[] = {
        {"cut in the second entry, backup torn", cutIn(good, "text \"name"), "also torn",
         Opened::Recovered, {{"coins", 150}}, "recovered 1 entries of"},
        {"cut in the end line, no backup", good.substr(0, good.size() - 4), "-", Opened::Recovered,
         {{"coins", 150}, {"name", std::string("Zoë")}, {"tutorialDone", true}},
         "there is no backup; recovered 3 entries"},
        {"store torn, backup cut", "torn", cutIn(older, "text \"name"), Opened::Recovered,
         {{"coins", 100}}, ".bak"},
        {"both torn", "torn", "also torn", Opened::Lost, {}, "nothing could be recovered"},
        {"a newer format is not guessed at", "settings-store 7\nint \"coins\" 5\n", "-",
         Opened::Lost, {}, "nothing could be recovered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoSaves t;
        spit(t.path, c.main);
        if (c.backup == "-") {
            fs::remove(t.path + ".bak");
        } else {
            spit(t.path + ".bak", c.backup);
        }
        SettingsStore s;
        std::string err = stderrOf([&] { EXPECT_FALSE(s.open(t.path)); });
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_EQ(s.lastOpen(), c.opened);
        EXPECT_EQ(s.entries(), c.values);
        EXPECT_EQ(slurp(t.path + ".corrupt-1"), c.main);
        if (c.backup != "-") {
            EXPECT_EQ(slurp(t.path + ".bak.corrupt-1"), c.backup);
        }
        // Playing on writes a whole store again.
        s.setInt("coins", 5);
        EXPECT_TRUE(s.flush());
        SettingsStore reopened;
        stderrOf([&] { reopened.open(t.path); });
        EXPECT_EQ(reopened.lastOpen(), Opened::Intact);
        EXPECT_EQ(reopened.getInt("coins"), 5);
        EXPECT_EQ(reopened.entries().size(), std::max<std::size_t>(c.values.size(), 1));
    }
}

// Something other than a readable file in the store's place is damage like any other, found at
// once: a pipe must not block the start, a huge file is not read into memory.
TEST(SettingsStore, NonFilesAndHugeFilesInPlaceOfTheStoreLoadTheBackup) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
        {"huge", [](const std::string& p) { fs::resize_file(p, engine::kMaxStoreFileBytes + 1); },
         "more than the 16 MiB allowed"},
    };
    for (const auto& c : cases) {
        TwoSaves t;
        fs::remove(t.path);
        if (std::string(c.what) == "huge") spit(t.path, "");
        c.make(t.path);
        SettingsStore s;
        std::string err = stderrOf([&] { EXPECT_TRUE(s.open(t.path)) << c.what; });
        EXPECT_NE(err.find(c.why), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(s.getInt("coins"), 100) << c.what;
        EXPECT_TRUE(fs::exists(t.path + ".corrupt-1")) << c.what;
        s.setInt("coins", 101);
        EXPECT_TRUE(s.flush()) << c.what;
        EXPECT_EQ(SettingsStore(t.path).getInt("coins"), 101) << c.what;
    }
}

TEST(SettingsStore, MissingStoreWithABackupLoadsTheBackup) {
    TwoSaves t;
    fs::remove(t.path);
    SettingsStore s;
    std::string err = stderrOf([&] { EXPECT_TRUE(s.open(t.path)); });
    EXPECT_NE(err.find("is missing; loaded the backup"), std::string::npos) << err;
    EXPECT_EQ(s.getInt("coins"), 100);
    EXPECT_EQ(s.lastOpen(), SettingsStore::Opened::FromBackup);
}

TEST(SettingsStore, DamagedBackupBesideAGoodStoreIsKeptAside) {
    TwoSaves t;
    spit(t.path + ".bak", "junk");
    SettingsStore s;
    std::string err = stderrOf([&] { EXPECT_TRUE(s.open(t.path)); });
    EXPECT_EQ(s.getInt("coins"), 150);
    EXPECT_NE(err.find("backup"), std::string::npos) << err;
    EXPECT_EQ(slurp(t.path + ".bak.corrupt-1"), "junk");
    s.setInt("coins", 151);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(SettingsStore(t.path + ".bak").getInt("coins"), 150);
}

TEST(SettingsStore, FreshFileIsAnEmptyStoreWithoutComplaint) {
    TempDir dir;
    SettingsStore s;
    std::string err = stderrOf([&] { EXPECT_TRUE(s.open(dir.file("new"))); });
    EXPECT_EQ(err, "");
    EXPECT_TRUE(s.entries().empty());
}

TEST(SettingsStore, UnwritableFolderFailsTheFlushWithOneLine) {
    TempDir dir;
    SettingsStore s(dir.file("no/such/folder/store"));
    s.setInt("coins", 1);
    bool ok = true;
    std::string err = stderrOf([&] { ok = s.flush(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot save"), std::string::npos) << err;
    EXPECT_TRUE(s.dirty());  // still unsaved, nothing forgotten
}

// A save in the background keeps its place among the saves: the next flush writes after it
// (the backup is what it wrote), a store ended while it runs has it on disk, and a failure is
// said when the store next flushes, leaving the store dirty.
TEST(SettingsStore, BackgroundSaveIsOnDiskBeforeTheNextSaveAndAtTheEnd) {
    TempDir dir;
    const std::string path = dir.file("store");
    int writes = 0;  // outlives the store, whose end may still hear a write
    {
        SettingsStore s(path);
        s.setWrittenListener([&] { ++writes; });
        s.setInt("coins", 1);
        s.flushInBackground();
        s.setInt("coins", 2);
        EXPECT_TRUE(s.dirty());  // the change after it is not being saved
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(writes, 2);
        EXPECT_EQ(SettingsStore(path + ".bak").getInt("coins"), 1);
        EXPECT_EQ(SettingsStore(path).getInt("coins"), 2);

        SettingsStore::Batch batch(s);
        s.setInt("coins", 3);
        s.flush();
        batch.closeInBackground();
    }
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(SettingsStore(path).getInt("coins"), 3);

    SettingsStore unwritable(dir.file("no/such/folder/store"));
    unwritable.setInt("coins", 1);
    std::string err = stderrOf([&] { unwritable.flushInBackground(); });
    EXPECT_EQ(err, "");
    err = stderrOf([&] { EXPECT_FALSE(unwritable.flush()); });
    // Said for the background save, then for this one, which tried again.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("cannot save"), std::string::npos) << err;
    EXPECT_TRUE(unwritable.dirty());
}

// What follows a background save (a game's journal filed after its outcome) finds the save on
// disk, and waiting for the save waits for it too; with nothing to write it runs at once.
TEST(SettingsStore, WhatFollowsABackgroundSaveFindsItOnDisk) {
    TempDir dir;
    const std::string path = dir.file("store");
    SettingsStore s(path);
    s.setInt("coins", 1);
    int onDisk = -1;
    bool done = false;
    s.flushInBackground([&] {
        onDisk = SettingsStore(path).getInt("coins");
        done = true;
    });
    s.waitForSave();
    EXPECT_TRUE(done);
    EXPECT_EQ(onDisk, 1);

    bool ranAtOnce = false;
    s.flushInBackground([&] { ranAtOnce = true; });  // the file holds it already
    EXPECT_TRUE(ranAtOnce);
}

TEST(SettingsFormat, DecodingNamesTheProblem) {
    std::map<std::string, SettingValue> v = {{"a", 1}};
    std::string good = engine::encodeSettings(v);
    std::map<std::string, SettingValue> out;
    std::string error;
    ASSERT_TRUE(engine::decodeSettings(good, out, &error)) << error;
    EXPECT_EQ(out, v);
    EXPECT_EQ(good.rfind("settings-store 1\n", 0), 0u);

    struct Case {
        std::string text, why;
    };
    const Case cases[] = {
        {good + "x", "cut short"},
        {good + "int \"b\" 2\n", "cut short"},
        {"settings-store x\n", "not a settings file"},
        {"settings-store 0\nend 0 00000000\n", "unknown format 0"},
        {"settings-store 1\nend 0 zz\n", "damaged end line"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(engine::decodeSettings(c.text, out, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << ": " << error;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(engine::jsonQuoted("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
}

TEST(SettingsStore, SharedIsOneStoreThatHostsPointAtAFile) {
    TempDir dir;
    auto& s = SettingsStore::shared();
    EXPECT_EQ(&s, &SettingsStore::shared());
    ASSERT_TRUE(s.open(dir.file("shared")));
    s.setBool("sound", true);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.path(), dir.file("shared"));
    EXPECT_TRUE(SettingsStore(dir.file("shared")).getBool("sound"));
    s.open("");  // back to memory only
    s.clear();
}

}  // namespace
