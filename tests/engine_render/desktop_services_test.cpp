// The desktop's answers to the game's host calls, through the same bridge the game uses, and
// the command line and script parsers of the desktop program.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/bridge/bridge.h"
#include "engine/bridge/host_registry.h"
#include "engine/io/file_utils.h"
#include "engine/io/image.h"
#include "hosts/common/photo_save.h"
#include "hosts/desktop/options.h"
#include "hosts/desktop/script.h"
#include "hosts/desktop/sdl_audio.h"
#include "hosts/desktop/services/desktop_services.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
namespace bridge = engine::bridge;

const std::string kAd = "org/veskaband/host/ADActivity";
const std::string kNet = "org/veskaband/host/Connectivity";
const std::string kPicker = "org/veskaband/host/ImagePicker";

class DesktopServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("veska-services-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        make({});
    }
    void TearDown() override {
        bridge::setBackend(nullptr);
        bridge::registerNativeCallback(kPicker, "onImageSaved", {});
        fs::remove_all(dir);
    }
    void make(ServiceOptions o) {
        o.dataDir = dir.string();
        bridge::setBackend(nullptr);
        registry = std::make_unique<bridge::HostRegistry>();
        services = std::make_unique<DesktopServices>(o);
        services->registerWith(*registry);
        bridge::setBackend(registry.get());
    }
    static bool ask(const std::string& cls, const std::string& method) {
        return bridge::callStaticBool(cls, method, "()Z");
    }
    fs::path dir;
    std::unique_ptr<bridge::HostRegistry> registry;
    std::unique_ptr<DesktopServices> services;
};

// Every method the game calls is there under its exact class path and signature.
TEST_F(DesktopServicesTest, AnswersEveryHostMethodTheGameCalls) {
    const std::string pkg = "org/veskaband/host/";
    struct M {
        const char *cls, *method, *sig;
    };
    const M methods[] = {
        {"ADActivity", "AdsInitialize", "()V"},
        {"ADActivity", "ShowRewardedVideoAd", "()V"},
        {"ADActivity", "IsRewardedLoaded", "()Z"},
        {"ADActivity", "ISREWARDGRANT", "()Z"},
        {"Connectivity", "isConnectedToInternet", "()Z"},
        {"ImagePicker", "openPhoto", "()V"},
        {"ImagePicker", "openCamera", "()V"},
        {"NotifyManager", "showLocalNotification", "(Ljava/lang/String;II)V"},
        {"NotifyManager", "cancelLocalNotification", "(I)V"},
        {"AppActivity", "showReview", "()V"},
        {"AppActivity", "ShareApp", "()V"},
        {"AppActivity", "FireBaseMessage", "(Ljava/lang/String;II)V"},
    };
    for (const M& m : methods)
        EXPECT_TRUE(registry->has(pkg + m.cls, m.method, m.sig)) << m.cls << "." << m.method;
}

// The stand-in video: loaded a few seconds after start, shown full-window while the game
// waits, a grant once per video watched to the end, nothing for one closed early.
TEST_F(DesktopServicesTest, RewardedVideoGrantsOnceForAVideoWatchedToTheEnd) {
    int starts = 0, ends = 0;
    services->video().onStart = [&] { ++starts; };
    services->video().onEnd = [&] { ++ends; };
    EXPECT_FALSE(ask(kAd, "IsRewardedLoaded"));
    services->update(hosts::RewardedVideo::kLoadSeconds + 0.1);
    ASSERT_TRUE(ask(kAd, "IsRewardedLoaded"));

    bridge::callStaticVoid(kAd, "ShowRewardedVideoAd", "()V");
    EXPECT_TRUE(services->video().showing());
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(ask(kAd, "IsRewardedLoaded"));
    services->update(hosts::RewardedVideo::kLengthSeconds - 1);
    EXPECT_FALSE(ask(kAd, "ISREWARDGRANT")) << "not before the end";
    services->update(1.1);
    EXPECT_FALSE(services->video().showing());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(ask(kAd, "ISREWARDGRANT"));
    EXPECT_FALSE(ask(kAd, "ISREWARDGRANT")) << "a grant is read once";

    // The next one loads by itself; closing it early pays nothing.
    EXPECT_FALSE(ask(kAd, "IsRewardedLoaded"));
    services->update(hosts::RewardedVideo::kLoadSeconds + 0.1);
    bridge::callStaticVoid(kAd, "ShowRewardedVideoAd", "()V");
    services->update(2);
    services->video().closeEarly();
    EXPECT_EQ(ends, 2);
    services->update(10);
    EXPECT_FALSE(ask(kAd, "ISREWARDGRANT"));

    // --no-video: never loaded, and showing does nothing.
    make({.online = true, .videoAvailable = false});
    services->update(60);
    EXPECT_FALSE(ask(kAd, "IsRewardedLoaded"));
    bridge::callStaticVoid(kAd, "ShowRewardedVideoAd", "()V");
    EXPECT_FALSE(services->video().showing());
}

