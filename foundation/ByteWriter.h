#pragma once

// ByteWriter: appends little-endian values to a byte array in memory, without a call per value (the
// encoders of frames and commands write many small values into one buffer, then hand it over at once).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& bytes)
        : mBytes(bytes) {}

    void U8(std::uint8_t value) { mBytes.push_back(value); }
    void U16(std::uint16_t value) { Little<2>(value); }
    void I32(std::int32_t value) { Little<4>(static_cast<std::uint32_t>(value)); }
    void I64(std::int64_t value) { Little<8>(static_cast<std::uint64_t>(value)); }
    void Append(std::span<const std::uint8_t> bytes) {
        mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    }

    std::size_t size() const { return mBytes.size(); }
    std::vector<std::uint8_t>& bytes() const { return mBytes; }

private:
    template <std::size_t N>
    void Little(std::uint64_t value) {
        const std::size_t at = mBytes.size();
        mBytes.resize(at + N);
        for (std::size_t i = 0; i < N; ++i, value >>= 8) {
            mBytes[at + i] = static_cast<std::uint8_t>(value);
        }
    }

    std::vector<std::uint8_t>& mBytes;
};
