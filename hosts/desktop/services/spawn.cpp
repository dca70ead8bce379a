/*
 * Finds and starts helper programs and clears up after them. spawnProgram leaves the waiting to
 * its caller, while launchDetached records the process id in a list that reapDetached goes through
 * later. That list has no lock, so both belong on one thread.
 */
#include "hosts/desktop/services/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace desktop {

namespace {
std::vector<pid_t>& detached() {
    static std::vector<pid_t> pids;
    return pids;
}
}  // namespace

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        std::string full = dir + "/" + name;
        struct stat st {};
        // A directory can also pass the X_OK test, hence the check for a regular file.
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0)
            return full;
    }
    return {};
}

pid_t spawnProgram(const std::vector<std::string>& argv, int* stdoutFd) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (stdoutFd) {
        // Close-on-exec keeps both pipe ends out of started programs; the copy made on standard
        // output loses that flag and stays open.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    }
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutFd) {
        // While the parent held this write end, the reader would never see the end of the output.
        close(pipeFds[1]);
        if (rc != 0) {
            close(pipeFds[0]);
        } else {
            fcntl(pipeFds[0], F_SETFL, fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
            *stdoutFd = pipeFds[0];
        }
    }
    return rc == 0 ? pid : -1;
}

bool launchDetached(const std::vector<std::string>& argv) {
    pid_t pid = spawnProgram(argv);
    if (pid < 0) return false;
    detached().push_back(pid);
    return true;
}

void reapDetached() {
    auto& pids = detached();
    for (auto it = pids.begin(); it != pids.end();) {
        int status = 0;
        // 0 means still running; an ended or unknown process leaves the list. Waiting for each id
        // by itself leaves the file chooser's exit status to PhotoImport::poll.
        if (waitpid(*it, &status, WNOHANG) != 0)
            it = pids.erase(it);
        else
            ++it;
    }
}

}  // namespace desktop
