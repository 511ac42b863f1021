#pragma once

// Font: a type face; a TrueType or OpenType file (".ttf", ".otf", or a ".ttc" collection) under the
// presentation folder. The loader checks the file's header; the text measurer and the window back end
// open the file itself (engine/ui/RichText.h says which font the texts use).

#include "engine/Asset.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace engine {

class Font final : public Asset {
public:
    // What of the file the loader reads: the table directory at its start, never the glyphs.
    static constexpr std::size_t kHeaderBytes = std::size_t{64} << 10;

    Font(std::string name, std::filesystem::path file)
        : Asset(std::move(name))
        , mFile(std::move(file)) {}

    const std::filesystem::path& GetFile() const { return mFile; }

    // Whether `header` (the file's first bytes; 12 are enough) begins a font file: the version tag of a
    // TrueType face (0x00010000 or "true"), of an OpenType face with CFF outlines ("OTTO") with a table
    // count from 1 to 255, or of a collection ("ttcf", version 1 or 2, at least one face).
    static bool IsFontHeader(std::span<const std::uint8_t> header);

private:
    std::filesystem::path mFile;
};

} // namespace engine
