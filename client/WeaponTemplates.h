#pragma once

// WeaponTemplates: the presentation templates of the weapons, built in code and registered by path:
// "Weapons/{0}" for the eight weapon kinds, "Weapons/WeaponCommon" (the drop effect), the case
// "Weapons/BulletCasings", the ammunition templates "Ammo/{kind}{side}", the effects "Effects/..." and
// the sounds "Sounds/...". Every tuning value a designer may change sits in the table of this file.
//
// CheckWeaponContent is the content check of these templates: every path they name exists, every
// weapon template carries a shooting-weapon presentation with usable ammunition, and the
// simulation's weapon templates have a reload time above 0.

#include "gamedata/WeaponType.h"

#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace weapon_templates {

// Registers every template above with `resources` (replacing earlier registrations).
void Register(engine::Resources& resources);

// Every path registered by Register, in registration order.
const std::vector<std::string>& RegisteredPaths();

// The faults found, one line each naming the path or weapon; empty when the content is sound.
std::vector<std::string> CheckWeaponContent(engine::Resources& resources);

} // namespace weapon_templates
