// veska-sim: headless tools over the table rules. main() only dispatches to a subcommand.

#include <iostream>
#include <string>
#include <vector>

#include "hosts/headless/decide.h"

namespace {

int usage() {
    std::cerr << "usage: veska-sim decide FILE|-\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "decide") return headless::RunDecide(args, std::cin, std::cout, std::cerr);
    std::cerr << "veska-sim: unknown command \"" << command << "\"\n";
    return usage();
}
