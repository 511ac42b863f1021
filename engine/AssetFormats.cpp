// Reading the few header fields the engine needs from sprite and sound files.

#include "engine/SoundClip.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// The caller must make sure that four bytes exist from `at`. The bytes 00 00 01 00 give 256 here
// and 65536 in LittleEndian32.
std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

std::uint32_t LittleEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

// Checks the bounds itself, so a tag past the end is simply no match. `tag` must have four
// characters, hence the trailing space in "fmt ".
bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

} // namespace

std::optional<Vector2> Sprite::ReadPngSize(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes cover the signature, the length and type of the first chunk, and the width and
    // height at 16 and 20.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || !Tag(bytes, 12, "IHDR")) {
        return std::nullopt;
    }
    const std::uint32_t width = BigEndian32(bytes, 16);
    const std::uint32_t height = BigEndian32(bytes, 20);
    // Up to 1 << 24 a float holds each whole number exactly, so the conversion below loses
    // nothing.
    if (width == 0 || height == 0 || width > (1u << 24) || height > (1u << 24)) {
        return std::nullopt;
    }
    return Vector2(static_cast<float>(width), static_cast<float>(height));
}

// `bytes` may be just the start of the file, with fileSize giving its full length. With a 44-byte
// header, a fileSize of 176444, a byte rate of 176400 and a data size at least that large, the
// result is 1 second.
std::optional<float> SoundClip::ReadWavLength(std::span<const std::uint8_t> bytes, std::uint64_t fileSize) {
    // Taking the larger size keeps `wholeSize - body` from going below zero, as body never exceeds
    // bytes.size().
    const std::uint64_t wholeSize = std::max<std::uint64_t>(fileSize, bytes.size());
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    std::optional<std::uint64_t> dataSize;
    // Chunks: a four-byte tag, a little-endian size, the body padded to an even length.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = LittleEndian32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (Tag(bytes, at, "fmt ")) {
            if (size < 16 || body + 16 > bytes.size()) {
                return std::nullopt;
            }
            byteRate = LittleEndian32(bytes, body + 8);
        } else if (Tag(bytes, at, "data")) {
            // A stream cut short still plays what it holds.
            dataSize = std::min<std::uint64_t>(size, wholeSize - body);
        }
        // Computed in 64 bits so that a size near the 32-bit limit cannot wrap around. An odd size
        // of 5 moves on by 6.
        const std::uint64_t next = std::uint64_t{body} + size + (size & 1u);
        if (next > bytes.size()) {
            break;
        }
        at = static_cast<std::size_t>(next);
    }
    // A byte rate of 0 would divide by zero, and without a data chunk there is nothing to measure.
    if (byteRate == 0 || !dataSize) {
        return std::nullopt;
    }
    return static_cast<float>(static_cast<double>(*dataSize) / byteRate);
}

} // namespace engine
