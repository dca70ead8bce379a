/*
 * Holds an exclusive flock through one open descriptor, where -1 means no lock. Moving hands the
 * descriptor over, and acquire() and the destructor both go through release().
 */
#include "engine/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    release();
}

bool FolderLock::acquire(const std::string& folder, std::string* why) {
    // Released first because flock treats a second open of the same file as a rival, even within
    // one process.
    release();
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += kFileName;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the
    // lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why) *why = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved because close may change errno.
        const int error = errno;
        ::close(fd);
        if (why) {
            *why = error == EWOULDBLOCK ? "another game is running on " + folder
                                        : "cannot lock " + path + ": " + std::strerror(error);
        }
        return false;
    }
    fd_ = fd;
    return true;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor lets the lock go
    fd_ = -1;
}

}  // namespace engine
