/*
 * Runs a script of commands against the game without a window. The reader yields one command at a
 * time and Driver::run carries it out, printing answers as JSON on standard output. Commands that
 * choose files, the frame size or the date are refused once the game has started, and those that
 * need a running game are refused until it has. A refusal or failure is thrown as DriverError,
 * which ends the script with exit code 2.
 */
#include "hosts/headless/driver.h"

#include <filesystem>
#include <iostream>
#include <type_traits>
#include <variant>

#include "engine/core/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/game_journal.h"
#include "game/app/globals.h"

namespace headless {

using script::Command;
using script::Word;

// Returns false only for quit. A command that cannot be carried out throws, and the caller adds
// the script's name and line to the message.
bool Driver::run(const Command& c) {
    const std::string cmd = script::WordName(c.word);
    switch (c.word) {
        case Word::Frame:
            beforeStart(cmd);
            game_.setFrame(static_cast<float>(c.x), static_cast<float>(c.y));
            break;
        case Word::Store: {
            beforeStart(cmd);
            // The folder may be a game's data folder: one game on it at a time, as the window.
            std::string folder = std::filesystem::path(c.text).parent_path().string();
            // A bare file name has an empty parent path, so the lock is then taken on the current
            // folder: "a.txt" locks ".", and "data/a.txt" locks "data". The lock comes before the
            // path is set, so a folder in use elsewhere is refused first.
            std::string why;
            if (!storeLock_.acquire(folder.empty() ? "." : folder, &why)) throw DriverError{why};
            game_.setStorePath(c.text);
            break;
        }
        case Word::Data:
            beforeStart(cmd);
            game_.setDataFolder(c.text);
            break;
        case Word::Replay: {
            afterStart(cmd);
            std::string error;
            if (!GameJournal::Shared().Watch(c.text, false, &error))
                throw DriverError{"cannot replay " + c.text + ": " + error};
            break;
        }
        case Word::Today:
            beforeStart(cmd);
            // The month counts from 0 and the year from 1900, as in the C library's struct tm:
            // month 12 of 2000 becomes 11 and 100.
            game_.host().date = {c.today.day, c.today.month - 1, c.today.year - 1900};
            break;
        // No start check here: the seed, the online, video and grant states and the mode can be
        // changed before the start or during the game.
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
            // Only a note, not an error: the script goes on with its next command.
            if (!game_.host().deliverPhoto(c.text))
                std::cerr << "note: the game is not waiting for a photo; nothing happened\n";
            break;
        case Word::Set:
            set(c);
            break;
        case Word::Start:
            beforeStart(cmd);
            // The frame size is read here, so a frame command must have come before. Drawing is
            // set up before the game starts, so a failure leaves the game not started.
            if (render_) {
                engine::Size f = engine::Director::shared().getFrameSize();
                std::string error;
                gl_ = OffscreenRender::open(static_cast<int>(f.width), static_cast<int>(f.height),
                                            &error);
                if (!gl_) throw DriverError{"cannot draw offscreen: " + error};
            }
            game_.start();
            if (gl_) engine::Director::shared().setRenderer(gl_->renderer());
            break;
        case Word::Mode:
            MODENO = c.mode;
            break;
        case Word::Screen:
            afterStart(cmd);
            if (std::string why; !game_.showScreen(c.text, &why)) throw DriverError{why};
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
            // The drawing surface is made at start and only when rendering was asked for, so
            // without it there is nothing to save.
            if (!gl_) throw DriverError{"shot needs the driver started with --render"};
            std::string error;
            if (!gl_->shot(c.text, &error))
                throw DriverError{"cannot write " + c.text + ": " + error};
            break;
        }
        case Word::Settings:
            game_.openStore();  // before start: the store file chosen so far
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
            // Leaves without the flush below; each command before it has already flushed its own
            // output.
            return false;
        case Word::Press: {
            // The keys a player's keyboard gives the game; the network key is the window's.
            const engine::KeyCode key = script::PressedKey(c.text);
            if (key == engine::KeyCode::F2)
                throw DriverError{"press f2 works only in the window's script (here: online)"};
            afterStart(cmd);
            // Both halves of the key press happen within one command, with no game time passed
            // between them.
            engine::Director::shared().keyPressed(key);
            engine::Director::shared().keyReleased(key);
            break;
        }
        case Word::Click:
        case Word::Type:
            // The parser keeps the window's words out of a driver script.
            throw DriverError{cmd + " works only in the window's script"};
    }
    // A program reading this output through a pipe gets each answer as soon as its command is
    // done, not when a buffer fills.
    std::cout.flush();
    return true;
}

engine::Vec2 Driver::point(const Command& c) {
    return {static_cast<float>(c.x), static_cast<float>(c.y)};
}
// Called ahead of the command's own work, so a refused command changes nothing in the game.
void Driver::beforeStart(const std::string& cmd) {
    if (game_.started()) throw DriverError{cmd + " must come before start"};
}
void Driver::afterStart(const std::string& cmd) {
    if (!game_.started()) throw DriverError{cmd + " needs start first"};
}
// The store is opened before the write, so the value goes to the store file chosen so far. The
// setter follows the type the value holds: an int goes to setInt, and what is neither bool, int
// nor double goes to setString.
void Driver::set(const Command& c) {
    beforeStart("set");
    game_.openStore();
    auto& store = engine::SettingsStore::shared();
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Since v is a const reference, decltype(v) is a type such as const int&. Without the
            // decay no test here would match and each value would reach the setString branch.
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

// Returns 0 when the script ends or quits, and 2 at the first error, with the rest of the script
// not run.
int RunDriverScript(std::istream& in, const std::string& name, bool render) {
    Driver driver(render);
    script::Reader reader(in, name, script::Dialect::Driver);
    Command c;
    std::string error;
    while (reader.next(c, error)) {
        try {
            if (!driver.run(c)) return 0;
        } catch (const DriverError& e) {
            error = name + ":" + std::to_string(c.line) + ": " + e.message;
            break;
        }
    }
    // The reader returns false both at the end of the script and on a line it cannot read; only
    // the error text tells them apart.
    if (error.empty()) return 0;
    // Standard output is flushed first, so the answers given so far appear ahead of the error when
    // both go to the same place.
    std::cout.flush();
    std::cerr << error << "\n";
    return 2;
}

}  // namespace headless
