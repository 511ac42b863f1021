#pragma once

// CommandBytes: the exact little-endian readers and writers of the command encoding.
//
// Commands arrive from the network, so a reader never makes up bytes: a read that the stream cannot
// fill throws TruncatedCommand and the decoder drops the command.

#include "foundation/ByteWriter.h"
#include "foundation/Stream.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

class TruncatedCommand : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace CommandBytes {

[[noreturn]] void ThrowTruncated();
// The one-byte fields are most of a frame: read without a call.
inline std::uint8_t ReadU8(Stream& stream) {
    std::uint8_t byte = 0;
    if (stream.Read(std::span(&byte, 1)) < 1) {
        ThrowTruncated();
    }
    return byte;
}
std::int32_t ReadI32(Stream& stream);
std::int64_t ReadI64(Stream& stream);
// An unsigned 16-bit byte count, then that many UTF-8 bytes (ill-formed ones become U+FFFD).
std::string ReadString(Stream& stream);

inline void WriteU8(ByteWriter& out, std::uint8_t value) {
    out.U8(value);
}
inline void WriteI32(ByteWriter& out, std::int32_t value) {
    out.I32(value);
}
inline void WriteI64(ByteWriter& out, std::int64_t value) {
    out.I64(value);
}
// An unsigned 16-bit byte count, then the bytes. Throws std::length_error for more than 65535 bytes;
// nothing is written then.
void WriteString(ByteWriter& out, std::string_view text);

} // namespace CommandBytes
