#pragma once

// PerformAmmo: the pooled presentation of one ammunition object of the simulation. It follows the
// ammunition, plays the hit effect (only near the followed object) and the obstacle-hit sound where
// the ammunition hit, and goes back to its pool when the ammunition ends. The kinds of projectiles
// and instant shots (PerformSingleFly.h, PerformSingleInstant.h) change it where they say.

#include "client/AudioCacher.h"
#include "client/EffectCacher.h"
#include "client/PerformCombatObject.h"
#include "client/SceneObjectFollow.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/SoundSource.h"
#include "foundation/CSRef.h"
#include "math/Fix64Vector3.h"

class Ammo;
class PerformCombatUnit;
class SceneObject;

class PerformAmmo : public PerformCombatObject {
public:
    // Hit effects play only this close to the followed object.
    static constexpr float kEffectDistance = 35.0f;
    static constexpr float kHitEffectPlayTime = 1.0f;

    PerformAmmo();
    PerformAmmo(const PerformAmmo&) = default;
    ~PerformAmmo() override;

    void _CreateCombatCache() override;
    void SetToCache() override;

    // The ammunition's hit callback. `otherOne` may be null (checked, nothing is placed on it).
    virtual void OnHited(const CSRef<SceneObject>& otherOne, Fix64Vector3 beAttackNormal,
                         Fix64Vector3 beAttackPos);
    virtual void SetAmmo(const CSRef<Ammo>& ammo);
    virtual void ClearAmmo();
    virtual void ShootAmmoImpl() {}
    virtual void OnDestroyed();

    const CSRef<Ammo>& ammo() const { return mAmmo; }
    // The presentation of the shooter when it is a unit presentation; null when unbound.
    engine::Handle<PerformCombatObject> performShooter() const;
    const engine::Handle<engine::GameObject>& ammoPerform() const { return mAmmoPerform; }

    // Template values (set by the template builders).
    engine::Handle<engine::GameObject> 弹药表现;
    engine::Handle<engine::GameObject> 击中光效;
    engine::Handle<engine::SoundSource> 击中障碍音效;
    bool 击中光效跟随目标 = true;
    bool 击中光效在弹药位置 = false;

protected:
    // The creation step: the visual's copy and the two pools.
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
    // Removes what SetAmmo installed; the follow too.
    void UnbindAmmo();
    engine::Handle<EffectCacher> HitEffectCacher() const;
    engine::Handle<AudioCacher> ObstacleAudioCacher() const;

    CSRef<Ammo> mAmmo;
    SceneObjectFollow mFollow;
    engine::Handle<engine::GameObject> mAmmoPerform;
    engine::Handle<EffectCacher> m击中光效Cacher;
    engine::Handle<AudioCacher> m击中障碍音效Cacher;
    bool mListensDestroyed = false;
};
