#pragma once

// The repository's content, loaded once per test process through the client's own start-up wiring.

#include "app/CombatStartup.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"

#include <filesystem>

namespace app_test {

inline std::filesystem::path RepositoryResources() {
    return std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources";
}

inline void LoadRepositoryContent() {
    static const bool loaded = [] {
        Resource::Init(RepositoryResources().string(), std::make_unique<FileSystemResourceLoader>());
        WireCombatStartupHooks();
        InitGameResources::Init();
        return true;
    }();
    (void)loaded;
}

} // namespace app_test
