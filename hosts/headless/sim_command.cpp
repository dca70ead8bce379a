#include "hosts/headless/sim_command.h"

#include "hosts/cli/command_line.h"
#include "hosts/headless/decide.h"
#include "hosts/headless/sim_games.h"

namespace headless {

namespace {

CLI::App* AddDecideCommand(CLI::App& app, std::string& path) {
    CLI::App* decide =
        app.add_subcommand("decide", "Prints the decision of the computer seat to move.");
    decide->add_option("FILE", path, "the position file (JSON), or - for standard input")
        ->required();
    return decide;
}

}  // namespace

int RunSim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    CLI::App app("Headless tools over the table rules.", "veska-sim");
    app.require_subcommand(1);
    std::string position;
    CLI::App* decide = AddDecideCommand(app, position);
    RunOptions run;
    AddGamesCommand(app, run);
    // A first word that names no subcommand is named as such, not as a missing subcommand.
    const auto named = [&](CLI::App* sub) { return sub->check_name(args[0]); };
    if (!args.empty() && !args[0].empty() && args[0][0] != '-' &&
        app.get_subcommands(named).empty()) {
        err << "veska-sim: unknown command \"" << args[0] << "\" (decide or games)\n"
            << "Run 'veska-sim --help' for the usage.\n";
        return 2;
    }
    if (int code = cli::Parse(app, args, out, err); code >= 0) return code;
    if (decide->parsed()) return RunDecide(position, in, out, err);
    return RunGames(run, out, err);
}

}  // namespace headless
