#pragma once

// UIItemQuality: the quality frames of items, the data asset "UIs/UIItemQuality" made on first use and
// kept for the process. Entry q - 1 of 品质 is the frame of quality q (蓝色 1, 绿色 2, 紫色 3, 橙色 4).
// A quality outside the frames (无, 0, among them) has no frame: an empty name, logged.

#include "engine/Color.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class UIItemQuality {
public:
    static constexpr std::string_view kResource = "UIs/UIItemQuality";

    std::vector<std::string> 品质;

    static const UIItemQuality& instance();
    // The sprite name of the frame of quality q; empty when q has none.
    static std::string GetQuality(int q);
    // The colour of quality q's frame (blue, green, purple, orange); grey when q has none.
    static engine::Color GetQualityColor(int q);
};
