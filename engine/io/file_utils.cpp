/*
 * Finds files by name in an ordered list of folders, reads them up to a size limit, chooses a
 * folder for the game's own data and writes files by replacing them whole. Found names are
 * remembered in each object and, if one is set, in a store shared with others. A change of folders
 * empties the first and changes the key used for the second. The object's mutex covers the
 * folders, the remembered names and the writable path; file contents are read after it is
 * released.
 */
#include "engine/io/file_utils.h"

#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/context/internal/services.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Folders are joined to names by plain appending, so they must end in a slash. An empty path stays
// empty instead of turning into the root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isFile(const std::string& path) {
    // With an error code a path that is missing or cannot be reached gives false instead of an
    // exception.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool makeFolder(const std::string& path) {
    std::error_code ec;
    // Mostly it is there already: one look at the disk then.
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    // Asked again because create_directories() also returns false when it made nothing new, as
    // when another process made the folder meanwhile.
    return fs::is_directory(path, ec);
}

std::string userDataFolder() {
    // A relative XDG_DATA_HOME is passed over. HOME comes next, so "/home/p" gives
    // "/home/p/.local/share/", and the temporary folder is the last resort.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return withSlash(xdg);
    if (const char* home = std::getenv("HOME"); home && *home) {
        return withSlash(home) + ".local/share/";
    }
    std::error_code ec;
    return withSlash(fs::temp_directory_path(ec).string());
}

}  // namespace

FileUtils& FileUtils::shared() {
    return detail::currentService<FileUtils>(detail::Service::Files);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    for (const auto& p : paths) {
        // An empty entry would make names resolve against the working directory, so it is dropped.
        if (!p.empty()) searchPaths_.push_back(withSlash(p));
    }
    searchPathsChanged();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (path.empty()) return;
    std::lock_guard lock(mutex_);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), withSlash(path));
    } else {
        searchPaths_.push_back(withSlash(path));
    }
    searchPathsChanged();
}

// The caller must hold mutex_. Remembered paths go because another folder may now come first for
// the same name.
void FileUtils::searchPathsChanged() {
    found_.clear();
    searchKey_.clear();
    // The newline after each folder keeps lists apart: "a/" and "b/" must not give the same key as
    // the single folder "a/b/".
    for (const auto& folder : searchPaths_) searchKey_.append(folder).push_back('\n');
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::searchPathsKey() const {
    std::lock_guard lock(mutex_);
    return searchKey_;
}

void FileUtils::appendSearchPathsKey(std::string& to) const {
    std::lock_guard lock(mutex_);
    to += searchKey_;
}

bool FoundFiles::find(const std::string& key, std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = paths_.find(key);
    if (it == paths_.end()) return false;
    // Copied out under the lock, so the caller holds no reference into the map.
    path = it->second;
    return true;
}

void FoundFiles::keep(const std::string& key, const std::string& path) {
    std::lock_guard lock(mutex_);
    // The first path kept under a key stays; a later one is ignored.
    paths_.try_emplace(key, path);
}

std::string FileUtils::fullPathFor(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) return {};
    // Absolute paths are checked on disk at each call and are not remembered.
    if (nameOrPath.front() == '/') return isFile(nameOrPath) ? nameOrPath : std::string();
    std::lock_guard lock(mutex_);
    if (auto known = found_.find(nameOrPath); known != found_.end()) return known->second;
    std::string key;
    if (shared_) {
        // FoundFiles locks its own mutex while this one is held. It calls nothing back, so the
        // order cannot turn round.
        key = searchKey_ + nameOrPath;
        if (std::string path; shared_->find(key, path))
            return found_.emplace(nameOrPath, std::move(path)).first->second;
    }
    // The first folder that has the file wins, so the order of the search paths decides between
    // files of the same name.
    for (const auto& folder : searchPaths_) {
        std::string candidate = folder + nameOrPath;
        if (isFile(candidate)) {
            if (shared_) shared_->keep(key, candidate);
            return found_.emplace(nameOrPath, std::move(candidate)).first->second;
        }
    }
    // A miss is not remembered, so a file that appears later is found.
    return {};
}

void FileUtils::shareFound(std::shared_ptr<FoundFiles> found) {
    std::lock_guard lock(mutex_);
    // Names this object already remembers stay as they are; the shared store is asked about the
    // others.
    shared_ = std::move(found);
}

std::optional<std::vector<std::uint8_t>> FileUtils::readBytes(const std::string& nameOrPath,
                                                              std::size_t maxBytes) const {
    std::string path = fullPathFor(nameOrPath);
    if (path.empty()) return std::nullopt;
    return readFileBytes(path, maxBytes);
}

