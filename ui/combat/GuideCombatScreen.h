#pragma once

// GuideCombatScreen: the tutorial's windows built in code as the template "UIs/UIGuideCombat" and made
// in the tutorial's scene after the combat screen: the end-tutorial control, the instruction banner with
// the tutorial's instructions, one per step of its script, and the result window.

#include <string>
#include <vector>

namespace engine {
class Resources;
} // namespace engine

namespace GuideCombatScreen {

inline constexpr const char* kResource = "UIs/UIGuideCombat";
inline constexpr const char* kRootName = "UIGuideCombat";
inline constexpr int kSortOrder = 20;

// The instructions, in the order of the script's steps.
const std::vector<std::string>& Tips();

void Register(engine::Resources& resources);
bool Instantiate();

} // namespace GuideCombatScreen
