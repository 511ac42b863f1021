#pragma once

// CoveringPanels: whether a full-screen panel covers the match (the loading screen, the hero picker,
// the pause menu, the weapon shop, the starting-weapon panel, the sniper scope); the match clock and the
// camp score hide behind them. Panels that cover the match
// add their test to the list in CoveringPanels.cpp.
//
// Main thread only.

#include "engine/Handle.h"

#include <vector>

namespace engine {
class GameObject;
} // namespace engine

namespace CoveringPanels {

bool AnyShown();

// The roots of the modal panels built under `screen` (the hero picker, the pause menu, the weapon shop,
// the starting-weapon panel), in the order they are built there: the screen draws them over the rest.
// The sniper scope is not among them: it lies under the controls, which stay in reach while aiming.
std::vector<engine::Handle<engine::GameObject>> PanelRoots(const engine::GameObject& screen);

} // namespace CoveringPanels
