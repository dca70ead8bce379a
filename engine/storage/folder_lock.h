#pragma once
// One game process per data folder. Two processes on one store would both write its temporary
// file and rename it over the store, each losing the other's saves; the second one to start
// takes no lock and should not run.
//
// The lock is an advisory lock (flock) on a small file in the folder, held for as long as the
// FolderLock lives. The system lets it go when the process ends in any way, so a crash or a
// kill never leaves a folder locked.

#include <string>

namespace engine {

class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes the lock of `folder` (its file is "<folder>/.lock"). False, with *why set, when
    // another process holds it or the lock file cannot be made.
    bool acquire(const std::string& folder, std::string* why);
    bool held() const { return fd_ >= 0; }
    void release();

    static constexpr const char* kFileName = ".lock";

  private:
    int fd_ = -1;
};

}  // namespace engine
