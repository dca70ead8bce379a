#pragma once
// The player's picture, once a host has it as a file (chosen, dropped, or handed over by the
// browser): decoded by the engine's own decoder within generous limits, scaled down to at most
// 512 pixels a side, saved as PNG in the photos folder (where it stays valid across starts)
// and handed to the game through the photo chooser's saved-image callback.

#include <string>

namespace hosts {

inline constexpr int kPhotoMaxSide = 512;

struct ConvertedPhoto {
    std::string name;         // the file's name, for messages
    std::string saved;        // the PNG written, "" when none was
    std::string error;        // for the log, when none was
    bool unreadable = false;  // not a picture we can read (else: it could not be saved)
};

// Decodes, shrinks and saves as photo-<time>-<n>.png in photoDir; touches nothing but the file
// system, so any thread may call it.
ConvertedPhoto convertPhoto(const std::string& source, const std::string& photoDir, unsigned n);

// On the main thread: hands the saved picture to the game. False when the game is not
// listening; the copy is removed then, as nobody would store it.
bool deliverPhoto(const ConvertedPhoto& photo);

}  // namespace hosts
