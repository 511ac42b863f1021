#pragma once

// Font: a type face; a ".ttf" or ".otf" file under the presentation folder, opened by the window back end.

#include "engine/Asset.h"

#include <cstddef>
#include <filesystem>

namespace engine {

class Font final : public Asset {
public:
    // What of the file the loader reads: the table directory at its start, never the glyphs.
    static constexpr std::size_t kHeaderBytes = std::size_t{64} << 10;

    Font(std::string name, std::filesystem::path file)
        : Asset(std::move(name))
        , mFile(std::move(file)) {}

    const std::filesystem::path& GetFile() const { return mFile; }

private:
    std::filesystem::path mFile;
};

} // namespace engine
