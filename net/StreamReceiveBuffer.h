#pragma once

// StreamReceiveBuffer: reassembles a received byte stream into stream frames and decodes them.
//
// A frame is a signed 32-bit little-endian total length that counts its own 4 bytes, then one message
// envelope. The buffer starts at min(1024, maxPacketSize) bytes and doubles, up to maxPacketSize, only
// when a read fills it exactly; it never shrinks. A read goes into buffer()[pos()..] for at most
// length() bytes, then Cost records it and UnpackDataToMsgs takes out every complete frame.
//
// A declared total below 4 or above maxPacketSize can never be a frame: the stream is broken at once,
// without waiting for more bytes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Connection;
class Msg;

class StreamReceiveBuffer {
public:
    explicit StreamReceiveBuffer(int maxPacketSize);

    int pos() const noexcept { return mPos; }
    // The free space after pos().
    int length() const noexcept { return static_cast<int>(mBuffer.size()) - mPos; }
    int capacity() const noexcept { return static_cast<int>(mBuffer.size()); }
    int maxPacketSize() const noexcept { return mMaxPacketSize; }
    // Where the next read goes: the free space.
    std::span<std::uint8_t> FreeSpace() noexcept {
        return std::span<std::uint8_t>(mBuffer).subspan(static_cast<std::size_t>(mPos));
    }

    // Records that `length` bytes were just read into the free space.
    void Cost(int length);
    // Appends the message of every complete frame to `msgs` (stamped with `conn`) and moves the
    // incomplete rest to the front. False: the stream is broken (a length outside the allowed range, an
    // envelope that does not decode); the buffer and `msgs` are then left as they were.
    bool UnpackDataToMsgs(const std::shared_ptr<Connection>& conn, std::vector<std::shared_ptr<Msg>>& msgs);

private:
    int mMaxPacketSize;
    int mPos = 0;
    std::vector<std::uint8_t> mBuffer;
};
