#pragma once

// ProcessFolder: a scratch folder of this fuzzing process under the system's temporary folder
// ("<prefix><pid>"), made when it is constructed and removed with everything in it when it is
// destroyed. Held in a function's static, it goes when the process ends normally, as libFuzzer ends it
// after -max_total_time or -runs; a crashing run leaves it, beside its artifact.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

class ProcessFolder {
public:
    explicit ProcessFolder(std::string_view prefix)
        : mPath(std::filesystem::temp_directory_path() / (std::string(prefix) + std::to_string(::getpid()))) {
        std::filesystem::create_directories(mPath);
    }
    ~ProcessFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

} // namespace fuzz
