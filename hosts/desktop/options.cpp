/*
 * Turns the command line into an Options value, or into an exit code when the program should stop.
 * parseOptions binds the options to one local Options, lets cli::Parse fill it, and then settles
 * what no single option can: the --screenshot rule, the optional seed and the default data folder.
 * The checks that refuse empty text matter to those last steps, because there an empty field means
 * that the option was not given.
 */
#include "hosts/desktop/options.h"

#include <cstdlib>
#include <limits>

#include "hosts/cli/command_line.h"

namespace desktop {

namespace {

constexpr int kMinSide = 64, kMaxSide = 16384;

// WIDTHxHEIGHT, each side a whole number of pixels from kMinSide to kMaxSide.
bool parseSize(const std::string& s, int& w, int& h) {
    // For "1280x960" the x is at index 4, which gives "1280" and "960". Only a small x separates
    // the sides, so "1280X960" is refused.
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto a = cli::WholeNumber<int>(std::string_view(s).substr(0, x), kMinSide, kMaxSide);
    auto b = cli::WholeNumber<int>(std::string_view(s).substr(x + 1), kMinSide, kMaxSide);
    if (!a || !b) return false;
    // Written only after both sides have passed, so a refused size leaves the caller's values
    // alone.
    w = *a;
    h = *b;
    return true;
}

}  // namespace

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset. With neither usable, the folder is .veska
    // under the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/veska";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/veska";
    return ".veska";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err, int* exitCode) {
    Options o;
    CLI::App app("Veska, the card game, in a window.", "veska");
    app.footer(
        "In the window: F2 switches the pretend internet connection on and off; Escape\n"
        "is the phone's back key.");
    app.add_option_function<std::string>(
           "--size",
           [&o](const std::string& s) {
               if (!parseSize(s, o.width, o.height))
                   throw CLI::ValidationError("--size", "needs WIDTHxHEIGHT in pixels from " +
                                                            std::to_string(kMinSide) + " to " +
                                                            std::to_string(kMaxSide) +
                                                            ", e.g. 1280x960, not \"" + s + "\"");
           },
           "window size in pixels (default 1280x960)")
        ->type_name("WxH");
    app.add_flag("--fullscreen", o.fullscreen, "fill the screen");
    app.add_option("--data-dir", o.dataDir,
                   "settings and saved photos (default $XDG_DATA_HOME/veska)")
        ->type_name("DIR")
        ->check([](const std::string& s) { return s.empty() ? "needs a folder" : ""; });
    app.add_option("--assets", o.assetDir, "pictures, fonts and sounds (default beside veska)")
        ->type_name("DIR")
        ->check([](const std::string& s) { return s.empty() ? "needs a folder" : ""; });
    // Any 64-bit value is a valid seed, so none can stand for "not given". The number lands here
    // first and reaches o.seed only when the option was counted: --seed 0 gives a seed of 0, not
    // an empty optional.
    std::uint64_t seed = 0;
    auto* seedOption = cli::WholeOption<std::uint64_t>(
        app, "--seed", seed, 0, std::numeric_limits<std::uint64_t>::max(),
        "seed of the random engine (the same seed deals the same games)");
    app.add_flag("--offline", o.offline, "start with the pretend internet connection off");
    app.add_flag("--no-video", o.noVideo, "no rewarded video is ever ready");
    app.add_option("--script", o.script, "commands run against the window")
        ->type_name("FILE")
        ->check([](const std::string& s) { return s.empty() ? "needs a file" : ""; });
    // The range starts at 1, which leaves 0 in o.frames to mean no limit.
    auto* frames = cli::WholeOption<int>(app, "--frames", o.frames, 1, 100'000'000,
                                         "stop after this many frames");
    app.add_option("--screenshot", o.screenshot, "with --frames: save the last frame")
        ->type_name("FILE.png")
        ->check([](const std::string& s) { return s.empty() ? "needs a file name" : ""; });
    app.add_flag("--hidden", o.hidden, "no visible window (tests)");
    app.add_option("--replay", o.replay,
                   "plays a game journal on screen, on a scratch data folder (the player's "
                   "coins stay as they are)")
        ->type_name("FILE")
        ->check([](const std::string& s) { return s.empty() ? "needs a file" : ""; });

    const int code = cli::Parse(app, args, out, err);
    // A negative code means that the program goes on, so --help and parse errors keep their own
    // codes. A script satisfies --screenshot as well as --frames does.
    if (code < 0 && !o.screenshot.empty() && frames->count() == 0 && o.script.empty()) {
        err << "veska: --screenshot needs --frames N (the frame to save)\n"
               "Run 'veska --help' for the usage.\n";
        if (exitCode) *exitCode = 2;
        return std::nullopt;
    }
    if (code >= 0) {
        if (exitCode) *exitCode = code;
        return std::nullopt;
    }
    if (seedOption->count() > 0) o.seed = seed;
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return o;
}

}  // namespace desktop
