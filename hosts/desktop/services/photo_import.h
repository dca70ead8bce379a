#pragma once
// The player's photo on the desktop: chosen with the desktop's file chooser (zenity or
// kdialog, started without a shell, polled without blocking the game) or dropped on the
// window. The picture is decoded with size limits, scaled down to at most 512 pixels a side,
// saved as PNG in the game's data folder (where it stays valid across starts) and handed to
// the game through the saved-image callback.
//
// Decoding a camera-sized file takes a while, so it happens on a worker thread: the window
// goes on drawing, and poll() hands the saved picture to the game on the main thread. A file
// dropped while another is being read waits its turn (only the latest waits).

#include <sys/types.h>

#include <future>
#include <string>

#include "hosts/common/photo_save.h"
#include "hosts/desktop/services/notices.h"

namespace desktop {

class PhotoImport {
  public:
    PhotoImport(std::string dataDir, Notices& notices);
    ~PhotoImport();
    PhotoImport(const PhotoImport&) = delete;
    PhotoImport& operator=(const PhotoImport&) = delete;

    // Opens the file chooser (one at a time).
    void openChooser();
    // Reads the chooser's answer once it has closed; call every frame.
    void poll();
    // Starts importing a picture file on the worker; poll() finishes it: the game hears of the
    // saved PNG through its callback, or the player sees a notice when it is not a readable
    // picture.
    void importFile(const std::string& path);
    bool importing() const { return pending_.valid() || !next_.empty(); }
    // The same at once, on the calling thread: the saved PNG's path, or "" (tests).
    std::string importFileNow(const std::string& path);

  private:
    using Converted = hosts::ConvertedPhoto;
    // On the main thread: tells the game, or the player.
    std::string finish(Converted c);

    std::string dataDir_;
    Notices& notices_;
    pid_t chooser_ = -1;
    int chooserOut_ = -1;
    std::string answer_;
    unsigned saved_ = 0;
    std::future<Converted> pending_;
    std::string next_;
};

}  // namespace desktop
