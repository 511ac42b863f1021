#pragma once

// Making a window from its template under "UIs/": the templates of this library are registered with
// the running engine on first need, the template is instantiated as a root of the current scene under
// the template's own name, and the window component on it is answered (it has set its `instance` when
// the engine created it). Empty, logged, when no engine runs or the template cannot be made.

#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Resources;
} // namespace engine

namespace WindowFactory {

engine::Handle<engine::GameObject> Instantiate(std::string_view path);

// Registers the template at `path` unless one is registered there: its root is named `rootName`, then
// `build` makes the rest under it.
void RegisterTemplate(engine::Resources& resources, const std::string& path, std::string rootName,
                      std::function<void(const engine::Handle<engine::GameObject>&)> build);

template <class W>
engine::Handle<W> Create(std::string_view path) {
    const auto object = Instantiate(path);
    return object ? object->GetComponent<W>() : engine::Handle<W>();
}

} // namespace WindowFactory
