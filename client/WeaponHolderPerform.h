#pragma once

// WeaponHolderPerform: what a weapon presentation needs from the presentation of the hero that holds
// the weapon: the animation controller it sets the weapon's parameters on, the two mounts a weapon
// hangs under, and the hero's copy in the prediction match. The hero presentation implements it.

#include "combat/CampId.h"
#include "engine/AnimationController.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"

class Hero;
class SceneObject;

class WeaponHolderPerform {
public:
    virtual ~WeaponHolderPerform() = default;

    virtual engine::Handle<engine::AnimationController> weaponAnimator() const = 0;
    // 单手武器挂点
    virtual engine::Handle<engine::GameObject> oneHandMount() const = 0;
    // 双手武器挂点
    virtual engine::Handle<engine::GameObject> twoHandsMount() const = 0;
    // The hero's copy in the prediction match; null when there is none.
    virtual CSRef<Hero> holderPreHero() const = 0;
    // The camp of the hero shown (the sniper gun snaps only to other camps).
    virtual CampId holderCampId() const = 0;

    // The holder presentation bound to `object`, or null.
    static WeaponHolderPerform* Of(const SceneObject* object);
};