TEST_F(DesktopServicesTest, ConnectivityFollowsTheSwitchAndSaysSo) {
    EXPECT_TRUE(ask(kNet, "isConnectedToInternet"));
    services->toggleOnline();
    EXPECT_FALSE(ask(kNet, "isConnectedToInternet"));
    EXPECT_NE(services->notices().current().find("Offline"), std::string::npos);
    make({.online = false});
    EXPECT_FALSE(ask(kNet, "isConnectedToInternet"));
}

// A picture becomes a small PNG in the data folder, and the game hears of its path; a file
// that is not a picture changes nothing and says so.
TEST_F(DesktopServicesTest, PhotoIsCheckedScaledSavedAndReported) {
    std::vector<std::string> reported;
    bridge::registerNativeCallback(kPicker, "onImageSaved",
                                   [&](const std::string& p) { reported.push_back(p); });
    engine::Image big{1200, 600, std::vector<std::uint8_t>(1200 * 600 * 4, 200)};
    fs::path input = dir / "holiday.png";
    ASSERT_TRUE(engine::encodePng(big, input.string()));

    std::string saved = services->photos().importFileNow(input.string());
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(reported, std::vector<std::string>{saved});
    EXPECT_EQ(fs::path(saved).parent_path(), dir / "photos");
    auto back = engine::decodeImageFile(saved);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, hosts::kPhotoMaxSide);
    EXPECT_EQ(back->height, hosts::kPhotoMaxSide / 2);

    // A second photo gets its own file: the first stays valid for the stored path.
    std::string again = services->photos().importFileNow(input.string());
    EXPECT_NE(again, saved);
    EXPECT_TRUE(fs::exists(saved));

    fs::path junk = dir / "notes.png";
    std::ofstream(junk) << "not a picture at all";
    EXPECT_EQ(services->photos().importFileNow(junk.string()), "");
    EXPECT_EQ(services->photos().importFileNow((dir / "missing.jpg").string()), "");
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_NE(services->notices().current().find("missing.jpg"), std::string::npos);
}

