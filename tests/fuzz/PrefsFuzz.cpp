// Preferences files from untrusted bytes: reading never throws, a file it cannot use is kept aside
// and the values start empty; what it accepts saves and reads back to the same values.

#include "engine/PlayerPrefs.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("csclient-prefs-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    const std::filesystem::path file = folder / "PlayerPrefs.txt";
    std::filesystem::remove(std::filesystem::path(file).concat(".damaged"));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string value;
    {
        engine::PlayerPrefs prefs(file);
        prefs.SetString("fuzz", "value\n:1 2");
        if (!prefs.Save()) {
            std::abort();
        }
        value = prefs.GetString("fuzz");
    }
    const engine::PlayerPrefs again(file);
    if (again.GetString("fuzz") != value) {
        std::abort();
    }
    return 0;
}
