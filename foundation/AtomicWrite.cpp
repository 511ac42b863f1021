#include "foundation/AtomicWrite.h"

#include "engine/AtomicFile.h"

#include <stdexcept>
#include <string>

void AtomicWrite::WriteAllBytes(const std::filesystem::path& target, std::span<const std::byte> bytes) {
    WriteAllText(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void AtomicWrite::WriteAllText(const std::filesystem::path& target, std::string_view text) {
    std::string error;
    if (!engine::WriteFileAtomically(target, text, error)) {
        throw std::runtime_error("cannot write " + target.string() + ": " + error);
    }
}
