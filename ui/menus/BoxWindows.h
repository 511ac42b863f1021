#pragma once

// The reward pieces of the scene "Main": the reward-box slot row on the player page, the box-opening
// window, the password-card counter in the top bar with its fly-in, the fragment fly effect, the
// double-password-card pop-up and the amount labels of the currency counters' fly effects. Layout and
// tuning are named in BoxWindows.cpp.

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace BoxWindows {

// Builds them into the main screen `root` (which holds "顶栏", "菜单", "游戏界面" and "玩家界面").
void Build(const engine::Handle<engine::GameObject>& root);

} // namespace BoxWindows
