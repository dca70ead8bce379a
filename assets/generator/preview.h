// Screen previews for reviewing the art (not game files).
#pragma once

#include <string>

namespace art {
// Writes DIR/preview_*.png: the main screen, the table, the mode selection, the result, the
// profile, the store and the quit popup, put together from the pictures in DIR.
void writePreviews(const std::string& dir);
}  // namespace art
