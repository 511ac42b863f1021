#pragma once

// The presentation templates of heroes and players, built in code and registered by path:
// "Heros/{HeroType}" for the four hero kinds and "Combat/CombatPlayer". Every value a designer would
// set on them (shapes, sizes, materials, attach points, the hit volume) is named here.
//
// A hero reads at a glance from above: its body in its camp's colour (painted at binding), a marker of
// its kind on top (shape and colour per kind), a nose that shows where it faces, the white flash when
// hit, and its body lying down while it is dead.

#include "gamedata/HeroType.h"

#include <array>
#include <string_view>

namespace engine {
class Resources;
class Layers;
} // namespace engine

namespace HeroTemplates {

// The layer of the heroes' hit volumes, which the sniper's ray is cast against.
inline constexpr std::string_view kHeroLayerName = "Hero";
inline constexpr int kHeroLayer = 8;

inline constexpr std::string_view kCampMaterialA = "Materials/HeroCampA";
inline constexpr std::string_view kCampMaterialB = "Materials/HeroCampB";
// What the hero presentation loads by path at binding, beside what its templates hold.
inline constexpr std::array<std::string_view, 2> kCampMaterials{kCampMaterialA, kCampMaterialB};
inline constexpr std::string_view kFacingMaterial = "Materials/HeroFacing";
// "Sprites/HeroIcon{HeroType}": the hero's icon, in the colour of its kind.
inline constexpr std::string_view kIconFolder = "Sprites/HeroIcon";
// "Materials/HeroKind{HeroType}".
inline constexpr std::string_view kKindMaterialFolder = "Materials/HeroKind";

// Names the layer "Hero" (when no layer has that name yet) and registers the templates.
void Register(engine::Resources& resources, engine::Layers& layers);

} // namespace HeroTemplates
