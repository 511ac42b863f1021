#pragma once

// AtomicWrite: whole-file writes for the code that must not reach the engine itself (the simulation's
// baked files, the tools): the new contents go to a temporary file beside the target, which then
// replaces it, so a failed or interrupted write leaves the old file whole (see engine/AtomicFile.h).

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

class AtomicWrite {
public:
    AtomicWrite() = delete;

    // Creates the target's folder when needed. Throws std::runtime_error naming the file and the
    // reason when it cannot be written; the target is then as it was.
    static void WriteAllBytes(const std::filesystem::path& target, std::span<const std::byte> bytes);
    static void WriteAllText(const std::filesystem::path& target, std::string_view text);
};
