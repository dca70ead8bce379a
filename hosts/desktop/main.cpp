// veska: the game in a desktop window.

#include <iostream>

#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/options.h"

int main(int argc, char** argv) {
    int code = 0;
    auto options = desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc),
                                         std::cout, std::cerr, &code);
    if (!options) return code;
    return desktop::runDesktop(*options);
}
