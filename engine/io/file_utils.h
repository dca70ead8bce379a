#pragma once
// Finding and reading the game's files: pictures, fonts, sounds and data are looked up by a
// relative name in a list of search paths (the asset folder first, usually), and the game
// writes into one folder of its own.
//
// Nothing here logs: a failed read answers nullopt / "" and the caller, who knows what the
// file was for, reports it.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& shared();

    // Search paths are folders; a trailing '/' is added when missing. Empty entries are
    // dropped. Earlier paths win.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> searchPaths() const;

    // An absolute path that names an existing file answers itself; a relative name answers
    // the first search path holding it; "" when the file is nowhere.
    std::string fullPathFor(const std::string& nameOrPath) const;
    bool exists(const std::string& nameOrPath) const { return !fullPathFor(nameOrPath).empty(); }

    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& nameOrPath) const;
    std::optional<std::string> readText(const std::string& nameOrPath) const;

    // The folder the game may write to (settings, saved photos), ending in '/'. Created when
    // missing. Until a host sets one it is the user's data folder ($XDG_DATA_HOME, else
    // ~/.local/share) plus the application name.
    std::string writablePath() const;
    // False when the folder cannot be created; the previous one is kept then.
    bool setWritablePath(const std::string& path);
    void setApplicationName(const std::string& name);

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
    std::string applicationName_ = "game";
};

// Reads a whole file at an exact path (no search); nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path);
// Writes a whole file: a temporary beside it, synced, then renamed over the target, so a
// reader never sees half a file. False (and *error set) on failure.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error = nullptr);

}  // namespace engine
