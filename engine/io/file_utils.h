#pragma once
// Finding and reading the game's files: pictures, fonts, sounds and data are looked up by a
// relative name in a list of search paths (the asset folder first, usually), and the game
// writes into one folder of its own.
//
// Nothing here logs: a failed read answers nullopt / "" and the caller, who knows what the
// file was for, reports it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Where relative names were found, for the FileUtils of any number of contexts on any threads
// (it locks): a context that searches the same folders finds each name where another found it,
// without looking at the disk again. As in each FileUtils' own memory, what was found stays
// for as long as this object lives; a name found nowhere is looked for again next time.
class FoundFiles {
  public:
    // `key` names the folders searched and the name; false when nothing was kept under it.
    bool find(const std::string& key, std::string& path) const;
    void keep(const std::string& key, const std::string& path);

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::string> paths_;
};

class FileUtils {
  public:
    // The current engine context's search paths and writable folder.
    static FileUtils& shared();

    // Search paths are folders; a trailing '/' is added when missing. Empty entries are
    // dropped. Earlier paths win.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> searchPaths() const;
    // The search paths as one text, each folder followed by a newline: a key for what was found
    // in them.
    std::string searchPathsKey() const;
    // The same key added to the end of `to` (a caller that keeps a string for keys reuses it).
    void appendSearchPathsKey(std::string& to) const;

    // An absolute path that names an existing file answers itself; a relative name answers
    // the first search path holding it; "" when the file is nowhere. Where a relative name was
    // found is remembered until the search paths change (the asset folders do not change under
    // a running game, and screens look up the same fonts and files again and again); a name
    // found nowhere is looked for again next time.
    std::string fullPathFor(const std::string& nameOrPath) const;
    // What this FileUtils finds from now on is learnt from and added to `found` (by default it
    // learns alone).
    void shareFound(std::shared_ptr<FoundFiles> found);
    bool exists(const std::string& nameOrPath) const { return !fullPathFor(nameOrPath).empty(); }

    // Found as above and read with readFileBytes' checks and cap.
    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& nameOrPath,
                                                       std::size_t maxBytes) const;
    std::optional<std::string> readText(const std::string& nameOrPath, std::size_t maxBytes) const;

    // The folder the game may write to (settings, saved photos), ending in '/'. Created when
    // missing. Until a host sets one it is the user's data folder ($XDG_DATA_HOME, else
    // ~/.local/share) plus the application name.
    std::string writablePath() const;
    // False when the folder cannot be created; the previous one is kept then.
    bool setWritablePath(const std::string& path);
    void setApplicationName(const std::string& name);

  private:
    void searchPathsChanged();  // with the lock held

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::string searchKey_;  // searchPathsKey()
    mutable std::unordered_map<std::string, std::string> found_;  // relative name -> full path
    std::shared_ptr<FoundFiles> shared_;  // what other contexts found, when shared
    mutable std::string writablePath_;
    std::string applicationName_ = "game";
};

// What reading one file found. Only a regular file is read: the path is opened without
// blocking (a pipe in place of a file would wait forever for a writer), checked with fstat,
// and refused when it is larger than the caller's cap, before any of it is in memory.
struct FileRead {
    enum class Status { Read, Missing, Refused };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes;
    std::string why;  // for Missing and Refused: "is a folder, not a file", ...
    bool ok() const { return status == Status::Read; }
};
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);
// The same checks, then only the first `headBytes` bytes (or the whole file when shorter):
// enough to read a header.
FileRead readRegularFileHead(const std::string& path, std::size_t maxBytes, std::size_t headBytes);

// The same for callers that only need the bytes: nullopt, and *error set to the path and
// the reason, when the file is missing or refused.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path,
                                                       std::size_t maxBytes,
                                                       std::string* error = nullptr);
// "64 MiB", "512 KiB" or "1000 bytes", for the lines that name a cap.
std::string byteSizeText(std::uint64_t bytes);
// Writes a whole file: a temporary beside it, synced, then renamed over the target, so a
// reader never sees half a file. False (and *error set) on failure.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error = nullptr);

}  // namespace engine
