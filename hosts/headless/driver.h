#pragma once
// The headless driver: runs the real game with no window from a script of commands, one per
// line, and prints one JSON object per line on standard output for each query. hosts/script
// reads the lines; a Driver runs them. veska-driver is a command line around RunDriverScript,
// and the fuzz target for scripts runs commands through a Driver in its own process.

#include <istream>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/storage/folder_lock.h"
#include "hosts/headless/driver_render.h"
#include "hosts/headless/headless_game.h"
#include "hosts/script/script_parser.h"

namespace headless {

// A command that cannot run where it stands (`tap` before `start`, an unknown screen, ...).
struct DriverError {
    std::string message;
};

class Driver {
  public:
    // `render`: draw every frame offscreen with GL, for `shot`.
    explicit Driver(bool render) : render_(render) {}

    // Runs one command; false on `quit`. Throws DriverError.
    bool run(const script::Command& c);

  private:
    static engine::Vec2 point(const script::Command& c);
    void beforeStart(const std::string& cmd);
    void afterStart(const std::string& cmd);
    void set(const script::Command& c);

    engine::FolderLock storeLock_;  // of the folder `store` named
    HeadlessGame game_;
    bool render_ = false;
    std::unique_ptr<OffscreenRender> gl_;
};

// Runs a whole script on a fresh game. 0 at its end or at `quit`; 2 after printing
// "NAME:LINE: what is wrong" on standard error for a bad line.
int RunDriverScript(std::istream& in, const std::string& name, bool render);

}  // namespace headless