std::optional<std::string> FileUtils::readText(const std::string& nameOrPath,
                                               std::size_t maxBytes) const {
    auto bytes = readBytes(nameOrPath, maxBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string FileUtils::writablePath() const {
    std::lock_guard lock(mutex_);
    if (writablePath_.empty()) {
        std::string folder = userDataFolder() + applicationName_ + "/";
        // Remembered only if the folder could be made. Otherwise the path is still returned and
        // the next call tries again.
        if (makeFolder(folder)) writablePath_ = folder;
        return folder;
    }
    makeFolder(writablePath_);  // it may have been removed since
    return writablePath_;
}

bool FileUtils::setWritablePath(const std::string& path) {
    if (path.empty()) return false;
    std::string folder = withSlash(path);
    // On failure the earlier writable path stays in force.
    if (!makeFolder(folder)) return false;
    std::lock_guard lock(mutex_);
    writablePath_ = folder;
    return true;
}

void FileUtils::setApplicationName(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Does not move a writable path that is already set; the name is used when writablePath()
    // first makes one.
    applicationName_ = name.empty() ? "game" : name;
}

std::string byteSizeText(std::uint64_t bytes) {
    // A larger unit is used only when it divides evenly: 3145728 gives "3 MiB" and 2048 gives "2
    // KiB", but 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    // No file size is above SIZE_MAX, so the head branch is not taken and the whole file is read.
    return readRegularFileHead(path, maxBytes, SIZE_MAX);
}

FileRead readRegularFileHead(const std::string& path, std::size_t maxBytes, std::size_t headBytes) {
    FileRead r;
    auto refuse = [&](std::string why) {
        r.status = FileRead::Status::Refused;
        r.why = std::move(why);
        r.bytes.clear();
        return std::move(r);
    };
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer, before its type can be
    // checked.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            r.why = "does not exist";
            return r;
        }
        return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    }
    // Closes the descriptor on each return below, refusals included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    // Asks about the open descriptor, not the path, so the type and size belong to the file being
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        return refuse(std::string("cannot be examined: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse("is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return refuse("is not a regular file (a pipe, device or socket)");
    auto tooLarge = [&](std::uint64_t size) {
        return refuse("is " + std::to_string(size) + " bytes, more than the " +
                      byteSizeText(maxBytes) + " allowed");
    };
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The limit applies to the whole file, even when just its head is wanted.
    if (size > maxBytes) return tooLarge(size);
    if (headBytes < size) {
        r.bytes.resize(headBytes);
        std::size_t done = 0;
        while (done < headBytes) {
            ssize_t n = ::read(fd, r.bytes.data() + done, headBytes - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
            // The file shrank after fstat; what was read is returned as the head.
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        r.bytes.resize(done);
        r.status = FileRead::Status::Read;
        return r;
    }
    // One byte more than fstat said is asked for, to see the end (or a file that grew).
    r.bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t done = 0;
    while (true) {
        if (done == r.bytes.size()) {
            if (done > maxBytes) return tooLarge(done);
            // One byte past the limit is enough to refuse. With 100 bytes reported and 150
            // allowed, the buffer goes from 101 to 151, and filling that means the file is too
            // large.
            r.bytes.resize(std::min(done * 2, maxBytes + 1));
        }
        ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) return tooLarge(done);
    r.bytes.resize(done);
    r.status = FileRead::Status::Read;
    return r;
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path,
                                                       std::size_t maxBytes, std::string* error) {
    FileRead r = readRegularFile(path, maxBytes);
    if (!r.ok()) {
        if (error) *error = path + " " + r.why;
        return std::nullopt;
    }
    return std::move(r.bytes);
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error) {
    // Beside the target, so the rename stays within one folder and can replace the file in a
    // single step.
    const std::string temp = path + ".tmp";
    auto fail = [&](const char* what, bool removeTemp) {
        // Saved first, as unlink() may overwrite it before the message is made.
        int saved = errno;
        if (removeTemp) ::unlink(temp.c_str());
        if (error) *error = path + ": " + what + ": " + std::strerror(saved);
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create a temporary file", false);
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the message.
            if (n == 0) errno = EIO;
            // Called before close(), which could change errno.
            fail("cannot write", true);
            ::close(fd);
            return false;
        }
        // write() may take just part of the data; the loop goes on from there.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (::fsync(fd) != 0) {
        fail("cannot sync", true);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) return fail("cannot close", true);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace", true);
    // The rename itself must reach the disk too.
    std::string folder = fs::path(path).parent_path().string();
    // A bare file name has no parent, so the current folder is opened. The new file is already in
    // place, so a failure here does not change the result.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
