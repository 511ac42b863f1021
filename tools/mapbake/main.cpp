// mapbake: bakes a readable map source into the map's path map and the scene part of its mode
// template.
//
//   mapbake SOURCE OUTDIR           writes OUTDIR/{scene}_FindPathMap.bytes and OUTDIR/{scene}.xml
//   mapbake --check SOURCE OUTDIR   exits 1 when either file is missing or differs from a fresh bake
//
// Exit status 2 for a bad command line or a source that does not bake.

#include "tools/mapbake/MapBake.h"
#include "tools/mapbake/MapSource.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Usage() {
    std::cerr << "usage: mapbake [--check] SOURCE OUTDIR\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    bool check = false;
    if (!args.empty() && args[0] == "--check") {
        check = true;
        args.erase(args.begin());
    }
    if (args.size() != 2) {
        return Usage();
    }
    const std::filesystem::path sourcePath(args[0]);
    const std::filesystem::path outDir(args[1]);

    const std::optional<std::string> text = ReadFile(sourcePath);
    if (!text) {
        std::cerr << "mapbake: cannot read " << sourcePath.string() << "\n";
        return 2;
    }
    std::vector<std::pair<std::filesystem::path, std::string>> outputs;
    try {
        const MapSource source = ParseMapSource(*text);
        const BakedMap baked = Bake(source);
        const std::vector<std::byte> bytes = baked.pathMap.SerializeToBytes();
        outputs.emplace_back(outDir / PathMapFileName(source),
                             std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        outputs.emplace_back(outDir / MapXmlFileName(source), WriteMapXml(source, baked));
    } catch (const std::exception& e) {
        std::cerr << sourcePath.string() << ": " << e.what() << "\n";
        return 2;
    }

    if (check) {
        bool current = true;
        for (const auto& [path, bytes] : outputs) {
            if (ReadFile(path) != bytes) {
                std::cerr << "mapbake: " << path.string() << " does not match " << sourcePath.string()
                          << "; bake it again (cmake --build <build> --target bake_maps)\n";
                current = false;
            }
        }
        return current ? 0 : 1;
    }
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    for (const auto& [path, bytes] : outputs) {
        try {
            WriteOutputFile(path, bytes);
        } catch (const std::exception& e) {
            std::cerr << "mapbake: " << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}
