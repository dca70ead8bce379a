#pragma once
// The command line of veska-sim: `decide FILE|-` and `games [options]`, each with --help.

#include <iosfwd>
#include <string>
#include <vector>

namespace headless {

// Reads the arguments after the program name and runs the subcommand they name. Returns the
// program's exit status (2 for a bad command line, named on `err`).
int RunSim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace headless
