// The headless driver from outside: scripts in, JSON lines out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/folder_lock.h"
#include "engine/storage/settings_store.h"
#include "hosts/headless/json.h"

namespace {

// Outcome of one driver process. exitCode stays -1 unless the process exited by itself, so death
// by a signal can't pass for exit code 0 or 2. lines holds just the output lines that parsed, in
// print order, which is why tests pick a query's answer by its index.
struct DriverRun {
    int exitCode = -1;
    std::vector<json::Value> lines;
    std::string err;
};

DriverRun drive(const std::string& script) {
    // Together with the process id, the counter gives each call its own script and .err file, so
    // calls in one process and test processes running side by side don't overwrite each other's.
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path();
    auto scriptPath =
        dir / ("veska-driver-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the driver opens it.
    std::ofstream(scriptPath) << script;
    std::string errPath = scriptPath.string() + ".err";
    // popen hands back stdout alone, so stderr goes to a file that is read once the process has
    // ended. The quotes keep a temp path with spaces in one piece.
    std::string cmd =
        std::string(VESKA_DRIVER) + " '" + scriptPath.string() + "' 2>'" + errPath + "'";
    DriverRun run;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[65536];
    // Reads until end of file before pclose, so a driver with more output than the pipe holds
    // isn't left blocked or cut off.
    for (std::size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
    int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::string error;
        auto v = json::Parse(line, error);
        // EXPECT rather than ASSERT, because gtest's fatal checks can't be used in a function that
        // returns a value. A bad line fails the test but leaves the later lines to be parsed.
        EXPECT_TRUE(v.has_value()) << "not one JSON object per line: " << error << "\n" << line;
        if (v) run.lines.push_back(*v);
    }
    std::ifstream e(errPath);
    run.err.assign(std::istreambuf_iterator<char>(e), {});
    std::filesystem::remove(scriptPath);
    std::filesystem::remove(errPath);
    return run;
}

// Looks up a member and yields one shared null value when the key is absent, so lookups can be
// nested without a check at each level. Otherwise the result refers into v, which must outlive it.
const json::Value& at(const json::Value& v, const char* key) {
    static json::Value null;
    const json::Value* f = json::Find(v, key);
    return f ? *f : null;
}

TEST(Driver, QueriesPrintOneObjectEach) {
    DriverRun r =
        drive("seed 3\nstart\nwait 0.5\ndump\nsettings\nglobals\ncalls\nsounds\nquit\ndump\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Five queries come before quit: dump, settings, globals, calls, sounds, at indexes 0 to 4.
    // The dump after quit would make a sixth line.
    ASSERT_EQ(r.lines.size(), 5u) << "nothing after quit";
    const json::Value& dump = r.lines[0];
    EXPECT_FALSE(at(dump, "scene").get<std::string>().empty());
    EXPECT_EQ(at(dump, "stack").size(), 1u);
    const auto& nodes = at(dump, "nodes");
    ASSERT_FALSE(nodes.empty());
    for (const char* field : {"type", "file", "text", "x", "y", "box", "sx", "sy", "rot", "opacity",
                              "visible", "shown", "tag", "z", "id", "parent"})
        EXPECT_TRUE(nodes[1].contains(field)) << field;
    EXPECT_EQ(at(at(r.lines[1], "TOTALCOINS"), "value").get<double>(), 2000);
    EXPECT_EQ(at(at(r.lines[1], "BETAMOUNT"), "type").get<std::string>(), "double");
    EXPECT_EQ(at(at(r.lines[1], "PLAYERNAME"), "type").get<std::string>(), "text");
    EXPECT_EQ(at(r.lines[2], "MODENO").get<double>(), 1);
    bool sawConnectivity = false;
    // The record may hold other calls as well, so the whole list is searched and one match on both
    // method and signature is enough.
    for (const auto& c : at(r.lines[3], "calls"))
        sawConnectivity |= at(c, "method").get<std::string>() == "isConnectedToInternet" &&
                           at(c, "signature").get<std::string>() == "()Z";
    EXPECT_TRUE(sawConnectivity);
}

// veska-driver's own command line: its usage on --help, one clear line for a bad one.
TEST(Driver, CommandLineAnswersHelpAndNamesWhatIsWrong) {
    // The expected exit code also picks the stream to search: help belongs on stdout with code 0,
    // complaints on stderr with code 2.
    struct Case {
        const char* args;
        int exitCode;
        const char* output;  // part of stdout for 0, of stderr for 2
    };
    const Case cases[] = {
        {"--help", 0, "Usage: veska-driver [OPTIONS] SCRIPT"},
        {"-h", 0, "--render"},
        {"", 2, "veska-driver: SCRIPT is required"},
        {"--bogus x", 2, "veska-driver: The following argument was not expected: --bogus"},
        {"a b", 2, "not expected: b"},
        {"/nonexistent/script", 2, "veska-driver: cannot read /nonexistent/script"},
    };
    for (const Case& c : cases) {
        const auto dir = std::filesystem::temp_directory_path();
        const std::string out = (dir / ("veska-driver-cli-" + std::to_string(::getpid()))).string();
        // The arguments are left unquoted so that the shell splits them: "a b" arrives as two
        // arguments and the second is the unexpected one. Output names are reused by every case,
        // which works because the cases run in turn and each removes its files.
        const std::string cmd = std::string(VESKA_DRIVER) + " " + c.args + " >'" + out +
                                ".out' 2>'" + out + ".err' </dev/null";
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode) << c.args;
        std::ifstream printed(out + (c.exitCode == 0 ? ".out" : ".err"));
        const std::string text((std::istreambuf_iterator<char>(printed)), {});
        EXPECT_NE(text.find(c.output), std::string::npos) << c.args << ": " << text;
        std::filesystem::remove(out + ".out");
        std::filesystem::remove(out + ".err");
    }
}

TEST(Driver, ErrorsNameTheScriptLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"start\n# fine\nfly away\n", ":3: unknown command \"fly\""},
        {"start\nwait soon\n", ":2: bad duration \"soon\""},
        {"start\nframe 10 10\n", ":2: frame must come before start"},
        {"tap 1 2\n", ":1: tap needs start first"},
        {"set KEY int 1.5\n", ":1: not an int"},
        {"today 2026-13-01\n", ":1: bad date"},
        {"mode 3\n", ":1: mode must be 1 or 2"},
        // Numbers are checked before anything is cast (the parser's own table has the rest).
        {"seed 1\nseed -1\n", ":2: bad seed \"-1\""},
        {"start\nwait inf\n", ":2: bad duration \"inf\""},
        {"set K int 1e10\n", ":1: not an int: \"1e10\""},
        {"set K double nan\nsettings\n", ":1: bad double \"nan\""},
        {"click 1 2\n", ":1: \"click\" is a command of the window's script"},
        {"start\nscreen Nowhere\n", ":2: unknown screen \"Nowhere\""},
        // The level screen never starts a table the balance cannot pay for, nor does `screen`.
        {"set FIRSTTIME bool true\nset TOTALCOINS int 300\nset BETAMOUNT double 500\nstart\n"
         "screen PlayArea\n",
         ":5: the table needs the stake of 500 coins and the balance is 300"},
    };
    for (const Case& c : cases) {
        // Each script gets a fresh driver process, so a start or a setting in one case can't
        // affect the next. A script error ends with 2, the same code as a bad command line.
        DriverRun r = drive(c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// `screen` opens a screen the way the game does: back from one the game opens over the main
// screen leads there, and a table the balance just covers takes all of it and no more.
TEST(Driver, ScreensComeAsTheGameOpensThem) {
    for (const char* screen : {"ShopScreen", "RulesScreen"}) {
        // Two dumps per run: index 0 shows the opened screen, index 1 what lies under it after
        // back. A stack of one there proves the main screen was returned to and not opened a
        // second time on top.
        DriverRun r =
            drive(std::string("start\nwait 1\nscreen ") + screen + "\nwait 1\ndump\nback\nwait 1\ndump\n");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 2u) << screen;
        EXPECT_EQ(at(r.lines[0], "scene").get<std::string>(), screen);
        EXPECT_EQ(at(r.lines[1], "scene").get<std::string>(), "MainScreen") << screen;
        EXPECT_EQ(at(r.lines[1], "stack").size(), 1u) << screen;
    }
    DriverRun r = drive(
        "set FIRSTTIME bool true\nset TOTALCOINS int 500\nset BETAMOUNT double 500\nstart\n"
        "screen PlayArea\nwait 4\nsettings\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    // Stake equals balance here, the edge of the check that refuses 300 against 500: 500 - 500
    // leaves 0 coins, and the 500 is found again in JOURNALSTAKE.
    EXPECT_EQ(at(at(r.lines[0], "TOTALCOINS"), "value").get<double>(), 0);
    EXPECT_EQ(at(at(r.lines[0], "JOURNALSTAKE"), "value").get<double>(), 500);
}

// The store keeps a text's bytes as they are; the driver's JSON is UTF-8 all the same.
TEST(Driver, TextThatIsNotUtf8PrintsAsReplacementCharacters) {
    // The literal is split after \xc3 because a hex escape takes every hex digit that follows, and
    // "b" is one: unsplit, it would read as \xc3b.
    DriverRun r = drive(
        "set NOTE text a\xff\xc3"
        "b\nsettings\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    const json::Value& note = at(r.lines[0], "NOTE");
    // Byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that "b" can't continue.
    // Each bad byte becomes its own U+FFFD, and the "b" after them survives.
    EXPECT_EQ(at(note, "value").get<std::string>(), "a\uFFFD\uFFFDb");
}

// A store in a folder another game holds is refused, as the window refuses it.
TEST(Driver, AStoreInAFolderInUseIsRefused) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("veska-driver-locked-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::FolderLock running;
    // The test process itself plays the other game: it holds the folder's lock while the driver
    // runs as a separate process.
    ASSERT_TRUE(running.acquire(folder.string(), nullptr));
    DriverRun r = drive("store " + (folder / "settings.veska").string() + "\nstart\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(":1: another game is running on " + folder.string()), std::string::npos)
        << r.err;
    running.release();
    // The same script on the same folder succeeds once the lock is released, which shows that the
    // lock alone caused the refusal.
    EXPECT_EQ(drive("store " + (folder / "settings.veska").string() + "\nstart\n").exitCode, 0);
    std::filesystem::remove_all(folder);
}

// An intact store file may hold any double, NaN and infinity too; JSON has neither, so the
// driver prints those as the file spells them, and every line stays JSON.
TEST(Driver, DoublesJsonCannotHoldPrintAsTheStoreFileSpellsThem) {
    struct Case {
        const char* name;
        double value;
        const char* printed;  // nullptr: printed as the same number
    };
    const Case cases[] = {
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "nan"},
        {"infinity", std::numeric_limits<double>::infinity(), "inf"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), "-inf"},
        {"largest", std::numeric_limits<double>::max(), nullptr},
        {"smallest", std::numeric_limits<double>::denorm_min(), nullptr},
    };
    const auto dir = std::filesystem::temp_directory_path() /
                     ("veska-driver-doubles-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same folder, so it is emptied first. Otherwise files from the
        // previous case, or from a run that stopped at an ASSERT, could be picked up in place of
        // the new store.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto store = dir / "settings.veska";
        // 1234 differs from the 2000 coins the first test sees after a plain start, so a store
        // that was dropped and started afresh would show up below.
        std::ofstream(store) << engine::encodeSettings(
            {{"FIRSTTIME", true}, {"ODD", c.value}, {"TOTALCOINS", 1234}});
        DriverRun r = drive("store " + store.string() + "\nsettings\nstart\nwait 1\nsettings\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 2u);
        // One line was printed before start and one after it, so the odd value must survive both
        // the loading of the store and the game's own start.
        for (const json::Value& line : r.lines) {
            const json::Value& odd = at(line, "ODD");
            EXPECT_EQ(at(odd, "type").get<std::string>(), "double");
            // For nan and the infinities the value is a JSON string while the type still says
            // "double". Comparing text also avoids NaN, which is unequal even to itself. The
            // finite extremes must come back exactly, without rounding.
            if (c.printed)
                EXPECT_EQ(at(odd, "value").get<std::string>(), c.printed);
            else
                EXPECT_EQ(at(odd, "value").get<double>(), c.value);
            EXPECT_EQ(at(at(line, "TOTALCOINS"), "value").get<double>(), 1234);
        }
    }
    std::filesystem::remove_all(dir);
}

// A store cut short with no backup: what can be read of it is kept and the game says so,
// whether the script looks at the store before start or not (the store is opened once: a
// second open would find the damaged file already kept aside and start empty).
TEST(Driver, AStoreCutShortKeepsWhatCanBeRead) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("veska-driver-cut-" + std::to_string(::getpid()));
    // ZZZ has to be encoded after TOTALCOINS: the cut then falls inside the last entry and leaves
    // the 777 whole. Renaming a key could move the cut.
    const std::string whole = engine::encodeSettings(
        {{"FIRSTTIME", true}, {"TOTALCOINS", 777}, {"ZZZ", std::string("cut here")}});
    // Three ways to reach start: store untouched, store read first, store written first.
    for (const char* before : {"", "settings\n", "set NOTE text x\n"}) {
        SCOPED_TRACE(before);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto store = dir / "settings.veska";
        // Keeps everything up to the first byte of ZZZ's text, so the file ends in the middle of
        // an entry.
        std::ofstream(store) << whole.substr(0, whole.find("cut here"));
        DriverRun r =
            drive("store " + store.string() + "\n" + before + "start\nwait 1\ndump\nsettings\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_GE(r.lines.size(), 2u);
        bool told = false;
        // Counted from the end, because the "settings" variant prints an extra line at the front:
        // dump is always last but one and the final settings last. The size check above keeps the
        // subtraction from wrapping.
        for (const auto& n : at(r.lines[r.lines.size() - 2], "nodes"))
            told |= at(n, "text").get<std::string>().starts_with("Your saved game was damaged!");
        EXPECT_TRUE(told) << "the main screen says so";
        EXPECT_EQ(at(at(r.lines.back(), "TOTALCOINS"), "value").get<double>(), 777);
    }
    std::filesystem::remove_all(dir);
}

TEST(Driver, AStoreFileCarriesOverToTheNextLaunch) {
    auto store = std::filesystem::temp_directory_path() /
                 ("veska-driver-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(store);
    // Both launches share this prefix, so they open the same file on the same date and differ only
    // in what the second one sets.
    std::string s = "store " + (store / "settings.veska").string() + "\ntoday 2026-04-05\n";
    DriverRun first = drive(s + "start\nsettings\n");
    EXPECT_EQ(at(at(first.lines[0], "PLAYERNAME"), "value").get<std::string>(), "Guest");
    EXPECT_EQ(at(at(first.lines[0], "RATELEVELCOUNT"), "value").get<double>(), 1);
    // A value set before the second start is kept: the first-run defaults are written once.
    DriverRun second = drive(s + "set PLAYERNAME text Ravi Rao\nstart\nsettings\n");
    EXPECT_EQ(at(at(second.lines[0], "PLAYERNAME"), "value").get<std::string>(), "Ravi Rao");
    EXPECT_EQ(at(at(second.lines[0], "RATELEVELCOUNT"), "value").get<double>(), 0)
        << "second launch: prompt";
    EXPECT_EQ(at(at(second.lines[0], "ISRATEFIRST"), "value").get<bool>(), false);
    EXPECT_EQ(at(at(second.lines[0], "DAY"), "value").get<double>(), 5);
    // MONTH counts from zero while DAY counts from one: 2026-04-05 is stored as month 3, day 5.
    EXPECT_EQ(at(at(second.lines[0], "MONTH"), "value").get<double>(), 3);
    std::filesystem::remove_all(store);
}

TEST(Driver, HostAnswersComeFromTheScript) {
    // frame has to precede start, but online may change while the game runs. The second globals
    // line shows ISNETWORK following the new answer within the 0.1 s wait.
    DriverRun r = drive(
        "frame 2340 1080\nonline false\nvideo false\nstart\nwait 0.1\nglobals\nonline true\nwait "
        "0.1\nglobals\n");
    ASSERT_EQ(r.lines.size(), 2u) << r.err;
    EXPECT_TRUE(at(r.lines[0], "IPhone10").get<bool>());
    EXPECT_FALSE(at(r.lines[0], "ISNETWORK").get<bool>());
    EXPECT_FALSE(at(r.lines[0], "ISREWARDLOADED").get<bool>());
    EXPECT_TRUE(at(r.lines[1], "ISNETWORK").get<bool>());
}

}  // namespace

namespace {

// The middle of the first shown node with this text, in design units.
bool centreOf(const json::Value& dump, const std::string& text, double& x, double& y) {
    for (const auto& n : at(dump, "nodes")) {
        // Hidden nodes are passed over even when their text matches, so a tap aimed at the result
        // lands on something on screen. With no match, x and y are left as they were.
        if (at(n, "text").get<std::string>() != text || !at(n, "shown").get<bool>()) continue;
        const auto& b = at(n, "box");
        // The box holds two opposite corners as x, y, x, y: 100, 40, 300, 80 gives the centre 200,
        // 60.
        x = (b[0].get<double>() + b[2].get<double>()) / 2;
        y = (b[1].get<double>() + b[3].get<double>()) / 2;
        return true;
    }
    return false;
}

TEST(Driver, TheOptionsPanelShowsInTheDumpAndTakesTaps) {
    // Every run below replays this prefix with the same seed, so a position measured in one
    // process's dump can be tapped in the next.
    const std::string start = "set ISTUTORIAL bool true\nseed 1\nstart\nwait 0.2\n";
    DriverRun closed = drive(start + "dump\n");
    ASSERT_EQ(closed.lines.size(), 1u) << closed.err;
    std::string gear;
    double gx = 0, gy = 0;
    for (const auto& n : at(closed.lines[0], "nodes")) {
        if (at(n, "file").get<std::string>() != "MS_Options.png") continue;
        const auto& b = at(n, "box");
        gx = (b[0].get<double>() + b[2].get<double>()) / 2;
        gy = (b[1].get<double>() + b[3].get<double>()) / 2;
        // gear doubles as the found flag: it stays empty when no node uses the image, and the
        // ASSERT after the loop stops the test there.
        gear = "tap " + std::to_string(gx) + " " + std::to_string(gy) + "\n";
    }
    ASSERT_FALSE(gear.empty()) << "the gear is on the main screen";

    DriverRun open = drive(start + gear + "wait 0.5\ndump\n");
    ASSERT_EQ(open.lines.size(), 1u) << open.err;
    double x = 0, y = 0;
    ASSERT_TRUE(centreOf(open.lines[0], "Game speed", x, y));
    // Overwrites the centre of "Game speed", which only had to be visible. The tap built next goes
    // to the value "Normal".
    ASSERT_TRUE(centreOf(open.lines[0], "Normal", x, y));
    const std::string on = "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";

    DriverRun chosen = drive(start + gear + "wait 0.5\n" + on + "wait 0.3\nsettings\ndump\n");
    ASSERT_EQ(chosen.lines.size(), 2u) << chosen.err;
    // One tap moves the speed a step on, from "Normal" to "Fast", seen both in the stored setting
    // and in the text on the panel.
    EXPECT_EQ(at(at(chosen.lines[0], "OPTSPEED"), "value").get<double>(), 1);
    EXPECT_TRUE(centreOf(chosen.lines[1], "Fast", x, y));
}

}  // namespace

namespace {

TEST(Driver, PressGivesTheGameAKeyAfterStart) {
    DriverRun early = drive("press enter\n");
    EXPECT_NE(early.exitCode, 0);
    EXPECT_NE(early.err.find("start"), std::string::npos) << early.err;
    // Unlike enter above, f2 is refused even after start, with a message that points to the
    // window.
    DriverRun f2 = drive("start\npress f2\n");
    EXPECT_NE(f2.exitCode, 0);
    EXPECT_NE(f2.err.find("window"), std::string::npos) << f2.err;
    // With keyboard play on, Escape closes the options panel the gear opened.
    DriverRun r = drive(
        "set ISTUTORIAL bool true\nset OPTKEYBOARD int 1\nstart\nwait 0.2\ntap 1430 110\n"
        "wait 0.5\npress escape\nwait 0.5\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    for (const auto& n : at(r.lines[0], "nodes")) {
        if (at(n, "file").get<std::string>() == "MS_OptionsPanel.png") {
            // A closed panel can remain among the nodes, so it is recognised by a horizontal scale
            // of 0 and not by its absence.
            EXPECT_EQ(at(n, "sx").get<double>(), 0) << "closed";
        }
    }
}

}  // namespace
