/*
 * Runs the options parser and turns its exceptions into printed text and an exit code, with the
 * argc/argv form feeding the vector form.
 */
#include "hosts/cli/command_line.h"

#include <ostream>

namespace cli {

int Parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
          std::ostream& err) {
    // The parser takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Both help requests derive from ParseError, so their handlers must stand before the general
    // one or --help would end as an error with code 2.
    try {
        app.parse(reversed);
        return -1;
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand that was asked about, if any.
        const CLI::App* about = &app;
        // Collects the names in front of the subcommand: for "prog sub --help" it becomes "prog",
        // and sub's usage line shows the full command.
        std::string above;
        for (const CLI::App* sub : app.get_subcommands()) {
            above += (above.empty() ? "" : " ") + about->get_name();
            about = sub;
        }
        out << about->help(above);
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string program = app.get_name();
        for (const CLI::App* sub : app.get_subcommands()) program += " " + sub->get_name();
        err << program << ": " << e.what() << "\nRun '" << program << " --help' for the usage.\n";
        return 2;
    }
}

int Parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // With argc 0 there is no program name to skip, and the range stays empty.
    return Parse(app, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), out, err);
}

}  // namespace cli
