#pragma once

// Stream: a sequence of bytes read and written in order, the carrier of the binary helpers of Util
// (messages, frames, path maps).
//
// A read asks once for a number of bytes and may get fewer at the end of the data. The stream
// remembers that: ReadPastEnd() stays true from the first short read until ClearReadPastEnd(), so
// a decoder of untrusted bytes decodes a whole record and then checks once whether the data held it.
//
// A stream whose next bytes sit in memory may show them as a read window: reads that the window holds
// take their bytes from it without a call (the decoders read a value of a few bytes at a time).
// Such a stream may also lend a write window: the next bytes, counted as written, for an encoder that
// knows its length to write in place instead of building them elsewhere and copying them in.

#include <cstddef>
#include <cstdint>
#include <span>

class Stream {
public:
    virtual ~Stream() = default;

    // One read request for buffer.size() bytes; returns how many were delivered. Bytes not delivered
    // are left as they were.
    std::size_t Read(std::span<std::uint8_t> buffer) {
        const std::size_t wanted = buffer.size();
        if (wanted <= static_cast<std::size_t>(mWindowEnd - mWindowAt)) {
            for (std::size_t i = 0; i < wanted; ++i) {
                buffer[i] = mWindowAt[i];
            }
            mWindowAt += wanted;
            return wanted;
        }
        const std::size_t delivered = ReadSome(buffer);
        if (delivered < buffer.size()) {
            mReadPastEnd = true;
        }
        return delivered;
    }
    // Writes every byte or throws.
    void Write(std::span<const std::uint8_t> bytes) { WriteAll(bytes); }
    // Whether WriteWindow lends bytes.
    bool LendsWriteWindow() const noexcept { return CanLendWriteWindow(); }
    // The next `count` bytes at the write position, counted as written (the position moves past them);
    // the caller fills every one of them before the next call on the stream. Null, and nothing
    // changed, when the stream lends none. Throws when the bytes cannot be had.
    std::uint8_t* WriteWindow(std::size_t count) { return LendWriteWindow(count); }

    bool ReadPastEnd() const noexcept { return mReadPastEnd; }
    void ClearReadPastEnd() noexcept { mReadPastEnd = false; }

protected:
    Stream() = default;
    // A copy has no read window (it would show the other stream's bytes).
    Stream(const Stream& other) noexcept
        : mReadPastEnd(other.mReadPastEnd) {}
    Stream& operator=(const Stream& other) noexcept {
        mReadPastEnd = other.mReadPastEnd;
        mWindowAt = nullptr;
        mWindowEnd = nullptr;
        return *this;
    }

    virtual std::size_t ReadSome(std::span<std::uint8_t> buffer) = 0;
    virtual void WriteAll(std::span<const std::uint8_t> bytes) = 0;
    virtual bool CanLendWriteWindow() const noexcept { return false; }
    virtual std::uint8_t* LendWriteWindow(std::size_t count) {
        (void)count;
        return nullptr;
    }

    // Shows [at, end) as the next bytes to read; the stream must account for what was taken from it
    // (WindowAt() tells how far reads got) before it moves its position or changes the bytes.
    void SetReadWindow(const std::uint8_t* at, const std::uint8_t* end) noexcept {
        mWindowAt = at;
        mWindowEnd = end;
    }
    const std::uint8_t* WindowAt() const noexcept { return mWindowAt; }

private:
    bool mReadPastEnd = false;
    const std::uint8_t* mWindowAt = nullptr;
    const std::uint8_t* mWindowEnd = nullptr;
};
