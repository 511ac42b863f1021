/*
 * Serves the packaged content through Resource, with at most one path diverted to fuzz bytes.
 * InitContent hands an OverlayLoader to Resource and keeps a plain pointer to it. Replace writes
 * the bytes under the scratch folder, then names that path in the loader, so later loads of it
 * take the scratch folder as their root.
 */
#include "FuzzContent.h"

#include "ProcessFolder.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace fuzz {
namespace {

class OverlayLoader : public ResourceLoader {
public:
    std::string replaced;

    std::optional<std::vector<std::uint8_t>> LoadAsBinary(std::string_view root,
                                                          std::string_view path) override {
        return mFiles.LoadAsBinary(RootOf(root, path), path);
    }
    std::string LoadAsString(std::string_view root, std::string_view path) override {
        return mFiles.LoadAsString(RootOf(root, path), path);
    }
    std::optional<std::vector<std::string>> LoadAsStringLines(std::string_view root,
                                                              std::string_view path) override {
        return mFiles.LoadAsStringLines(RootOf(root, path), path);
    }

private:
    // The match is on exact text, so another spelling of the same file still reads the packaged
    // one. The returned view may point into ScratchFolder's static string, which outlives the
    // call.
    std::string_view RootOf(std::string_view root, std::string_view path) const {
        return path == replaced ? std::string_view(ScratchFolder()) : root;
    }
    FileSystemResourceLoader mFiles;
};

// Not owning: Resource receives the loader itself. Non-null also marks that InitContent has run.
OverlayLoader* gLoader = nullptr;

} // namespace

const std::string& ScratchFolder() {
    static const ProcessFolder folder("csclient-fuzz-");
    static const std::string path = folder.Path().string();
    return path;
}

void InitContent() {
    if (gLoader != nullptr) {
        return;
    }
    Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
    auto loader = std::make_unique<OverlayLoader>();
    // Taken before the move below, which leaves the unique_ptr null.
    gLoader = loader.get();
    Resource::Init(CSCLIENT_CONTENT_DIR, std::move(loader));
}

void Replace(std::string_view path, std::span<const std::uint8_t> bytes) {
    InitContent();
    if (path.empty()) {
        gLoader->replaced.clear(); // every file is the packaged one again
        return;
    }
    const std::filesystem::path file = std::filesystem::path(ScratchFolder()) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a load after the switch sees the whole file.
    out.close();
    gLoader->replaced = std::string(path);
}

} // namespace fuzz
