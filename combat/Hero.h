#pragma once

// Hero: the unit a player (or a robot) plays. It belongs to a CombatPlayer, carries at most one
// shooting weapon, can pick weapons up from the ground, and turns its level in the player's hero
// table into hit points, speed and hit size.
//
// Templates. One file per kind, "Heros/{kind}.xml", read once by InitResources into a table by
// kind; the root element is named after the kind and holds, in order:
//   "最大HP", "高度", "移动速度"            Fix64 text
//   a collision wrapper                   one "圆", "矩形" or "胶囊体" inside (PhyShape)
//   "单手远程武器挂点", "双手远程武器挂点"    "x", "y", "z" each: where weapons sit
// Every hero of a match is a copy of its template (Instantiate: Clone, InitRuntimeData,
// Combat::_CreateFinish).
//
// Level values. InitRuntimeData merges the row of the player's level (1 when the player has no
// entry) of "PlayerData/Hero/{kind}Level.csv": "最大生命" -> maxHP, "移动速度" -> moveSpeed,
// "受创体积" -> a circle body of that radius. A missing table or row keeps the template's values
// (with an error in the log).
//
// The hero kinds (HeroKinds.h) add the starting weapon, a new Revolver, when the combat initialises
// them and after every revival.

#include "combat/CampId.h"
#include "combat/CombatUnit.h"
#include "combat/WeaponInterface.h"
#include "foundation/CSRef.h"
#include "foundation/IXmlSerializable.h"
#include "foundation/ListenEvent.h"
#include "gamedata/HeroType.h"
#include "math/Fix64.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <string>
#include <string_view>

class CombatPlayer;

class Hero : public CombatUnit, public IXmlSerializable {
public:
    // A template: no scene.
    Hero() = default;
    explicit Hero(const CSRef<Scene>& scene);

    Hero* AsHero() override { return this; }
    const Hero* AsHero() const override { return this; }
    // The unit as a Hero (sharing its ownership), or an empty handle when it is another kind.
    static CSRef<Hero> From(const CSRef<CombatUnit>& unit) {
        Hero* hero = unit.get() != nullptr ? unit->AsHero() : nullptr;
        return hero != nullptr ? CSRef<Hero>(std::shared_ptr<Hero>(unit.shared(), hero)) : CSRef<Hero>();
    }

    // --- templates ---------------------------------------------------------------------------------
    // Clears the table, then loads FireWaterfall, KillerX, PinkHairLoli and GhostSword; a missing or
    // broken file leaves its kind without a template.
    static void InitResources();
    static CSRef<Hero> GetHeroTemplateByType(HeroType heroType);
    // A copy of the kind's template in `scene` (the error "未知heroType {0}" and null without one),
    // then ChangeCampId(campId) once more.
    static CSRef<Hero> CreateHeroByType(HeroType heroType, const CSRef<Scene>& scene,
                                        const CSRef<CombatPlayer>& cplayer, CampId campId,
                                        std::string unitName, Fix64Vector3 pos, Fix64Quaternion rot);
    // Called on a template: Clone, InitRuntimeData, then the combat's _CreateFinish.
    CSRef<Hero> Instantiate(const CSRef<Scene>& scene, const CSRef<CombatPlayer>& cplayer, CampId campId,
                            std::string unitName, Fix64Vector3 pos, Fix64Quaternion rot);

    // The scene-file copy does not apply to heroes (it throws); the unit's own initialisation stays
    // reachable for the hero's.
    using CombatUnit::InitRuntimeData;
    using SceneObject::Instantiate;

    virtual HeroType heroType() const = 0;
    virtual CSRef<Hero> Clone(const CSRef<Scene>& scene) = 0;
    // Level values, the two mount objects, owner, camp, name, pose, the CheckTarget (initialised
    // combat only) and LookAtTarget routines, then full hit points and the body.
    virtual void InitRuntimeData(const CSRef<CombatPlayer>& cplayer, CampId campId, std::string unitName,
                                 Fix64Vector3 pos, Fix64Quaternion rot);
    // One level column; any other header logs "未知属性值 {0}" and changes nothing.
    virtual void MergeProperty(std::string_view header, Fix64 value);

    // --- command effects ---------------------------------------------------------------------------
    // Faces the direction on the ground when it is longer than 0.001 (a dead hero turns too).
    virtual void LookAt(Fix64Vector2 lookAt);
    // False when dead or without a weapon; else the weapon's answer.
    virtual bool IsCouldShoot();
    // At the target from the muzzle when there is one, else along the muzzle's forward direction.
    virtual void Shoot();
    // Faces the point and fires at it.
    virtual void ShootToPosition(Fix64Vector2 toPos);
    virtual void OnShoot();
    virtual void ChangeMagazine();
    // Drops the held weapon where the hero stands.
    virtual void Drop();
    // Takes the weapon lying near enough (pickUpWeapon): the held one is dropped where it lay.
    void PickUpWeapon();
    // The held weapon is dropped at dropPos (one of its drops, or destroyed), then `w` is equipped.
    // Nothing for the weapon already held; a weapon that does not shoot is refused.
    void SetShootWeapon(const CSRef<IWeapon>& w, Fix64Vector3 dropPos);
    void DestroyWeapon();

    CSRef<CombatPlayer> combatPlayer() const;
    CSRef<IWeapon> shootWeapon() const;
    CSRef<IWeapon> pickUpWeapon() const { return mPickUpWeapon.lock(); }
    const IWeapon* livePickUpWeapon() const noexcept;
    // Written by the lying weapons' pick-up checks.
    void pickUpWeapon(const CSRef<IWeapon>& w) { mPickUpWeapon = w; }
    bool couldControl() const { return mCouldControl; }
    void couldControl(bool value) { mCouldControl = value; }
    const Fix64Vector3& oneHandShootWeaponAttach() const { return mOneHandShootWeaponAttach; }
    const Fix64Vector3& towHandsShootWeaponAttach() const { return mTowHandsShootWeaponAttach; }
    const CSRef<SceneObject>& oneHandShootWeaponObject() const { return mOneHandShootWeaponObject; }
    const CSRef<SceneObject>& towHandsShootWeaponObject() const { return mTowHandsShootWeaponObject; }

    // The held weapon's range, 0 without one.
    Fix64 trackTargetDistance() const override;
    // Drops the weapon where the hero died, then the unit's death.
    void Dead() override;
    // The body is dynamic only during the physics step that follows a Move.
    void OnAfterPhysicStep() override;
    // The unit's elements, then the two mount points.
    void ReadXml(platform::XmlReader& reader) override;
    void WriteXml(platform::XmlWriter& writer) const override;

    ListenEvent<> onShootWeaponChanged;
    ListenEvent<> onShoot;
    ListenEvent<Fix64Vector2> onLookAt;

protected:
    // The unit copy, then both mount points.
    void CloneTo(Hero& hero) const;
    // A new Revolver, handed over at the hero's position: the kinds' start and revival.
    void GiveStartingWeapon();

private:
    template <typename T>
    static void LoadResources();
    IShootWeapon* HeldShootWeapon() const;
    CSRef<SceneObject> CreateMountObject(const Fix64Vector3& localPosition);

    CSWeakRef<CombatPlayer> mCombatPlayer;
    CSRef<IWeapon> mShootWeapon;
    CSWeakRef<IWeapon> mPickUpWeapon;
    bool mCouldControl = true;
    Fix64Vector3 mOneHandShootWeaponAttach;
    Fix64Vector3 mTowHandsShootWeaponAttach;
    CSRef<SceneObject> mOneHandShootWeaponObject;
    CSRef<SceneObject> mTowHandsShootWeaponObject;
};
