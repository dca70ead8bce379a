#pragma once
// The desktop program's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

struct Options {
    int width = 1280, height = 960;
    bool fullscreen = false;
    std::string dataDir;   // settings and saved photos; default: the XDG data folder
    std::string assetDir;  // pictures, fonts, sounds; default: beside the program
    std::optional<std::uint64_t> seed;
    bool offline = false;
    bool noVideo = false;
    std::string script;      // commands run against the window
    int frames = 0;          // > 0: stop after this many frames
    std::string screenshot;  // with frames: the last frame as PNG
    bool hidden = false;     // no visible window (tests)
};

// nullopt and a one-line *error for a bad command line; *help set for --help.
std::optional<Options> parseOptions(int argc, char** argv, std::string* error, bool* help);
const char* usage();
// $XDG_DATA_HOME/veska, else ~/.local/share/veska.
std::string defaultDataDir();

}  // namespace desktop
