// veska-driver: runs the real game headless from a script of commands, one per line, and prints
// one JSON object per line for each query. Messages go to standard error; an unknown command or
// a bad argument stops the script with a message naming the line (hosts/script reads the
// lines; hosts/headless/driver runs them).

#include <fstream>
#include <iostream>
#include <string>

#include "hosts/cli/command_line.h"
#include "hosts/headless/driver.h"
#include "hosts/headless/driver_render.h"

int main(int argc, char** argv) {
    CLI::App app(
        "Runs the real game with no window from a script of commands, one per line,\n"
        "and prints one JSON object per line for each query.",
        "veska-driver");
    bool render = false;
    std::string name;
    app.add_flag("--render", render, "draw every frame offscreen with GL (for `shot`)");
    app.add_option("SCRIPT", name, "the script file, or - for standard input")
        ->required()
        ->type_name("FILE");
    app.footer(
        "Commands: frame W H, store PATH, today YYYY-MM-DD, seed N, online|video true|false,\n"
        "grant, photo PATH, set KEY bool|int|double|text VALUE, mode 1|2, start, screen NAME,\n"
        "wait S, tap X Y, touch down|move|up X Y, back, pause, resume, dump, shot FILE.png,\n"
        "settings, globals, calls, sounds, quit. '#' starts a comment.");
    if (int code = cli::Parse(app, argc, argv, std::cout, std::cerr); code >= 0) return code;
    if (render && !headless::OffscreenRenderAvailable()) {
        std::cerr
            << "veska-driver: this build draws nothing (no GL renderer); run without --render\n";
        return 2;
    }
    if (name == "-") return headless::RunDriverScript(std::cin, "stdin", render);
    std::ifstream file(name);
    if (!file) {
        std::cerr << "veska-driver: cannot read " << name << "\n";
        return 2;
    }
    return headless::RunDriverScript(file, name, render);
}
