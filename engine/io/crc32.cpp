/*
 * Computes a text's checksum one byte at a time through a 256-entry table, built on the first
 * call.
 */
#include "engine/io/crc32.h"

#include <array>

namespace engine {

std::uint32_t crc32(std::string_view text) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : text) c = table[(c ^ ch) & 0xFFu] ^ (c >> 8);
    // An empty text gives 0, as this undoes the starting value.
    return c ^ 0xFFFFFFFFu;
}

}  // namespace engine
