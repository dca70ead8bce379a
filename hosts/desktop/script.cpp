#include "hosts/desktop/script.h"

#include <fstream>
#include <sstream>

namespace desktop {

namespace {
bool number(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}
}  // namespace

std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::vector<ScriptCommand> out;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            if (error) *error = path + ":" + std::to_string(n) + ": " + why;
            return std::nullopt;
        };
        ScriptCommand c{ScriptCommand::Kind::Quit};
        c.line = n;
        const std::string& cmd = w[0];
        if (cmd == "wait") {
            if (w.size() != 2 || !number(w[1], c.a) || c.a < 0) return bad("usage: wait SECONDS");
            c.kind = ScriptCommand::Kind::Wait;
        } else if (cmd == "tap") {
            if (w.size() != 3 || !number(w[1], c.a) || !number(w[2], c.b))
                return bad("usage: tap X Y");
            c.kind = ScriptCommand::Kind::Tap;
        } else if (cmd == "touch") {
            if (w.size() != 4 || !number(w[2], c.a) || !number(w[3], c.b))
                return bad("usage: touch down|move|up X Y");
            if (w[1] == "down")
                c.kind = ScriptCommand::Kind::TouchDown;
            else if (w[1] == "move")
                c.kind = ScriptCommand::Kind::TouchMove;
            else if (w[1] == "up")
                c.kind = ScriptCommand::Kind::TouchUp;
            else
                return bad("usage: touch down|move|up X Y");
        } else if (cmd == "back" || cmd == "pause" || cmd == "resume" || cmd == "quit") {
            if (w.size() != 1) return bad("usage: " + cmd);
            c.kind = cmd == "back"     ? ScriptCommand::Kind::Back
                     : cmd == "pause"  ? ScriptCommand::Kind::Pause
                     : cmd == "resume" ? ScriptCommand::Kind::Resume
                                       : ScriptCommand::Kind::Quit;
        } else if (cmd == "online") {
            if (w.size() != 2 || (w[1] != "true" && w[1] != "false"))
                return bad("usage: online true|false");
            c.kind = ScriptCommand::Kind::Online;
            c.on = w[1] == "true";
        } else if (cmd == "photo") {
            if (w.size() != 2) return bad("usage: photo PATH");
            c.kind = ScriptCommand::Kind::Photo;
            c.file = w[1];
        } else if (cmd == "click") {
            if (w.size() != 3 || !number(w[1], c.a) || !number(w[2], c.b))
                return bad("usage: click X Y (window pixels)");
            c.kind = ScriptCommand::Kind::Click;
        } else if (cmd == "press") {
            if (w.size() != 2 ||
                (w[1] != "escape" && w[1] != "f2" && w[1] != "enter" && w[1] != "backspace"))
                return bad("usage: press escape|f2|enter|backspace");
            c.kind = ScriptCommand::Kind::Press;
            c.file = w[1];
        } else if (cmd == "type") {
            // Everything after the command word, spaces inside kept.
            std::size_t at = line.find("type") + 4;
            std::size_t from = line.find_first_not_of(" \t", at);
            std::size_t to = line.find_last_not_of(" \t\r");
            if (from == std::string::npos) return bad("usage: type TEXT");
            c.kind = ScriptCommand::Kind::Type;
            c.file = line.substr(from, to - from + 1);
        } else if (cmd == "shot") {
            if (w.size() != 2) return bad("usage: shot FILE.png");
            c.kind = ScriptCommand::Kind::Shot;
            c.file = w[1];
        } else {
            return bad("unknown command \"" + cmd + "\"");
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace desktop
