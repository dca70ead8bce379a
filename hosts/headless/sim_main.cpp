// veska-sim: headless tools over the table rules. main() only hands the command line on.

#include <iostream>

#include "hosts/headless/sim_command.h"

int main(int argc, char** argv) {
    return headless::RunSim(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                            std::cerr);
}
