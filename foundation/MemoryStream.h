#pragma once

// MemoryStream: a Stream over a byte array in memory, read and written at one position. Writing past
// the end grows the array.

#include "foundation/Stream.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    // A stream over a copy of `bytes`, positioned at the start.
    explicit MemoryStream(std::span<const std::uint8_t> bytes);
    explicit MemoryStream(std::vector<std::uint8_t> bytes);
    MemoryStream(const MemoryStream& other);
    MemoryStream(MemoryStream&& other) noexcept;
    MemoryStream& operator=(const MemoryStream& other);
    MemoryStream& operator=(MemoryStream&& other) noexcept;
    ~MemoryStream() override = default;

    std::size_t Length() const noexcept { return mBytes.size(); }
    std::size_t Position() const noexcept {
        return mWindowStart == nullptr ? mPosition
                                       : mPosition + static_cast<std::size_t>(WindowAt() - mWindowStart);
    }
    // A position past the end is allowed; reads there deliver nothing, a write fills the gap with zeros.
    void SetPosition(std::size_t position) noexcept {
        CloseWindow();
        mPosition = position;
    }

    // The whole content, whatever the position.
    std::span<const std::uint8_t> Bytes() const noexcept { return mBytes; }
    std::vector<std::uint8_t> ToArray() const { return mBytes; }

protected:
    std::size_t ReadSome(std::span<std::uint8_t> buffer) override;
    void WriteAll(std::span<const std::uint8_t> bytes) override;
    bool CanLendWriteWindow() const noexcept override { return true; }
    std::uint8_t* LendWriteWindow(std::size_t count) override;

private:
    // Takes what reads took from the window into the position, and closes it.
    void CloseWindow() noexcept;

    std::vector<std::uint8_t> mBytes;
    // The position when the read window opened (or now, when there is none).
    std::size_t mPosition = 0;
    const std::uint8_t* mWindowStart = nullptr;
};
