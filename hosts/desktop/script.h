#pragma once
// Commands run against the real window, one per line ('#' starts a comment), in the words of
// the headless driver: wait S, tap X Y, touch down|move|up X Y, back, pause, resume,
// online true|false, photo PATH, shot FILE.png, quit; and three that go through the window's
// own input handling, as a person's would: click X Y (window pixels, origin top left),
// press escape|f2|enter|backspace and type TEXT (the rest of the line, into the name field
// that has the keyboard). Time under a script moves in frames of exactly 1/60 s. The lines are
// read by the driver's own parser (hosts/script) in the window's dialect.

#include <optional>
#include <string>
#include <vector>

#include "hosts/script/script_parser.h"

namespace desktop {

// nullopt and a message naming the line for an unknown command or a bad argument.
std::optional<std::vector<script::Command>> loadScript(const std::string& path, std::string* error);

}  // namespace desktop
