/*
 * Maps an item quality of 1 to 4 to a frame sprite name or a fixed colour, both read at index q -
 * 1.
 */
#include "ui/menus/UIItemQuality.h"

#include "foundation/Util.h"

const UIItemQuality& UIItemQuality::instance() {
    static const UIItemQuality sAsset{
        {"UIs/Quality/蓝色", "UIs/Quality/绿色", "UIs/Quality/紫色", "UIs/Quality/橙色"}};
    return sAsset;
}

engine::Color UIItemQuality::GetQualityColor(int q) {
    static constexpr std::array<engine::Color, 4> kColors{{{0.25f, 0.55f, 0.95f, 1.0f},
                                                           {0.30f, 0.80f, 0.35f, 1.0f},
                                                           {0.65f, 0.35f, 0.90f, 1.0f},
                                                           {0.98f, 0.60f, 0.15f, 1.0f}}};
    // The range test comes before the subtraction: 4 reads the last entry, while 0 or 5 gives grey
    // without a log line.
    return q >= 1 && q <= 4 ? kColors[static_cast<std::size_t>(q - 1)]
                            : engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
}

std::string UIItemQuality::GetQuality(int q) {
    const auto& frames = instance().品质;
    // The q < 1 test is needed for 0, which the size comparison alone would let through to index
    // -1.
    if (q < 1 || static_cast<std::size_t>(q) > frames.size()) {
        Util::LogWarning("UIItemQuality: no frame for quality " + std::to_string(q));
        return {};
    }
    return frames[static_cast<std::size_t>(q - 1)];
}
