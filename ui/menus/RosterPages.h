#pragma once

// The heroes and weapons pages of "Main" and the pop-ups of their results: the cell template and its
// grid, the introduction panel with its statistics, fragment bar and buttons, the tab's badge on its
// menu button, and the unlock and upgrade pop-ups. Layout and colours are named in RosterPages.cpp.

#include "engine/GameObject.h"
#include "engine/Handle.h"

class UIMainHeroes;
class UIMainWeapons;

namespace RosterPages {

// Fills `page` (the tab's content, a child of the main screen) and puts the badge on the tab's button.
void BuildHeroes(const engine::Handle<UIMainHeroes>& tab, const engine::Handle<engine::GameObject>& page);
void BuildWeapons(const engine::Handle<UIMainWeapons>& tab, const engine::Handle<engine::GameObject>& page);
// UIHeroUnlocked, UIHeroUpgrade, UIWeaponUnlocked and UIWeaponUpgrade, each on a canvas of its own.
void BuildPopups();

} // namespace RosterPages
