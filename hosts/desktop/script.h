#pragma once
// Commands run against the real window, one per line ('#' starts a comment), in the words of
// the headless driver: wait S, tap X Y, touch down|move|up X Y, back, pause, resume,
// online true|false, photo PATH, shot FILE.png, quit; and two that go through the window's
// own input handling, as a person's would: click X Y (window pixels, origin top left),
// press escape|f2|enter|backspace and type TEXT (the rest of the line, into the name field
// that has the keyboard). Time under a script moves in frames of exactly 1/60 s.

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        TouchDown,
        TouchMove,
        TouchUp,
        Back,
        Pause,
        Resume,
        Online,
        Photo,
        Shot,
        Quit,
        Click,
        Press,
        Type
    };
    Kind kind;
    double a = 0, b = 0;  // seconds, or design coordinates
    bool on = false;      // online
    std::string file;     // shot, photo; press: the key; type: the text
    int line = 0;
};

// nullopt and a message naming the line for an unknown command or a bad argument.
std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string* error);

}  // namespace desktop
