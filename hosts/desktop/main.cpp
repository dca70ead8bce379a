// veska: the game in a desktop window.

#include <cstdio>

#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/options.h"

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    auto options = desktop::parseOptions(argc, argv, &error, &help);
    if (help) {
        std::fputs(desktop::usage(), stdout);
        return 0;
    }
    if (!options) {
        std::fprintf(stderr, "veska: %s\n%s", error.c_str(), desktop::usage());
        return 2;
    }
    return desktop::runDesktop(*options);
}
