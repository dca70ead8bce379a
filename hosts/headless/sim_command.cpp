/*
 * Turns the argument list into one run of a simulator tool and hands back its exit status. The
 * subcommands are declared first, with their options tied to local variables of RunSim; parsing
 * fills those variables, and the subcommand that was parsed decides which runner receives them.
 */
#include "hosts/headless/sim_command.h"

#include <limits>

#include "hosts/cli/command_line.h"
#include "hosts/headless/decide.h"
#include "hosts/headless/duel.h"
#include "hosts/headless/sim_games.h"

namespace headless {

namespace {

// The parser refers to path and level and writes them during the parse, so both must outlive it.
CLI::App* AddDecideCommand(CLI::App& app, std::string& path, rules::Level& level) {
    CLI::App* decide =
        app.add_subcommand("decide", "Prints the decision of the computer seat to move.");
    decide->add_option("FILE", path, "the position file (JSON), or - for standard input")
        ->required();
    LevelOption(*decide, "--level", level, nullptr, "the seat's level (default normal)");
    return decide;
}

CLI::App* AddGamesCommand(CLI::App& app, RunOptions& o) {
    CLI::App* games = app.add_subcommand(
        "games", "Plays whole games through the real table screen and prints statistics.");
    cli::WholeOption(*games, "--games", o.games, 1, 100'000'000, "how many games (default 100)");
    cli::WholeOption<std::uint64_t>(
        *games, "--seed", o.seed, 0, std::numeric_limits<std::uint64_t>::max(),
        "seed of the run; game i gets its own seed from it (default 1)");
    cli::WholeOption(*games, "--mode", o.mode, 1, 2, "1: hidden trump, 2: cut mode (default 1)");
    cli::WholeOption(*games, "--jobs", o.jobs, 1, 256, "worker threads (default 1)");
    // The callback runs during the parse. Without the flag o.frame stays 0, which means stepping
    // from event to event.
    games->add_flag_callback(
        "--frames", [&o] { o.frame = 1.0 / 60; },
        "fixed 1/60 s frames instead of stepping from event to event (slower; same games)");
    return games;
}

}  // namespace

int RunSim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    CLI::App app("Headless tools over the table rules.", "veska-sim");
    // Exactly one subcommand must be given, which lets the last line of this function take games
    // as the only case left.
    app.require_subcommand(1);
    std::string position;
    rules::Level level = rules::Level::Normal;
    CLI::App* decide = AddDecideCommand(app, position, level);
    RunOptions run;
    AddGamesCommand(app, run);
    DuelOptions duelOptions;
    CLI::App* duel = AddDuelCommand(app, duelOptions);
    std::string journalPath;
    CLI::App* replay = app.add_subcommand(
        "replay", "Plays a game journal again and prints it trick by trick as JSON lines.");
    replay->add_option("FILE", journalPath, "the journal file")->required();
    // A first word that names no subcommand is named as such, not as a missing subcommand.
    const auto named = [&](CLI::App* sub) { return sub->check_name(args[0]); };
    // The emptiness checks come first because the filter reads args[0]. A mistyped "gmaes" ends
    // here with status 2, while an empty list or a first word such as --help goes on to the
    // parser.
    if (!args.empty() && !args[0].empty() && args[0][0] != '-' &&
        app.get_subcommands(named).empty()) {
        err << "veska-sim: unknown command \"" << args[0] << "\" (decide, games, duel or replay)\n"
            << "Run 'veska-sim --help' for the usage.\n";
        return 2;
    }
    // A negative code means carry on; 0 or more ends the program with that status before a runner
    // starts.
    if (int code = cli::Parse(app, args, out, err); code >= 0) return code;
    if (decide->parsed()) return RunDecide(position, in, out, err, level);
    if (duel->parsed()) return RunDuel(duelOptions, out, err);
    if (replay->parsed()) return RunReplay(journalPath, out, err);
    return RunGames(run, out, err);
}

}  // namespace headless
