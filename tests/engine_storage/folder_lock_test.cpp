// One game per data folder: a second taker of the lock is refused, in this process or another,
// and a holder that dies (even by kill -9) leaves the folder free.

#include "engine/storage/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/engine_io/temp_dir.h"

namespace {

using engine::FolderLock;
using testing_support::TempDir;

// In a child process: 0 when it could take the lock, 1 when refused.
int childTakes(const std::string& folder) {
    pid_t pid = fork();
    if (pid == 0) {
        FolderLock lock;
        _exit(lock.acquire(folder, nullptr) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FolderLock, ASecondTakerIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    FolderLock first;
    std::string why;
    ASSERT_TRUE(first.acquire(dir.path(), &why)) << why;
    EXPECT_TRUE(first.held());

    FolderLock second;
    EXPECT_FALSE(second.acquire(dir.path(), &why));
    EXPECT_EQ(why, "another game is running on " + dir.path());
    EXPECT_EQ(childTakes(dir.path()), 1) << "another process is refused too";

    FolderLock moved = std::move(first);  // the lock goes with the object
    EXPECT_FALSE(first.held());
    EXPECT_EQ(childTakes(dir.path()), 1);
    moved.release();
    EXPECT_EQ(childTakes(dir.path()), 0);
    EXPECT_TRUE(second.acquire(dir.path(), &why)) << why;

    FolderLock elsewhere;
    EXPECT_FALSE(elsewhere.acquire(dir.file("no/such/folder"), &why));
    EXPECT_NE(why.find("cannot make the lock file"), std::string::npos) << why;
}

TEST(FolderLock, AHolderKilledOutrightLeavesTheFolderFree) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        FolderLock lock;
        bool ok = lock.acquire(dir.path(), nullptr);
        char c = ok ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    FolderLock mine;
    EXPECT_FALSE(mine.acquire(dir.path(), nullptr));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(mine.acquire(dir.path(), nullptr));
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
