#pragma once
// The player's photo on the desktop: chosen with the desktop's file chooser (zenity or
// kdialog, started without a shell, polled without blocking the game) or dropped on the
// window. The picture is decoded with size limits, scaled down to at most 512 pixels a side,
// saved as PNG in the game's data folder (where it stays valid across starts) and handed to
// the game through the saved-image callback.

#include <sys/types.h>

#include <string>

#include "hosts/desktop/services/notices.h"

namespace desktop {

class PhotoImport {
  public:
    static constexpr int kMaxSide = 512;

    PhotoImport(std::string dataDir, Notices& notices);
    ~PhotoImport();
    PhotoImport(const PhotoImport&) = delete;
    PhotoImport& operator=(const PhotoImport&) = delete;

    // Opens the file chooser (one at a time).
    void openChooser();
    // Reads the chooser's answer once it has closed; call every frame.
    void poll();
    // Imports a picture file; the saved PNG's path, or "" (with a notice) when it is not a
    // readable picture. On success the game hears of it through its callback.
    std::string importFile(const std::string& path);

  private:
    std::string dataDir_;
    Notices& notices_;
    pid_t chooser_ = -1;
    int chooserOut_ = -1;
    std::string answer_;
    unsigned saved_ = 0;
};

}  // namespace desktop
