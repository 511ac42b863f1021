#pragma once

// Whole-file writes that a crash cannot tear: the contents go to a temporary file beside the target,
// "<file>.tmp.<process id>.<count>", are flushed to the disk, and the temporary file is then renamed over
// the target. A reader sees the old file or the new one, never a mix. Every write has a temporary name
// of its own, so processes and threads that write the same file at once never write into each other's
// temporary file: the last rename wins, whole.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The permissions of an ordinary file: its owner writes, everyone reads (before the process's umask).
constexpr std::filesystem::perms kOrdinaryFilePerms =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
    std::filesystem::perms::group_read | std::filesystem::perms::others_read;
// For files that hold secrets: only the owner reads and writes.
constexpr std::filesystem::perms kPrivateFilePerms =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Creates the target's folder when needed; the new file has the permissions `perms`. On failure answers
// false with a reason in `error` and leaves the target as it was.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents, std::string& error,
                         std::filesystem::perms perms = kOrdinaryFilePerms);

// A fresh temporary name for one write of `target` (each call answers another one).
std::filesystem::path AtomicTempPath(const std::filesystem::path& target);

// Removes the temporary files of `target` that writes which did not finish left behind: those of
// processes that no longer run, and the single "<file>.tmp" of older versions. Another running
// writer's file is left alone. Answers the files removed.
std::vector<std::filesystem::path> RemoveAbandonedAtomicTemps(const std::filesystem::path& target);

} // namespace engine
