#pragma once

// Sprite: a picture by its size in pixels; a ".png" file under the presentation folder (only its size is
// read here; the window back end decodes the pixels).

#include "engine/Asset.h"
#include "engine/Vector2.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

namespace engine {

class Sprite final : public Asset {
public:
    Sprite(std::string name, int width, int height, std::filesystem::path file = {})
        : Asset(std::move(name))
        , mWidth(width)
        , mHeight(height)
        , mFile(std::move(file)) {}

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // The file it came from; empty for one made in code.
    const std::filesystem::path& GetFile() const { return mFile; }

    // The longest side a sprite may have: the texture limit of the renderers the game draws with (a
    // larger picture takes hundreds of megabytes to decode, and many renderers refuse it anyway).
    static constexpr int kMaxSide = 4096;
    // What of a PNG file is read: its signature and IHDR chunk.
    static constexpr std::size_t kHeaderBytes = 64;

    // The size of a PNG image from its header; nothing when the bytes are not a PNG.
    static std::optional<Vector2> ReadPngSize(std::span<const std::uint8_t> bytes);

private:
    int mWidth;
    int mHeight;
    std::filesystem::path mFile;
};

} // namespace engine
