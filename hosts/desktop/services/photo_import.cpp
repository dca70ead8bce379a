/*
 * Brings a picture chosen or dropped by the player into the game. openChooser starts a helper
 * program, poll gathers the path it prints and passes it to importFile, and a worker converts the
 * file. A later poll takes the result and calls finish, so the game and the notices are touched
 * only on the thread that polls. At most one conversion runs, with one more path waiting in next_.
 */
#include "hosts/desktop/services/photo_import.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "hosts/common/photo_save.h"
#include "hosts/desktop/services/spawn.h"

namespace desktop {

PhotoImport::PhotoImport(std::string dataDir, Notices& notices)
    : dataDir_(std::move(dataDir)), notices_(notices) {}

PhotoImport::~PhotoImport() {
    if (chooserOut_ >= 0) close(chooserOut_);
    if (chooser_ > 0) waitpid(chooser_, nullptr, WNOHANG);
}

void PhotoImport::openChooser() {
    if (chooser_ > 0) return;  // already open
    std::vector<std::string> argv;
    if (!findProgram("zenity").empty()) {
        argv = {"zenity", "--file-selection", "--title=Choose your picture",
                "--file-filter=Pictures | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG"};
    } else if (!findProgram("kdialog").empty()) {
        argv = {"kdialog",           "--title", "Choose your picture",
                "--getopenfilename", ".",       "*.png *.jpg *.jpeg|Pictures"};
    } else {
        notices_.show("No file chooser (zenity or kdialog) here: drop a picture on the window");
        return;
    }
    answer_.clear();
    // On failure this is -1, the same as "no chooser open", so the player can try again.
    chooser_ = spawnProgram(argv, &chooserOut_);
    if (chooser_ < 0) notices_.show("The file chooser did not start");
}

void PhotoImport::poll() {
    // A zero wait only asks whether the worker is done, so the frame is not held up.
    if (pending_.valid() &&
        pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        finish(pending_.get());
        // get() has left pending_ invalid, so importFile starts the waiting path now instead of
        // queueing it again. The exchange empties next_ first.
        if (!next_.empty()) importFile(std::exchange(next_, {}));
    }
    if (chooser_ <= 0) return;
    char buf[1024];
    for (;;) {
        ssize_t n = read(chooserOut_, buf, sizeof buf);
        if (n > 0) {
            // Output past the limit is still read but dropped, so the chooser cannot stall on a
            // full pipe. With 8191 bytes held, one more full read fits, so the answer never
            // exceeds 9215 bytes.
            if (answer_.size() < 8192) answer_.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        break;  // end of output or an error
    }
    int status = 0;
    // 0 means that the chooser is still running; what was read so far stays in answer_ for the
    // next call.
    if (waitpid(chooser_, &status, WNOHANG) != chooser_) return;
    chooser_ = -1;
    close(chooserOut_);
    chooserOut_ = -1;
    // The choosers end the path with a line break, which would otherwise become part of the file
    // name.
    while (!answer_.empty() && (answer_.back() == '\n' || answer_.back() == '\r'))
        answer_.pop_back();
    // Cancelled choosers exit non-zero and print nothing: nothing changes.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !answer_.empty()) importFile(answer_);
}

std::string PhotoImport::finish(Converted c) {
    if (c.unreadable) {
        std::fprintf(stderr, "[photo] %s\n", c.error.c_str());
        notices_.show("\"" + c.name + "\" is not a picture the game can read");
        return {};
    }
    if (c.saved.empty()) {
        std::fprintf(stderr, "[photo] cannot save the picture: %s\n", c.error.c_str());
        notices_.show("The picture could not be saved in " +
                      (std::filesystem::path(dataDir_) / "photos").string());
        return {};
    }
    return hosts::deliverPhoto(c) ? c.saved : std::string();
}

std::string PhotoImport::importFileNow(const std::string& path) {
    return finish(
        hosts::convertPhoto(path, (std::filesystem::path(dataDir_) / "photos").string(), saved_++));
}

void PhotoImport::importFile(const std::string& path) {
    if (pending_.valid()) {
        next_ = path;  // after the one being read; a later drop replaces it
        return;
    }
    // std::async copies the path and the folder, so the worker does not depend on the caller's
    // strings. saved_ is raised here on the calling thread, never by the worker.
    pending_ = std::async(std::launch::async, &hosts::convertPhoto, path,
                          (std::filesystem::path(dataDir_) / "photos").string(), saved_++);
}

}  // namespace desktop
