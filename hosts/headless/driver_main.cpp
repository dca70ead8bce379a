// veska-driver: runs the real game headless from a script of commands, one per line, and prints
// one JSON object per line for each query. Messages go to standard error; an unknown command or
// a bad argument stops the script with a message naming the line (hosts/script reads the
// lines; this file runs them).

#include <fstream>
#include <iostream>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "hosts/cli/command_line.h"
#include "hosts/headless/driver_render.h"
#include "hosts/headless/headless_game.h"
#include "hosts/script/script_parser.h"

namespace {

using script::Command;
using script::Word;

struct ScriptError {
    std::string message;
};

class Driver {
  public:
    explicit Driver(bool render) : render_(render) {}

    // Returns false on `quit`.
    bool run(const Command& c) {
        const std::string cmd = script::WordName(c.word);
        switch (c.word) {
            case Word::Frame:
                beforeStart(cmd);
                game_.setFrame(static_cast<float>(c.x), static_cast<float>(c.y));
                break;
            case Word::Store:
                beforeStart(cmd);
                game_.setStorePath(c.text);
                break;
            case Word::Today:
                beforeStart(cmd);
                game_.host().date = {c.today.day, c.today.month - 1, c.today.year - 1900};
                break;
            case Word::Seed:
                game_.setSeed(c.seed);
                break;
            case Word::Online:
                game_.host().online = c.on;
                break;
            case Word::Video:
                game_.host().videoReady = c.on;
                break;
            case Word::Grant:
                game_.host().grantPending = true;
                break;
            case Word::Photo:
                if (!game_.host().deliverPhoto(c.text))
                    std::cerr << "note: the game is not waiting for a photo; nothing happened\n";
                break;
            case Word::Set:
                set(c);
                break;
            case Word::Start:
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
                break;
            case Word::Mode:
                MODENO = c.mode;
                break;
            case Word::Screen:
                afterStart(cmd);
                if (!game_.showScreen(c.text))
                    throw ScriptError{"unknown screen \"" + c.text + "\""};
                break;
            case Word::Wait:
                afterStart(cmd);
                game_.wait(c.x);
                break;
            case Word::Tap:
                afterStart(cmd);
                game_.tap(point(c));
                break;
            case Word::TouchDown:
                afterStart(cmd);
                game_.touchDown(point(c));
                break;
            case Word::TouchMove:
                afterStart(cmd);
                game_.touchMove(point(c));
                break;
            case Word::TouchUp:
                afterStart(cmd);
                game_.touchUp(point(c));
                break;
            case Word::Back:
                afterStart(cmd);
                game_.back();
                break;
            case Word::Pause:
                afterStart(cmd);
                game_.pause();
                break;
            case Word::Resume:
                afterStart(cmd);
                game_.resume();
                break;
            case Word::Dump:
                afterStart(cmd);
                std::cout << game_.dumpJson() << "\n";
                break;
            case Word::Shot: {
                afterStart(cmd);
                if (!gl_) throw ScriptError{"shot needs the driver started with --render"};
                std::string error;
                if (!gl_->shot(c.text, &error))
                    throw ScriptError{"cannot write " + c.text + ": " + error};
                break;
            }
            case Word::Settings:
                pendingOpen();
                std::cout << game_.settingsJson() << "\n";
                break;
            case Word::Globals:
                std::cout << GlobalsAsJson() << "\n";
                break;
            case Word::Calls:
                std::cout << game_.callsJson() << "\n";
                break;
            case Word::Sounds:
                std::cout << game_.soundsJson() << "\n";
                break;
            case Word::Quit:
                return false;
            case Word::Click:
            case Word::Press:
            case Word::Type:
                // The parser keeps the window's words out of a driver script.
                throw ScriptError{cmd + " works only in the window's script"};
        }
        std::cout.flush();
        return true;
    }

  private:
    static engine::Vec2 point(const Command& c) {
        return {static_cast<float>(c.x), static_cast<float>(c.y)};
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
    void set(const Command& c) {
        beforeStart("set");
        pendingOpen();
        auto& store = engine::SettingsStore::shared();
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>)
                    store.setBool(c.text, v);
                else if constexpr (std::is_same_v<T, int>)
                    store.setInt(c.text, v);
                else if constexpr (std::is_same_v<T, double>)
                    store.setDouble(c.text, v);
                else
                    store.setString(c.text, v);
            },
            c.value);
        store.flush();
    }

    headless::HeadlessGame game_;
    bool render_ = false;
    std::unique_ptr<headless::OffscreenRender> gl_;
    bool opened_ = false;
};

int runScript(std::istream& in, const std::string& name, bool render) {
    Driver driver(render);
    script::Reader reader(in, name, script::Dialect::Driver);
    Command c;
    std::string error;
    while (reader.next(c, error)) {
        try {
            if (!driver.run(c)) return 0;
        } catch (const ScriptError& e) {
            error = name + ":" + std::to_string(c.line) + ": " + e.message;
            break;
        }
    }
    if (error.empty()) return 0;
    std::cout.flush();
    std::cerr << error << "\n";
    return 2;
}

}  // namespace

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
    if (name == "-") return runScript(std::cin, "stdin", render);
    std::ifstream file(name);
    if (!file) {
        std::cerr << "veska-driver: cannot read " << name << "\n";
        return 2;
    }
    return runScript(file, name, render);
}
