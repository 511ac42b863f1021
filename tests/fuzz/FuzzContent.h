#pragma once

// The packaged content with one file of it replaced by fuzz input: the resource root is the
// repository's content folder, except for the one path that Replace names, whose bytes are read from
// a scratch folder through the same plain-file loader (so byte-order marks and line ends are decoded
// as for real content). Also silences the game's log, whose lines for bad input are expected here.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

// Once per process: a quiet log and the content root. Safe to call on every input.
void InitContent();

// From now on `path` (relative to the content root) reads as `bytes`; an empty path replaces nothing.
void Replace(std::string_view path, std::span<const std::uint8_t> bytes);

// The folder of scratch files for this process.
const std::string& ScratchFolder();

} // namespace fuzz
