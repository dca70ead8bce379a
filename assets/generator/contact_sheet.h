// One picture that shows every picture of the asset folder at a glance, for reviewing the art.
#pragma once

#include <string>

namespace art {
// Writes DIR/contact_sheet.png; false when nothing could be read or written.
bool writeContactSheet(const std::string& dir);
}  // namespace art
