#pragma once
// The CRC-32 the game's own files carry to tell damage from an intact file: the settings file's
// closing line and every line of a sealed log. One table, built once.

#include <cstdint>
#include <string_view>

namespace engine {

// The text's CRC-32 (the common reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::string_view text);

}  // namespace engine
