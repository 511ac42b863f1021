#pragma once

// GzipBytes: one gzip stream (RFC 1952) made from bytes in memory, and read back with a bound on the
// inflated size, so a small packet cannot expand without limit. Each thread keeps one compressor and one
// decompressor and resets them for every stream, so their tables are set up once per thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace GzipBytes {

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes);
// The same stream, appended to `out`.
void CompressTo(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out);
// The inflated bytes of the gzip stream at the start of `gzip` (bytes after its end are ignored).
// Throws std::runtime_error for a malformed or truncated stream, or one that inflates beyond maxBytes.
std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> gzip, std::size_t maxBytes);

} // namespace GzipBytes
