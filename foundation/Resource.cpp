#include "foundation/Resource.h"

#include "foundation/OrbResourceLoader.h"
#include "foundation/Util.h"

#include <algorithm>
#include <string>

namespace {

struct ResourceState {
    std::string rootPath = "CSResources";
    std::unique_ptr<ResourceLoader> loader = std::make_unique<OrbResourceLoader>();
};

ResourceState& State() {
    static ResourceState sState;
    return sState;
}

} // namespace

const std::string& Resource::rootPath() {
    return State().rootPath;
}

void Resource::Init(std::string rootPath, std::unique_ptr<ResourceLoader> rl) {
    if (rl == nullptr) {
        Util::LogError("Resource.Init: no loader given; the root \"" + State().rootPath +
                       "\" and the current loader stay");
        return;
    }
    State().rootPath = std::move(rootPath);
    State().loader = std::move(rl);
}

bool Resource::IsBelowRoot(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

namespace {

bool Confined(std::string_view path) {
    if (Resource::IsBelowRoot(path)) {
        return true;
    }
    Util::LogError("Resource: \"" + std::string(path.substr(0, std::min<std::size_t>(path.size(), 200))) +
                   "\" does not lie below the content root \"" + Resource::rootPath() +
                   "\"; it is not loaded");
    return false;
}

} // namespace

std::optional<std::vector<std::uint8_t>> Resource::LoadAsBinary(std::string_view path) {
    if (!Confined(path)) {
        return std::nullopt;
    }
    return State().loader->LoadAsBinary(State().rootPath, path);
}

std::string Resource::LoadAsString(std::string_view path) {
    if (!Confined(path)) {
        return std::string();
    }
    return State().loader->LoadAsString(State().rootPath, path);
}

std::optional<std::vector<std::string>> Resource::LoadAsStringLines(std::string_view path) {
    if (!Confined(path)) {
        return std::nullopt;
    }
    return State().loader->LoadAsStringLines(State().rootPath, path);
}
