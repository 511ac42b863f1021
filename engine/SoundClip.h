#pragma once

// SoundClip: a sound by its length; a ".wav" file under the presentation folder (its header gives the
// length; the audio back end decodes the samples).

#include "engine/Asset.h"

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

    // The length in seconds of PCM WAV bytes; nothing when they are not a readable WAV.
    static std::optional<float> ReadWavLength(std::span<const std::uint8_t> bytes);

private:
    float mLength;
    std::filesystem::path mFile;
};

} // namespace engine
