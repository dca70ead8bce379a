#pragma once
// The command lines of veska, veska-driver and veska-sim, all read with one options parser so
// that each answers --help with its usage and a bad option with one clear line. Whole-number
// options go through WholeOption, which refuses what the parser's own conversion would wrap or
// clamp (a negative seed, a count beyond its type).

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <limits>
#include <string>
#include <vector>

#include "hosts/cli/numbers.h"

namespace cli {

// Adds `--name N` whose value must be a whole number from lo to hi; stored in `target`.
template <typename T>
CLI::Option* WholeOption(CLI::App& app, const std::string& name, T& target, T lo, T hi,
                         const std::string& description) {
    const std::string flag = name.substr(0, name.find(','));
    auto* option = app.add_option_function<std::string>(
        name,
        [&target, lo, hi, flag](const std::string& text) {
            auto v = WholeNumber<T>(text, lo, hi);
            if (!v)
                throw CLI::ValidationError(flag, "\"" + text + "\" is not a whole number from " +
                                                     std::to_string(lo) + " to " +
                                                     std::to_string(hi));
            target = *v;
        },
        description);
    option->type_name("N");
    return option;
}

// Parses `args` (without the program name). Returns -1 to go on; 0 after printing the usage for
// --help on `out`; 2 after printing "PROGRAM: what is wrong" and a pointer to --help on `err`.
int Parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
          std::ostream& err);
int Parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace cli
