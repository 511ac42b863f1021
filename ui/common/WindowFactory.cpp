#include "ui/common/WindowFactory.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/Util.h"
#include "ui/common/CommonWindowTemplates.h"

#include <string>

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

} // namespace WindowFactory
