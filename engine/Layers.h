#pragma once

// Layers: the engine's 32 object layers by name, and masks of them for cameras and ray casts. Layers
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are named from the start; the
// game names others (SetName) at start-up.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

inline constexpr LayerMask kEverything = 0xFFFFFFFFu;
inline constexpr LayerMask kNothing = 0u;

class Layers {
public:
    static constexpr int kCount = 32;

    Layers();

    // Names layer `index` (0 to 31); an empty name unnames it. Refused with an error outside 0 to 31 or
    // when another layer has the name.
    void SetName(int index, std::string name);
    // The layer's index, or -1 for a name no layer has.
    int NameToLayer(std::string_view name) const;
    // The layer's name, empty when unnamed or out of range.
    const std::string& LayerToName(int index) const;
    // The mask of the named layers; unknown names are left out with a warning.
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;

    static constexpr LayerMask MaskOf(int layer) {
        return layer >= 0 && layer < kCount ? (LayerMask{1} << layer) : kNothing;
    }

private:
    std::array<std::string, kCount> mNames;
};

} // namespace engine
