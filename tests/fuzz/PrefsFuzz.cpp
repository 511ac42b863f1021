// Preferences files from untrusted bytes: reading never throws, a file it cannot use is kept aside
// and the values start empty; what it accepts saves and reads back to the same values.

#include "ProcessFolder.h"
#include "engine/PlayerPrefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ProcessFolder folder("csclient-prefs-fuzz-");
    const std::filesystem::path file = folder.Path() / "PlayerPrefs.txt";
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
