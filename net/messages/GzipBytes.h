#pragma once

// GzipBytes: one gzip stream (RFC 1952) made from bytes in memory, and read back with a bound on the
// inflated size, so a small packet cannot expand without limit.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace GzipBytes {

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes);
// The inflated bytes of the gzip stream at the start of `gzip` (bytes after its end are ignored).
// Throws std::runtime_error for a malformed or truncated stream, or one that inflates beyond maxBytes.
std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> gzip, std::size_t maxBytes);

} // namespace GzipBytes
