#include "hosts/desktop/options.h"

#include <cstdlib>
#include <cstring>

namespace desktop {

namespace {

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

const char* usage() {
    return "usage: veska [--size WxH] [--fullscreen] [--data-dir DIR] [--assets DIR] [--seed N]\n"
           "             [--offline] [--no-video] [--script FILE] [--frames N [--screenshot "
           "FILE.png]] [--hidden]\n"
           "  F2 switches the pretend internet connection on and off; Escape is the back key.\n";
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/veska";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/veska";
    return ".veska";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string* error, bool* help) {
    Options o;
    auto fail = [&](const std::string& message) -> std::optional<Options> {
        if (error) *error = message;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            if (help) *help = true;
            return o;
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v || !parseSize(v, o.width, o.height))
                return fail("--size needs WIDTHxHEIGHT in pixels, e.g. 1280x960");
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--data-dir") {
            const char* v = value(a.c_str());
            if (!v || !*v) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--assets") {
            const char* v = value(a.c_str());
            if (!v || !*v) return fail("--assets needs a folder");
            o.assetDir = v;
        } else if (a == "--seed") {
            const char* v = value(a.c_str());
            char* end = nullptr;
            if (!v || !*v) return fail("--seed needs a number");
            unsigned long long n = std::strtoull(v, &end, 10);
            if (*end != '\0' || v[0] == '-') return fail("--seed needs a whole number >= 0");
            o.seed = n;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--no-video") {
            o.noVideo = true;
        } else if (a == "--script") {
            const char* v = value(a.c_str());
            if (!v || !*v) return fail("--script needs a file");
            o.script = v;
        } else if (a == "--frames") {
            const char* v = value(a.c_str());
            char* end = nullptr;
            long n = v ? std::strtol(v, &end, 10) : 0;
            if (!v || *end != '\0' || n <= 0) return fail("--frames needs a count above 0");
            o.frames = static_cast<int>(n);
        } else if (a == "--screenshot") {
            const char* v = value(a.c_str());
            if (!v || !*v) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (a == "--hidden") {
            o.hidden = true;
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    if (!o.screenshot.empty() && o.frames == 0 && o.script.empty())
        return fail("--screenshot needs --frames N (the frame to save)");
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return o;
}

}  // namespace desktop
