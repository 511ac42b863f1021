#include "engine/Font.h"

#include <cstring>

namespace engine {

bool Font::IsFontHeader(std::span<const std::uint8_t> header) {
    if (header.size() < 12) {
        return false;
    }
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>((header[at] << 8) | header[at + 1]);
    };
    const auto tag = [&](const char* name) {
        return std::memcmp(header.data(), name, 4) == 0;
    };
    if (tag("ttcf")) {
        const std::uint32_t major = u16(4);
        const std::uint32_t faces = (u16(8) << 16) | u16(10);
        return (major == 1 || major == 2) && faces >= 1;
    }
    static constexpr std::uint8_t kTrueType[4] = {0x00, 0x01, 0x00, 0x00};
    if (std::memcmp(header.data(), kTrueType, 4) != 0 && !tag("true") && !tag("OTTO")) {
        return false;
    }
    const std::uint32_t tables = u16(4);
    return tables >= 1 && tables <= 255;
}

} // namespace engine