// A dropped picture is read on a worker: the drop returns at once, the window's frames go on,
// and a later frame hands the saved copy to the game. A second drop while the first is read
// waits its turn; a picture nobody takes leaves no copy behind.
TEST_F(DesktopServicesTest, DroppedPicturesAreReadOffTheMainThread) {
    std::vector<std::string> reported;
    bridge::registerNativeCallback(kPicker, "onImageSaved",
                                   [&](const std::string& p) { reported.push_back(p); });
    engine::Image big{3000, 2000, std::vector<std::uint8_t>(3000 * 2000 * 4, 120)};
    fs::path first = dir / "first.png", second = dir / "second.png";
    ASSERT_TRUE(engine::encodePng(big, first.string()));
    ASSERT_TRUE(engine::encodePng(engine::Image{8, 8, std::vector<std::uint8_t>(256, 9)},
                                  second.string()));
    PhotoImport& photos = services->photos();
    photos.importFile(first.string());
    photos.importFile(second.string());
    EXPECT_TRUE(photos.importing());
    EXPECT_TRUE(reported.empty()) << "nothing reaches the game during the drop itself";
    int frames = 0;
    for (; photos.importing() && frames < 2000; ++frames) {
        services->update(0.005);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(frames, 0);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(fs::exists(reported[0]) && fs::exists(reported[1]));
    EXPECT_NE(reported[0], reported[1]);

    bridge::registerNativeCallback(kPicker, "onImageSaved", {});
    EXPECT_EQ(photos.importFileNow(second.string()), "");
    std::size_t copies = 0;
    for (const auto& f : fs::directory_iterator(dir / "photos")) copies += f.is_regular_file();
    EXPECT_EQ(copies, 2u) << "the copy nobody took is gone";
}

TEST_F(DesktopServicesTest, CameraIsUnavailableAndOnlyWebLinksOpen) {
    bridge::callStaticVoid(kPicker, "openCamera", "()V");
    EXPECT_NE(services->notices().current().find("no camera"), std::string::npos);
    EXPECT_FALSE(services->openURL("file:///etc/passwd"));
    EXPECT_FALSE(services->openURL("--help"));
}

// A notification's text goes to notify-send after "--", so a text that looks like an option is
// shown as it is (a stand-in notify-send on PATH writes down what it was given).
TEST_F(DesktopServicesTest, NotificationTextIsNeverTakenForAnOption) {
    fs::path bin = dir / "bin";
    fs::create_directories(bin);
    fs::path args = dir / "args";
    {
        std::ofstream script(bin / "notify-send");
        script << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << args.string()
               << ".part' && mv '" << args.string() << ".part' '" << args.string() << "'\n";
    }
    fs::permissions(bin / "notify-send", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    const std::vector<bridge::Arg> call{std::string("--help"), std::int32_t{1}, std::int32_t{60}};
    bridge::callStaticVoid("org/veskaband/host/NotifyManager", "showLocalNotification",
                           "(Ljava/lang/String;II)V", call);
    for (int i = 0; i < 200 && !fs::exists(args); ++i) {
        services->update(0.01);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    setenv("PATH", path.c_str(), 1);
    std::ifstream in(args);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "--app-name=Veskaband\n--\nVeskaband\n--help\n");
}

// Sound effects through SDL_mixer on its dummy device: a sound plays (each play its own id), a
// missing one answers -1 and the game carries on. SDL_mixer is loaded only by the first sound
// (no other test here plays one), so a start-up that plays nothing never maps it.
TEST(DesktopAudio, PlaysSoundsAndShrugsOffMissingOnes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::path dir = fs::temp_directory_path() / ("veska-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // A tenth of a second of silence as a 16-bit mono WAV.
        std::ofstream wav(dir / "tap.wav", std::ios::binary);
        auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        const std::uint32_t samples = 2205;
        wav << "RIFF";
        u32(36 + samples * 2);
        wav << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(22050);
        u32(44100);
        u16(2);
        u16(16);
        wav << "data";
        u32(samples * 2);
        for (std::uint32_t i = 0; i < samples; ++i) u16(0);
    }
    engine::FileUtils::shared().setSearchPaths({dir.string()});
    {
        auto mixerMapped = [] {
            void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
            if (lib) dlclose(lib);
            return lib != nullptr;
        };
        SdlAudio audio;
        EXPECT_FALSE(audio.isOpen());  // until the first sound
        audio.pauseAll();
        EXPECT_FALSE(mixerMapped());
        int first = audio.play("tap.wav");
        ASSERT_TRUE(audio.isOpen());
        EXPECT_TRUE(mixerMapped());
        int second = audio.play("tap.wav");
        EXPECT_GT(first, 0);
        EXPECT_NE(first, second);
        EXPECT_EQ(audio.play("no-such-sound.mp3"), -1);
        EXPECT_EQ(audio.play("no-such-sound.mp3"), -1);
        audio.pauseAll();
        audio.resumeAll();
        audio.stopAll();
    }
    engine::FileUtils::shared().setSearchPaths({});
    fs::remove_all(dir);
}

TEST(DesktopOptions, ParsesTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;        // -1: the options are read and the window opens
        const char* output;  // part of what is printed (stdout for --help, else stderr)
        int width = 1280, height = 960;
    };
    const Case cases[] = {
        {{}, -1, ""},
        {{"--size", "1920x1080"}, -1, "", 1920, 1080},
        {{"--size=2340x1080", "--fullscreen", "--hidden"}, -1, "", 2340, 1080},
        {{"--offline", "--no-video", "--seed", "42", "--frames", "3"}, -1, ""},
        {{"--data-dir", "/d", "--assets", "/a", "--script", "s", "--screenshot", "x.png"}, -1, ""},
        {{"--help"}, 0, "--size WxH"},
        {{"-h"}, 0, "--no-video"},
        {{"--size", "1920"}, 2, "--size"},
        {{"--size", "10x10"}, 2, "from 64 to 16384"},
        {{"--size", "99999999999x100"}, 2, "--size"},
        {{"--size", "1280x960junk"}, 2, "--size"},
        {{"--seed", "-3"}, 2, "\"-3\" is not a whole number"},
        {{"--seed", "18446744073709551616"}, 2, "--seed"},
        {{"--seed", "1e30"}, 2, "--seed"},
        {{"--frames", "0"}, 2, "--frames"},
        {{"--frames", "1e10"}, 2, "--frames"},
        {{"--frames", "99999999999"}, 2, "--frames"},
        {{"--data-dir"}, 2, "--data-dir"},
        {{"--data-dir", ""}, 2, "needs a folder"},
        {{"--screenshot", "a.png"}, 2, "--screenshot needs --frames"},  // which frame?
        {{"--bogus"}, 2, "--bogus"},
        {{"extra"}, 2, "extra"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        int code = -1;
        auto o = parseOptions(c.args, out, err, &code);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        ASSERT_EQ(o.has_value(), c.exitCode < 0) << shown << ": " << err.str();
        const std::string printed = c.exitCode == 0 ? out.str() : err.str();
        EXPECT_NE(printed.find(c.output), std::string::npos) << shown << ": " << printed;
        if (!o) {
            EXPECT_EQ(code, c.exitCode) << shown;
            if (c.exitCode == 2) {
                EXPECT_EQ(err.str().rfind("veska: ", 0), 0u) << err.str();
            }
            continue;
        }
        EXPECT_EQ(o->width, c.width);
        EXPECT_EQ(o->height, c.height);
        EXPECT_FALSE(o->dataDir.empty());
    }
    auto o = parseOptions({"--offline", "--seed", "42", "--fullscreen", "--data-dir", "/d"},
                          std::cout, std::cerr, nullptr);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->offline);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_FALSE(o->noVideo);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->dataDir, "/d");
    EXPECT_FALSE(parseOptions({}, std::cout, std::cerr, nullptr)->seed.has_value());
}

