#pragma once
// The desktop program's command line.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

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
    std::string replay;      // a game journal played on screen, on a scratch data folder
};

// Reads the arguments after the program name. nullopt when the program should stop with
// *exitCode: 0 after the usage was printed on `out` for --help, 2 after a bad command line was
// named on `err`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err, int* exitCode);
// $XDG_DATA_HOME/veska, else ~/.local/share/veska.
std::string defaultDataDir();

}  // namespace desktop
