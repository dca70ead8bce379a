// veska-driver: runs the real game headless from a script of commands, one per line, and prints
// one JSON object per line for each query. Messages go to standard error; an unknown command or
// a bad argument stops the script with a message naming the line.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "hosts/headless/driver_render.h"
#include "hosts/headless/headless_game.h"

namespace {

struct ScriptError {
    std::string message;
};

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

double number(const std::string& s, const char* what) {
    try {
        std::size_t used = 0;
        double v = std::stod(s, &used);
        if (used == s.size()) return v;
    } catch (...) {
    }
    throw ScriptError{std::string("bad ") + what + " \"" + s + "\""};
}

bool boolean(const std::string& s) {
    if (s == "true") return true;
    if (s == "false") return false;
    throw ScriptError{"expected true or false, got \"" + s + "\""};
}

void need(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw ScriptError{std::string("usage: ") + usage};
}

// The rest of the line after the first `skip` words, as written (file paths may hold spaces).
std::string rest(const std::string& line, std::size_t skip) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return "";
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(pos, end - pos + 1);
}

class Driver {
  public:
    explicit Driver(bool render) : render_(render) {}

    // Returns false on `quit`.
    bool run(const std::string& line) {
        std::vector<std::string> w = words(line);
        if (w.empty()) return true;
        const std::string& cmd = w[0];
        if (cmd == "frame") {
            need(w, 3, "frame W H");
            beforeStart(cmd);
            game_.setFrame(static_cast<float>(number(w[1], "width")),
                           static_cast<float>(number(w[2], "height")));
        } else if (cmd == "store") {
            beforeStart(cmd);
            std::string path = rest(line, 1);
            if (path.empty()) throw ScriptError{"usage: store PATH"};
            game_.setStorePath(path);
        } else if (cmd == "today") {
            need(w, 2, "today YYYY-MM-DD");
            beforeStart(cmd);
            int y, m, d;
            char tail;
            if (std::sscanf(w[1].c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || m < 1 ||
                m > 12 || d < 1 || d > 31)
                throw ScriptError{"bad date \"" + w[1] + "\" (YYYY-MM-DD)"};
            game_.host().date = {d, m - 1, y - 1900};
        } else if (cmd == "seed") {
            need(w, 2, "seed N");
            game_.setSeed(static_cast<std::uint64_t>(number(w[1], "seed")));
        } else if (cmd == "online") {
            need(w, 2, "online true|false");
            game_.host().online = boolean(w[1]);
        } else if (cmd == "video") {
            need(w, 2, "video true|false");
            game_.host().videoReady = boolean(w[1]);
        } else if (cmd == "grant") {
            need(w, 1, "grant");
            game_.host().grantPending = true;
        } else if (cmd == "photo") {
            std::string path = rest(line, 1);
            if (path.empty()) throw ScriptError{"usage: photo PATH"};
            if (!game_.host().deliverPhoto(path))
                std::cerr << "note: the game is not waiting for a photo; nothing happened\n";
        } else if (cmd == "set") {
            set(w, line);
        } else if (cmd == "start") {
            need(w, 1, "start");
            beforeStart(cmd);
            pendingOpen();
            if (render_) {
                engine::Size f = engine::Director::shared().getFrameSize();
                std::string error;
                gl_ = headless::OffscreenRender::open(static_cast<int>(f.width),
                                                      static_cast<int>(f.height), &error);
                if (!gl_) throw ScriptError{"cannot draw offscreen: " + error};
            }
            game_.start();
            if (gl_) engine::Director::shared().setRenderer(gl_->renderer());
        } else if (cmd == "mode") {
            need(w, 2, "mode 1|2");
            if (w[1] != "1" && w[1] != "2") throw ScriptError{"mode must be 1 or 2"};
            MODENO = w[1] == "1" ? 1 : 2;
        } else if (cmd == "screen") {
            need(w, 2, "screen NAME");
            afterStart(cmd);
            if (!game_.showScreen(w[1])) throw ScriptError{"unknown screen \"" + w[1] + "\""};
        } else if (cmd == "wait") {
            need(w, 2, "wait S");
            afterStart(cmd);
            double s = number(w[1], "duration");
            if (s < 0) throw ScriptError{"wait needs a duration of 0 or more"};
            game_.wait(s);
        } else if (cmd == "tap") {
            need(w, 3, "tap X Y");
            afterStart(cmd);
            game_.tap(point(w[1], w[2]));
        } else if (cmd == "touch") {
            need(w, 4, "touch down|move|up X Y");
            afterStart(cmd);
            auto p = point(w[2], w[3]);
            if (w[1] == "down") {
                game_.touchDown(p);
            } else if (w[1] == "move") {
                game_.touchMove(p);
            } else if (w[1] == "up") {
                game_.touchUp(p);
            } else {
                throw ScriptError{"touch down|move|up X Y"};
            }
        } else if (cmd == "back") {
            afterStart(cmd);
            game_.back();
        } else if (cmd == "pause") {
            afterStart(cmd);
            game_.pause();
        } else if (cmd == "resume") {
            afterStart(cmd);
            game_.resume();
        } else if (cmd == "dump") {
            afterStart(cmd);
            std::cout << game_.dumpJson() << "\n";
        } else if (cmd == "shot") {
            afterStart(cmd);
            if (!gl_) throw ScriptError{"shot needs the driver started with --render"};
            std::string file = rest(line, 1);
            if (file.empty()) throw ScriptError{"usage: shot FILE.png"};
            std::string error;
            if (!gl_->shot(file, &error)) throw ScriptError{"cannot write " + file + ": " + error};
        } else if (cmd == "settings") {
            pendingOpen();
            std::cout << game_.settingsJson() << "\n";
        } else if (cmd == "globals") {
            std::cout << GlobalsAsJson() << "\n";
        } else if (cmd == "calls") {
            std::cout << game_.callsJson() << "\n";
        } else if (cmd == "sounds") {
            std::cout << game_.soundsJson() << "\n";
        } else if (cmd == "quit") {
            return false;
        } else {
            throw ScriptError{"unknown command \"" + cmd + "\""};
        }
        std::cout.flush();
        return true;
    }

  private:
    engine::Vec2 point(const std::string& x, const std::string& y) {
        return {static_cast<float>(number(x, "x")), static_cast<float>(number(y, "y"))};
    }
    void beforeStart(const std::string& cmd) {
        if (game_.started()) throw ScriptError{cmd + " must come before start"};
    }
    void afterStart(const std::string& cmd) {
        if (!game_.started()) throw ScriptError{cmd + " needs start first"};
    }
    // `set` and `settings` before start work on the store file chosen so far.
    void pendingOpen() {
        if (!opened_) {
            engine::SettingsStore::shared().open(game_.storePath());
            opened_ = true;
        }
    }
    void set(const std::vector<std::string>& w, const std::string& line) {
        if (w.size() < 4) throw ScriptError{"usage: set KEY TYPE VALUE"};
        beforeStart("set");
        pendingOpen();
        auto& store = engine::SettingsStore::shared();
        const std::string& key = w[1];
        const std::string& type = w[2];
        if (type == "bool") {
            need(w, 4, "set KEY bool true|false");
            store.setBool(key, boolean(w[3]));
        } else if (type == "int") {
            need(w, 4, "set KEY int N");
            double v = number(w[3], "int");
            if (v != static_cast<double>(static_cast<int>(v)))
                throw ScriptError{"not an int: " + w[3]};
            store.setInt(key, static_cast<int>(v));
        } else if (type == "double") {
            need(w, 4, "set KEY double X");
            store.setDouble(key, number(w[3], "double"));
        } else if (type == "text") {
            store.setString(key, rest(line, 3));
        } else {
            throw ScriptError{"TYPE must be bool, int, double or text"};
        }
        store.flush();
    }

    headless::HeadlessGame game_;
    bool render_ = false;
    std::unique_ptr<headless::OffscreenRender> gl_;
    bool opened_ = false;
};

int runScript(std::istream& in, const std::string& name, bool render) {
    Driver driver(render);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        try {
            if (!driver.run(line)) return 0;
        } catch (const ScriptError& e) {
            std::cout.flush();
            std::cerr << name << ":" << number << ": " << e.message << "\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool render = argc == 3 && std::string(argv[1]) == "--render";
    if (argc != 2 && !render) {
        std::cerr << "usage: veska-driver [--render] SCRIPT|-\n";
        return 2;
    }
    if (render && !headless::OffscreenRenderAvailable()) {
        std::cerr
            << "veska-driver: this build draws nothing (no GL renderer); run without --render\n";
        return 2;
    }
    std::string name = argv[argc - 1];
    if (name == "-") return runScript(std::cin, "stdin", render);
    std::ifstream file(name);
    if (!file) {
        std::cerr << "veska-driver: cannot read " << name << "\n";
        return 2;
    }
    return runScript(file, name, render);
}