TEST(DesktopScript, ReadsAFileInTheWindowsDialectAndNamesTheBadLine) {
    // The words themselves are the shared parser's (tests/script); this is the window's file.
    fs::path file = fs::temp_directory_path() / ("veska-script-" + std::to_string(::getpid()));
    std::ofstream(file) << "# start\nwait 1.5\ntap 10 20  # the play button\nclick 3 4\n"
                           "photo /tmp/my photo.png\nquit\n";
    std::string error;
    auto script = loadScript(file.string(), &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 5u);
    EXPECT_EQ((*script)[0].word, script::Word::Wait);
    EXPECT_DOUBLE_EQ((*script)[0].x, 1.5);
    EXPECT_EQ((*script)[1].word, script::Word::Tap);
    EXPECT_EQ((*script)[1].line, 3);
    EXPECT_EQ((*script)[2].word, script::Word::Click);
    EXPECT_EQ((*script)[3].text, "/tmp/my photo.png");

    for (const char* bad : {"wait inf\n", "fly\n", "dump\n", "click 1e12 3\n"}) {
        std::ofstream(file) << "wait 1\n" << bad;
        EXPECT_FALSE(loadScript(file.string(), &error)) << bad;
        EXPECT_NE(error.find(file.string() + ":2:"), std::string::npos) << error;
    }
    EXPECT_FALSE(loadScript((file / "none").string(), &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    fs::remove(file);
}

}  // namespace
}  // namespace desktop
