// One picture that shows every picture of the asset folder at a glance, for reviewing the art.
#pragma once

#include <cairo.h>

#include <string>

namespace art {
// Writes DIR/contact_sheet.png; false when nothing could be read or written.
bool writeContactSheet(const std::string& dir);
// A PNG or JPEG file as a cairo surface, or null when it cannot be read.
cairo_surface_t* loadPicture(const std::string& path);
}  // namespace art
