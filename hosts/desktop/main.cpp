// veska: the game in a desktop window.

#include <iostream>

#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/options.h"
#include "hosts/gl_window/large_page_heap.h"

int main(int argc, char** argv) {
    hostgl::reserveLargePageHeap();  // first, while this is the only thread
    int code = 0;
    auto options = desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc),
                                         std::cout, std::cerr, &code);
    if (!options) return code;
    return desktop::runDesktop(*options);
}
