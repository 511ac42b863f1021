#pragma once

// CoveringPanels: whether a full-screen panel covers the match (the loading screen, the hero picker,
// the pause menu, the weapon shop, the starting-weapon panel, the sniper scope); the match clock and the
// camp score hide behind them. Panels that cover the match
// add their test to the list in CoveringPanels.cpp.
//
// Main thread only.

namespace CoveringPanels {

bool AnyShown();

} // namespace CoveringPanels
