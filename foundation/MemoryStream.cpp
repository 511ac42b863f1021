#include "foundation/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

MemoryStream::MemoryStream(std::span<const std::uint8_t> bytes)
    : mBytes(bytes.begin(), bytes.end()) {}

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes)
    : mBytes(std::move(bytes)) {}

MemoryStream::MemoryStream(const MemoryStream& other)
    : Stream(other)
    , mBytes(other.mBytes)
    , mPosition(other.Position()) {}

MemoryStream::MemoryStream(MemoryStream&& other) noexcept
    : Stream(other)
    , mPosition(other.Position()) {
    other.CloseWindow();
    mBytes = std::move(other.mBytes);
}

MemoryStream& MemoryStream::operator=(const MemoryStream& other) {
    if (this != &other) {
        Stream::operator=(other);
        mWindowStart = nullptr;
        mBytes = other.mBytes;
        mPosition = other.Position();
    }
    return *this;
}

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
    if (this != &other) {
        Stream::operator=(other);
        mWindowStart = nullptr;
        other.CloseWindow();
        mPosition = other.mPosition;
        mBytes = std::move(other.mBytes);
    }
    return *this;
}

void MemoryStream::CloseWindow() noexcept {
    mPosition = Position();
    mWindowStart = nullptr;
    SetReadWindow(nullptr, nullptr);
}

std::size_t MemoryStream::ReadSome(std::span<std::uint8_t> buffer) {
    CloseWindow();
    if (mPosition >= mBytes.size()) {
        return 0;
    }
    const std::size_t count = std::min(buffer.size(), mBytes.size() - mPosition);
    const std::uint8_t* from = mBytes.data() + mPosition;
    std::memcpy(buffer.data(), from, count);
    mPosition += count;
    // The bytes after this read are shown to the next reads.
    mWindowStart = mBytes.data() + mPosition;
    SetReadWindow(mWindowStart, mBytes.data() + mBytes.size());
    return count;
}

void MemoryStream::WriteAll(std::span<const std::uint8_t> bytes) {
    CloseWindow();
    if (bytes.empty()) {
        return;
    }
    const std::size_t end = mPosition + bytes.size();
    if (end > mBytes.size()) {
        mBytes.resize(end);
    }
    std::copy(bytes.begin(), bytes.end(), mBytes.begin() + static_cast<std::ptrdiff_t>(mPosition));
    mPosition = end;
}

std::uint8_t* MemoryStream::LendWriteWindow(std::size_t count) {
    CloseWindow();
    const std::size_t end = mPosition + count;
    if (end > mBytes.size()) {
        mBytes.resize(end);
    }
    std::uint8_t* at = mBytes.data() + mPosition;
    mPosition = end;
    return at;
}
