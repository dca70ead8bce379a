// The desktop program itself, in a real X window on a virtual display: it opens, draws the
// first screen, runs a script and writes frames that show something.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/io/image.h"
#include "engine/storage/folder_lock.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string err;
};

// Runs a program with extra environment settings, collecting its standard error.
Outcome run(std::vector<std::string> argv, const std::vector<std::string>& env,
            const fs::path& dir) {
    fs::path errFile = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    for (const std::string& e : env) {
        std::string key = e.substr(0, e.find('=') + 1);
        std::erase_if(envs, [&](const std::string& s) { return s.rfind(key, 0) == 0; });
        if (e.back() != '=') envs.push_back(e);  // "NAME=" removes NAME
    }
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    Outcome r;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// A frame "shows something" when it is the window's size and has many colours, not a
// cleared buffer or one flat fill.
void expectDrawn(const fs::path& file, int width, int height) {
    std::string error;
    auto img = engine::decodeImageFile(file.string(), {}, &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, width);
    EXPECT_EQ(img->height, height);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < img->rgba.size() && colours.size() < 64; i += 4)
        colours.insert(img->rgba[i] << 16 | img->rgba[i + 1] << 8 | img->rgba[i + 2]);
    EXPECT_GE(colours.size(), 64u) << file << " looks blank";
}

// A virtual X display of the test's own. Started with -displayfd, the server picks a free display
// number itself and writes it on the pipe once it accepts clients, so tests running side by side
// never reach for the same display (as a wrapper that guesses a free number from lock files can).
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                         "-screen",   "0",          "1600x1200x24",
                                         "-nolisten", "tcp"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // ":N", or empty when the server could not start.
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

class DesktopWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("veska-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        env.push_back("DISPLAY=" + display.name());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The game on the test's display, with its data folder in dir/data (argv[2]).
    std::vector<std::string> onDisplay(std::vector<std::string> args) {
        std::vector<std::string> argv = {VESKA_BINARY, "--data-dir", (dir / "data").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    VirtualDisplay display;
    std::vector<std::string> env = {"SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy", "XAUTHORITY="};
    fs::path dir;
};

TEST_F(DesktopWindowTest, FirstFramesOfTheRealWindowShowTheGame) {
    fs::path shot = dir / "frame.png";
    Outcome r =
        run(onDisplay({"--size", "1024x768", "--frames", "30", "--screenshot", shot.string()}), env,
            dir);
    ASSERT_EQ(r.code, 0) << r.err;
    expectDrawn(shot, 1024, 768);
}

TEST_F(DesktopWindowTest, ScriptDrivesTheWindowAndSavesFrames) {
    fs::path script = dir / "script.txt";
    std::ofstream(script) << "# a short visit\nwait 0.5\nshot " << (dir / "a.png").string()
                          << "\ntap 1024 700\nwait 0.25\nshot " << (dir / "b.png").string()
                          << "\nquit\n";
    Outcome r = run(onDisplay({"--script", script.string()}), env, dir);
    ASSERT_EQ(r.code, 0) << r.err;
    expectDrawn(dir / "a.png", 1280, 960);
    expectDrawn(dir / "b.png", 1280, 960);
}

// Input through the window's own event handling: a click changes what is shown (the first
// screen's offer closes, or the demo's card follows it), F2 puts up the offline note.
TEST_F(DesktopWindowTest, ClicksAndKeysGoThroughTheWindow) {
    fs::path script = dir / "input.txt";
    // At 1280 x 960 a design unit is 0.625 pixels: the offer's Skip button (764, 481) sits
    // at pixel (477, 659).
    std::ofstream(script) << "wait 1.5\nshot " << (dir / "before.png").string()
                          << "\nclick 477 659\nwait 1\nshot " << (dir / "clicked.png").string()
                          << "\npress f2\nwait 0.2\nshot " << (dir / "offline.png").string()
                          << "\nquit\n";
    Outcome r = run(onDisplay({"--script", script.string()}), env, dir);
    ASSERT_EQ(r.code, 0) << r.err;
    auto before = engine::decodeImageFile((dir / "before.png").string());
    auto clicked = engine::decodeImageFile((dir / "clicked.png").string());
    auto offline = engine::decodeImageFile((dir / "offline.png").string());
    ASSERT_TRUE(before && clicked && offline);
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 3 < before->rgba.size(); i += 4)
        changed += std::abs(before->rgba[i] - clicked->rgba[i]) +
                       std::abs(before->rgba[i + 1] - clicked->rgba[i + 1]) >
                   40;
    EXPECT_GT(changed, before->rgba.size() / 4 / 50) << "the click changed nothing";
    // The note's dark red bar at the top edge, left of its text.
    const std::uint8_t* note = &offline->rgba[(19 * 1280 + 519) * 4];
    EXPECT_GT(note[0], note[1] + 60) << int(note[0]) << "," << int(note[1]) << "," << int(note[2]);
    const std::uint8_t* was = &clicked->rgba[(19 * 1280 + 519) * 4];
    EXPECT_LT(was[0], was[1] + 60);
}

// Escape is the device's back key: on the main screen it leaves the game, and the window
// closes with it, before the rest of the script runs.
TEST_F(DesktopWindowTest, EscapeOnTheMainScreenLeavesTheGame) {
    fs::path script = dir / "leave.txt";
    fs::path late = dir / "late.png";
    std::ofstream(script) << "wait 1.5\nclick 477 659\nwait 1\npress escape\nwait 2\nshot "
                          << late.string() << "\n";
    Outcome r = run(onDisplay({"--script", script.string()}), env, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(late)) << "the game went on after the back key";
}

// Typing into the profile's name field through the window's text input: backspace, UTF-8
// text and the return key that ends editing; the new name is in the settings file after.
TEST_F(DesktopWindowTest, TypingRenamesThePlayer) {
    fs::path script = dir / "name.txt";
    // Window pixels at 1280 x 960: the offer's Skip, the player panel (design 300, 1375), the
    // profile's name field (design 983, 757).
    std::ofstream(script) << "wait 1.5\nclick 477 659\nwait 1\nclick 187 100\nwait 1\n"
                             "click 614 487\nwait 0.3\n"
                          << "press backspace\npress backspace\npress backspace\n"
                             "press backspace\npress backspace\n"
                          << "type Åsa Lind\nwait 0.2\npress enter\nwait 0.5\nquit\n";
    Outcome r = run(onDisplay({"--script", script.string()}), env, dir);
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(dir / "data" / "settings.veska");
    std::string store((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(store.find("\"PLAYERNAME\" \"Åsa Lind\""), std::string::npos) << store;
}

// A picture dropped on the window while the photo chooser is open becomes the player's
// photo: shrunk, saved in the data folder, its path stored by the game.
TEST_F(DesktopWindowTest, DroppedPictureBecomesThePlayersPhoto) {
    engine::Image big{900, 600, std::vector<std::uint8_t>(900 * 600 * 4, 180)};
    fs::path picture = dir / "holiday.png";
    ASSERT_TRUE(engine::encodePng(big, picture.string()));
    fs::path script = dir / "photo.txt";
    // Window pixels at 1280 x 960: Skip, the player panel, the profile's picture
    // (design 1024, 988), then the chooser's gallery button (design 500, 770).
    std::ofstream(script) << "wait 1.5\nclick 477 659\nwait 1\nclick 187 100\nwait 1\n"
                             "click 640 342\nwait 0.6\nclick 312 479\nwait 0.3\nphoto "
                          << picture.string() << "\nwait 0.5\nquit\n";
    Outcome r = run(onDisplay({"--script", script.string()}), env, dir);
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(dir / "data" / "settings.veska");
    std::string store((std::istreambuf_iterator<char>(in)), {});
    std::string key = "\"PLAYERIMAGEPATH\" \"";
    auto at = store.find(key);
    ASSERT_NE(at, std::string::npos) << store;
    std::string path =
        store.substr(at + key.size(), store.find('"', at + key.size()) - at - key.size());
    EXPECT_EQ(fs::path(path).parent_path(), dir / "data" / "photos") << path;
    auto saved = engine::decodeImageFile(path);
    ASSERT_TRUE(saved) << path;
    EXPECT_EQ(saved->width, 512);
}

// The stand-in video through the main screen's free coins: it covers the window while it
// runs; watched to the end it pays 2000 coins, closed early with Escape it pays nothing.
TEST_F(DesktopWindowTest, StandInVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        const char* during;  // script lines while the video runs
        const char* coins;
    };
    const Case cases[] = {
        {"watched", "wait 6\n", "\"TOTALCOINS\" 4000"},
        {"closed early", "wait 1\npress escape\nwait 5\n", "\"TOTALCOINS\" 2000"},
    };
    for (const Case& c : cases) {
        fs::path data = dir / c.name;
        fs::path script = dir / "video.txt";
        fs::path shown = dir / "video.png";
        // Window pixels at 1280 x 960: Skip, free coins (design 1750, 100), the popup's
        // "Watch Video" (design 1258, 472).
        std::ofstream(script) << "wait 1.5\nclick 477 659\nwait 1\nclick 1093 897\nwait 1\n"
                                 "click 786 665\nwait 0.5\nshot "
                              << shown.string() << "\n"
                              << c.during << "quit\n";
        auto argv = onDisplay({"--script", script.string()});
        argv[2] = data.string();  // its own data folder: a fresh coin balance
        Outcome r = run(argv, env, dir);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        auto img = engine::decodeImageFile(shown.string());
        ASSERT_TRUE(img) << c.name;
        const std::uint8_t* p = &img->rgba[(900 * 1280 + 100) * 4];  // a corner of the window
        EXPECT_TRUE(p[0] < 40 && p[1] < 40 && p[2] < 50) << c.name << ": no stand-in video shown";
        std::ifstream in(data / "settings.veska");
        std::string store((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(store.find(c.coins), std::string::npos) << c.name << ": " << store;
    }
}

TEST_F(DesktopWindowTest, BadScriptOrNoDisplayStopsWithOneClearLine) {
    fs::path script = dir / "bad.txt";
    std::ofstream(script) << "wait 1\njump 3\n";
    Outcome bad = run(onDisplay({"--script", script.string()}), env, dir);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("bad.txt:2: unknown command \"jump\""), std::string::npos) << bad.err;

    Outcome none = run({VESKA_BINARY, "--data-dir", (dir / "data").string()},
                       {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, dir);
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("veska-driver"), std::string::npos) << none.err;
}

// A second game on a data folder in use stops at once with one line, before any window: the
// two would overwrite each other's saves.
TEST_F(DesktopWindowTest, ASecondGameOnTheSameDataFolderStops) {
    fs::path data = dir / "data";
    fs::create_directories(data);
    engine::FolderLock running;
    std::string why;
    ASSERT_TRUE(running.acquire(data.string(), &why)) << why;
    Outcome second = run(onDisplay({"--frames", "30"}), env, dir);  // onDisplay() names dir/data
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find("another game is running on " + data.string()), std::string::npos)
        << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_FALSE(fs::exists(data / "settings.veska")) << "the store was not touched";
}

}  // namespace
