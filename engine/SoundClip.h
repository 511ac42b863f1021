#pragma once

// SoundClip: a sound by its length; a ".wav" file under the presentation folder (its header gives the
// length; the audio back end decodes the samples).

#include "engine/Asset.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace engine {

class SoundClip final : public Asset {
public:
    SoundClip(std::string name, float lengthSeconds, std::filesystem::path file = {})
        : Asset(std::move(name))
        , mLength(lengthSeconds)
        , mFile(std::move(file)) {}

    // Seconds.
    float GetLength() const { return mLength; }
    const std::filesystem::path& GetFile() const { return mFile; }

    // What of a WAV file is read: its chunks up to the start of the samples.
    static constexpr std::size_t kHeaderBytes = std::size_t{64} << 10;

    // The length in seconds of PCM WAV bytes; nothing when they are not a readable WAV. `bytes` may be
    // the first bytes only of a file of `fileSize` bytes (0: the bytes are the whole file); the samples
    // are then counted up to the end of the file, not of the bytes.
    static std::optional<float> ReadWavLength(std::span<const std::uint8_t> bytes,
                                              std::uint64_t fileSize = 0);

private:
    float mLength;
    std::filesystem::path mFile;
};

} // namespace engine
