// presentbake: draws the presentation's pictures and sounds from their readable list.
//
//   presentbake SOURCE OUTDIR           writes every file of SOURCE under OUTDIR
//   presentbake --check SOURCE OUTDIR   exits 1 when a file is missing or differs from a fresh bake
//
// Exit status 2 for a bad command line or a source that does not bake.

#include "tools/presentbake/PresentBake.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = !args.empty() && args.front() == "--check";
    if (check) {
        args.erase(args.begin());
    }
    if (args.size() != 2) {
        std::cerr << "usage: presentbake [--check] SOURCE OUTDIR\n";
        return 2;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::cerr << "presentbake: cannot read " << args[0] << "\n";
        return 2;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto files = presentbake::Bake(source, error);
    if (!files) {
        std::cerr << "presentbake: " << args[0] << ": " << error << "\n";
        return 2;
    }
    const std::filesystem::path out(args[1]);
    int stale = 0;
    for (const auto& [path, bytes] : *files) {
        const std::filesystem::path file = out / path;
        if (check) {
            std::ifstream old(file, std::ios::binary);
            const std::vector<std::uint8_t> held((std::istreambuf_iterator<char>(old)),
                                                 std::istreambuf_iterator<char>());
            if (held != bytes) {
                std::cerr << "presentbake: " << file.string() << " is not current\n";
                ++stale;
            }
            continue;
        }
        std::filesystem::create_directories(file.parent_path());
        std::ofstream write(file, std::ios::binary | std::ios::trunc);
        write.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!write) {
            std::cerr << "presentbake: cannot write " << file.string() << "\n";
            return 2;
        }
    }
    return stale == 0 ? 0 : 1;
}
