#include "ui/menus/UIItemQuality.h"

#include "foundation/Util.h"

const UIItemQuality& UIItemQuality::instance() {
    static const UIItemQuality sAsset{
        {"UIs/Quality/蓝色", "UIs/Quality/绿色", "UIs/Quality/紫色", "UIs/Quality/橙色"}};
    return sAsset;
}

std::string UIItemQuality::GetQuality(int q) {
    const auto& frames = instance().品质;
    if (q < 1 || static_cast<std::size_t>(q) > frames.size()) {
        Util::LogWarning("UIItemQuality: no frame for quality " + std::to_string(q));
        return {};
    }
    return frames[static_cast<std::size_t>(q - 1)];
}
