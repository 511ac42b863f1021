#pragma once

// CombatScreen: the heads-up display of the match scenes, built in code as the template "UIs/UICombat"
// and made in every match scene ("GVG", "GuideCombat") after the scene's own objects: the root with the
// touch and keyboard sources, the joystick and the fire, reload and pick-up buttons, the money and
// latency texts, the pause menu, the hero picker, the overhead widgets and the teammate marks. Every
// text and picture that is not a control is left out of hit tests, so nothing decorative takes a press
// meant for a control under it.
//
// Object names and tuning live here, in one place.

#include "engine/Color.h"
#include "engine/Vector2.h"

#include <string_view>

namespace engine {
class Resources;
} // namespace engine

namespace CombatScreen {

inline constexpr const char* kResource = "UIs/UICombat";
inline constexpr const char* kRootName = "UICombat";
inline constexpr int kSortOrder = 10;
inline constexpr engine::Vector2 kScreen{1280.0f, 720.0f};

// Bar fills by relation; the bar pictures are plain bars of these colours.
inline constexpr engine::Color kMyBarColor{0.30f, 0.85f, 0.35f, 1.0f};

// Registers the template with `resources` (once).
void Register(engine::Resources& resources);
// Makes the screen in the scene being built; answers whether it was made.
bool Instantiate();

} // namespace CombatScreen

// Start-up: the match scenes get the combat screen, the hero presentation its overhead widget and
// teammate mark, and the match controllers the hero picker.
void InstallCombatScreen();
