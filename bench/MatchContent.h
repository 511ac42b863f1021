#pragma once

// The repository's content, loaded once for the benchmarks that play matches: the resources folder,
// the simulation's templates and factories. The content's log lines stay out of the benchmark table.

#include "app/CombatStartup.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"

#include <filesystem>
#include <memory>
#include <string_view>

inline void LoadMatchContent() {
    static const bool loaded = [] {
        Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
        const auto root = std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources";
        Resource::Init(root.string(), std::make_unique<FileSystemResourceLoader>());
        WireCombatStartupHooks();
        InitGameResources::Init();
        return true;
    }();
    static_cast<void>(loaded);
}
