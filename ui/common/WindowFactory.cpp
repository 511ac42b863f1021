/*
 * Instantiate registers the common templates, loads the one asked for and copies it into an
 * object. Registration comes first because LoadPrefab could not find a template that is not yet
 * registered. Failures are logged and give an empty handle, which Create passes on.
 */
#include "ui/common/WindowFactory.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/Util.h"
#include "ui/common/CommonWindowTemplates.h"

#include <string>
#include <utility>

namespace WindowFactory {

engine::Handle<engine::GameObject> Instantiate(std::string_view path) {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (running == nullptr) {
        Util::LogError("窗口 " + std::string(path) + " 无法创建：引擎未运行");
        return {};
    }
    CommonWindowTemplates::Register(running->GetResources());
    const auto original = running->GetResources().LoadPrefab(path);
    if (!original) {
        Util::LogError("窗口 " + std::string(path) + " 无法创建：没有这个资源");
        return {};
    }
    auto copy = engine::GameObject::Instantiate(original);
    copy->SetName(original->GetName());
    return copy;
}

void RegisterTemplate(engine::Resources& resources, const std::string& path, std::string rootName,
                      std::function<void(const engine::Handle<engine::GameObject>&)> build) {
    // The first registration of a path wins; a later one is dropped without a log entry, so
    // repeated calls do no harm.
    if (resources.IsPrefabRegistered(path)) {
        return;
    }
    // The name and the builder are moved into the closure, so it does not depend on this call's
    // parameters.
    resources.RegisterPrefab(path, [rootName = std::move(rootName), build = std::move(build)](
                                       const engine::Handle<engine::GameObject>& root) {
        root->SetName(rootName);
        build(root);
    });
}

} // namespace WindowFactory
