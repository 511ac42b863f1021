#include "engine/Layers.h"

#include "engine/Console.h"

namespace engine {

Layers::Layers() {
    mNames[0] = "Default";
    mNames[1] = "TransparentFX";
    mNames[2] = "Ignore Raycast";
    mNames[4] = "Water";
    mNames[5] = "UI";
}

void Layers::SetName(int index, std::string name) {
    if (index < 0 || index >= kCount) {
        Console::Error("Layers.SetName: layer " + std::to_string(index) + " is outside 0 to 31");
        return;
    }
    if (!name.empty()) {
        const int existing = NameToLayer(name);
        if (existing >= 0 && existing != index) {
            Console::Error("Layers.SetName: '" + name + "' already names layer " + std::to_string(existing));
            return;
        }
    }
    mNames[static_cast<std::size_t>(index)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) const {
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < kCount; ++i) {
        if (mNames[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& Layers::LayerToName(int index) const {
    static const std::string kNone;
    return index >= 0 && index < kCount ? mNames[static_cast<std::size_t>(index)] : kNone;
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) const {
    LayerMask mask = kNothing;
    for (const std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Console::Warning("Layers.GetMask: no layer is named '" + std::string(name) + "'");
            continue;
        }
        mask |= MaskOf(layer);
    }
    return mask;
}

} // namespace engine
