#pragma once

// PerformWeapon: the visible side of one weapon of the simulation. A held weapon shows its model in
// the holder's hand (placed by PerformShootWeapon); a weapon on the ground follows the simulation's
// weapon and, after a drop, spins and bobs inside the drop effect. For the local player's weapon it
// owns the weapon's copy in the prediction match.
//
// Statics give what the client knows about weapons by type: the presentation template "Weapons/{0}",
// the weapon texts "Weapon/{0}", "Weapon/{0}介绍" and "Weapon/{0}{1}", and the factory and pre-cache
// action registered at start-up.
//
// WeaponCommon is the resource "Weapons/WeaponCommon" that holds the drop effect of every weapon.

#include "client/EffectCacher.h"
#include "client/PerformCombatObject.h"
#include "client/SceneObjectFollow.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"
#include "gamedata/WeaponType.h"

#include <string>
#include <string_view>

class Hero;
class Weapon;
class WeaponHolderPerform;

class WeaponCommon final : public engine::Component {
public:
    static constexpr std::string_view kResourcePath = "Weapons/WeaponCommon";

    // The resource's component (the resource itself, loaded on first use); null when it is missing.
    static engine::Handle<WeaponCommon> instance();
    static engine::Handle<engine::GameObject> GetWeaponDropEffect();

    engine::Handle<engine::GameObject> 武器掉落光效;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(武器掉落光效); }
};

// Marks effect templates; it has no behaviour.
class ParticleScale final : public engine::Component {};

class PerformWeapon : public PerformCombatObject {
public:
    static constexpr std::string_view kTemplateFolder = "Weapons/";
    // Drop effects return to their pool by themselves after this time.
    static constexpr float kDropEffectPlayTime = 60.0f;
    static constexpr float kSpinDegreesPerSecond = 90.0f;
    static constexpr float kBobLowest = 1.5f;
    static constexpr float kBobAmplitude = 0.5f;
    static constexpr float kBobPulsation = 3.0f;
    // Copies made per weapon kind at preloading.
    static constexpr int kCacheCount = 20;

    PerformWeapon();
    PerformWeapon(const PerformWeapon&) = default;
    ~PerformWeapon() override;

    void _CreateCombatCache() override;
    void SetToCache() override;

    virtual void SetWeapon(const CSRef<Weapon>& weapon);
    virtual void ClearWeapon();
    virtual void OnDestroyed();
    virtual void OnEquip();
    virtual void OnDrop();
    virtual void CreatePreperform();
    virtual void DestroyPreperform();

    const CSRef<Weapon>& weapon() const { return mWeapon; }
    const CSRef<Weapon>& preWeapon() const { return mPreWeapon; }
    CSRef<Hero> hero() const;
    // The holder's presentation as a weapon holder; null without a live holder or presentation.
    WeaponHolderPerform* performHero() const;
    const engine::Handle<engine::GameObject>& model() const { return 模型; }
    const std::string& weaponIcon() const { return 图标; }
    bool dropped() const { return mDrop; }
    const engine::Handle<engine::GameObject>& dropEffect() const { return mDropEffectInst; }
    bool followsWeapon() const { return mFollow.following(); }

    // The template "Weapons/{0}" (the resource itself); "非法resPath {0}" and null when it is missing.
    static engine::Handle<PerformWeapon> LoadPerformWeapon(std::string_view weaponType);
    static engine::Handle<PerformWeapon> LoadPerformWeapon(WeaponType type);
    // A pooled copy of the weapon's template bound to it; null without a template.
    static engine::Handle<PerformWeapon> CreatePerformWeapon(const CSRef<Weapon>& weapon);
    static void CacheWeapon(WeaponType type, int cacheCount, int cacheMaxCount);
    // The factory for weapons and the pre-cache action of the eight kinds.
    static void InitResources();

    static std::string GetWeaponName(std::string_view type);
    static std::string GetWeaponName(WeaponType type);
    static std::string GetWeaponIntroduction(std::string_view type);
    static std::string GetWeaponIntroduction(WeaponType type);
    static std::string GetWeaponValueName(std::string_view type, std::string_view valueName);
    static std::string GetWeaponValueName(WeaponType type, std::string_view valueName);

    // Template values.
    engine::Handle<engine::GameObject> 手持位置;
    engine::Handle<engine::GameObject> 手持挂点;
    engine::Handle<engine::GameObject> 模型;
    // The sprite path of the weapon's icon.
    std::string 图标;

protected:
    // The creation step.
    void Awake() override;
    // The ground motion.
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
    engine::Handle<EffectCacher> DropEffectCacher() const;
    void ReturnDropEffect();
    PerformHandle SelfHandle();

    CSRef<Weapon> mWeapon;
    SceneObjectFollow mFollow;
    bool mDrop = false;
    CSRef<Weapon> mPreWeapon;
    engine::Handle<EffectCacher> mDropEffectCacher;
    engine::Handle<engine::GameObject> mDropEffectInst;
};
