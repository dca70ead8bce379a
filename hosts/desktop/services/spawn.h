#pragma once
// Starting helper programs (file chooser, browser, notifications) without a shell: the
// arguments go to the program as they are, so a file name or link cannot run commands.

#include <sys/types.h>

#include <string>
#include <vector>

namespace desktop {

// The program's full path from $PATH, or "" when it is not installed.
std::string findProgram(const std::string& name);

// Starts the program with these arguments (argv[0] is looked up in $PATH). With stdoutFd, its
// standard output is a pipe whose non-blocking read end is returned there. -1 on failure.
pid_t spawnProgram(const std::vector<std::string>& argv, int* stdoutFd = nullptr);

// Starts a program we do not wait for; it is reaped by reapDetached(). False on failure.
bool launchDetached(const std::vector<std::string>& argv);
void reapDetached();

}  // namespace desktop
