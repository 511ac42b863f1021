#pragma once

// What the hero presentation asks of its shooting weapon's presentation: to make the weapon's
// prediction copy (it does so only for the local hero's weapons) and to give it, so that the hero's
// copy carries the same weapon. The weapon presentation implements this beside HeroCommandSource.

#include "foundation/CSRef.h"

class IWeapon;

class PredictedWeaponPerform {
public:
    virtual ~PredictedWeaponPerform() = default;
    virtual void CreatePreperform() = 0;
    // The weapon's copy in the prediction match; null for other players' weapons.
    virtual CSRef<IWeapon> preShootWeapon() const = 0;
};
