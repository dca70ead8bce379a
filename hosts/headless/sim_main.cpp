// veska-sim: headless tools over the table rules. main() only dispatches to a subcommand.

#include <iostream>
#include <string>
#include <vector>

#include "hosts/headless/decide.h"
#include "hosts/headless/sim_games.h"

namespace {

int usage() {
    std::cerr << "usage: veska-sim decide FILE|-\n"
                 "       veska-sim games --games N --seed S --mode 1|2 [--jobs J] [--frames]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "decide") return headless::RunDecide(args, std::cin, std::cout, std::cerr);
    if (command == "games") return headless::RunGames(args, std::cout, std::cerr);
    std::cerr << "veska-sim: unknown command \"" << command << "\"\n";
    return usage();
}
