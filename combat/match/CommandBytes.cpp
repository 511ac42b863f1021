#include "combat/match/CommandBytes.h"

#include "foundation/UnicodeText.h"

#include <array>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

void ReadExact(Stream& stream, std::span<std::uint8_t> bytes) {
    if (stream.Read(bytes) < bytes.size()) {
        CommandBytes::ThrowTruncated();
    }
}

template <typename T>
T ReadLittle(Stream& stream) {
    std::array<std::uint8_t, sizeof(T)> bytes{};
    ReadExact(stream, bytes);
    std::uint64_t value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return static_cast<T>(value);
}

} // namespace

namespace CommandBytes {

void ThrowTruncated() {
    throw TruncatedCommand("command truncated: the data ends inside the command");
}

std::int32_t ReadI32(Stream& stream) {
    return ReadLittle<std::int32_t>(stream);
}
std::int64_t ReadI64(Stream& stream) {
    return ReadLittle<std::int64_t>(stream);
}

std::string ReadString(Stream& stream) {
    const std::uint16_t length = ReadLittle<std::uint16_t>(stream);
    std::vector<std::uint8_t> bytes(length);
    ReadExact(stream, bytes);
    return UnicodeText::ToValidUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteString(ByteWriter& out, std::string_view text) {
    if (text.size() > 65535) {
        throw std::length_error("Util.WriteString: " + std::to_string(text.size()) +
                                " bytes do not fit the 16-bit length of the stream form (at most 65535)");
    }
    out.U16(static_cast<std::uint16_t>(text.size()));
    out.Append(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace CommandBytes
