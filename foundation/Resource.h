#pragma once

// Resource: the one door through which game code reads its packaged data files (tables, templates,
// mode files, path maps, the version text). Callers name a file by its path relative to the root
// folder, with its extension ("PlayerData/Item.csv"); Resource hands (root, path) to the loader in use,
// by default an OrbResourceLoader over the engine's packaged assets under the root "CSResources".
//
// Loading never throws: a missing file is absence (nothing, the empty text, or the loader's lines for
// absence), and whatever the caller makes of absence is its own business. Main thread only.
//
// Paths are often made of names that come from content (map lists, scene names, command lines), so
// every path must stay below the root: an absolute path, a ".." step or a NUL byte is refused with an
// error and answers as absence, whatever the loader.

#include "foundation/ResourceLoader.h"

#include <memory>

class Resource {
public:
    Resource() = delete;

    static const std::string& rootPath();
    // Replaces the root folder and the loader in one call. A null loader is refused with an error and
    // changes nothing.
    static void Init(std::string rootPath, std::unique_ptr<ResourceLoader> rl);

    // Whether `path` names a file below the root (relative, no ".." step, no NUL byte).
    static bool IsBelowRoot(std::string_view path);

    static std::optional<std::vector<std::uint8_t>> LoadAsBinary(std::string_view path);
    static std::string LoadAsString(std::string_view path);
    static std::optional<std::vector<std::string>> LoadAsStringLines(std::string_view path);
};
