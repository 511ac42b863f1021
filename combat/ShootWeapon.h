#pragma once

// ShootWeapon: what every weapon kind shares: the magazine, the shot clock, the reload, the level
// values merged in when a hero equips the weapon, the mount on the hero and the muzzle.
//
// Template elements after the weapon's own: "索敌范围", "必中范围", "射击CD" (Fix64),
// "弹匣中的弹药数量" (int), "换弹匣CD" (Fix64), "射击点" ("x", "y", "z"). The damage ("伤害") is read
// by the kinds inside the ammunition element.
//
// Level values. Equip merges the row of the holder's player's level (1 without an entry) of
// "PlayerData/Weapon/{kind}Level.csv": "伤害", "射击CD", "弹匣数量" (integer part), "换弹匣CD",
// "自瞄距离"; any other column logs "未知属性值 {0}". A missing table or row keeps the current
// values (with an error in the log).
//
// Timing, all in logic time. A shot at time T allows the next one from T + shootCD. After the last
// round the reload starts in the pass where the clock reaches the next shot time (if the weapon is
// still held); a reload takes the first pass at which changeMagazineCD has elapsed and refills the
// magazine.

#include "combat/Weapon.h"
#include "foundation/CSRoutine.h"
#include "foundation/ListenEvent.h"
#include "math/Fix64.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <string_view>

class Ammo;

class ShootWeapon : public Weapon, public IShootWeapon {
public:
    ShootWeapon() = default;
    explicit ShootWeapon(const CSRef<Scene>& scene);

    // Drops left, a full magazine and a clock that allows a shot at once.
    void InitRuntimeData() override;
    // Holder, level values, mount, clock reset, a reload when empty, then onEquip.
    void Equip(const CSRef<Hero>& hero) override;
    IShootWeapon* AsShootWeapon() override { return this; }

    virtual Fix64 damage() const { return mDamage; }
    virtual void MergeProperty(std::string_view header, Fix64 value);
    // Makes the weapon a child of the hero's mount for its hold.
    virtual void Hold();
    virtual CSRef<Ammo> CreateAmmoImpl() = 0;
    virtual void ShootImpl(Fix64Vector3 shootDir) = 0;

    bool IsCouldShoot() override;
    bool Shoot(Fix64Vector2 shootDir) override;
    void ChangeMagazine() override;
    // The muzzle in the world (the weapon's own placement when it has no muzzle object).
    Fix64Vector3 GetShootPosition() override;
    virtual Fix64Quaternion GetShootRotation();
    Fix64Vector3 GetShootForward() override;

    // CreateAmmoImpl, then the combat's _CreateFinish.
    CSRef<Ammo> CreateAmmo();
    bool CouldChangeMagazine() const;
    bool CouldAutoChangeMagazine() const;

    Fix64 trackTargetDistance() const override { return mTrackTargetDistance; }
    Fix64 inevitableHitDistance() const { return mInevitableHitDistance; }
    Fix64 shootCD() const { return mShootCD; }
    int magazineAmmoNumber() const { return mMagazineAmmoNumber; }
    Fix64 changeMagazineCD() const { return mChangeMagazineCD; }
    const Fix64Vector3& shootPoint() const { return mShootPoint; }
    Fix64 nextShootTime() const { return mNextShootTime; }
    void nextShootTime(Fix64 value) { mNextShootTime = value; }
    int currentAmmoNumber() const { return mCurrentAmmoNumber; }
    void currentAmmoNumber(int value) { mCurrentAmmoNumber = value; }
    bool changingMagazine() const { return mChangingMagazine; }
    void changingMagazine(bool value) { mChangingMagazine = value; }
    const CSRef<SceneObject>& shootPointObject() const { return mShootPointObject; }

    void ReadXml(platform::XmlReader& reader) override;
    // A negative "弹匣中的弹药数量".
    std::string TemplateFault() const override;

    // The weapon copy, fields 1 to 7 and a new muzzle object at the shoot point.
    void CloneTo(ShootWeapon& w) const;

    ListenEvent<> onShootStart;
    ListenEvent<CSRef<Ammo>> onShootAmmo;
    ListenEvent<> onShootFinish;
    ListenEvent<> onChangeMagazine;
    ListenEvent<> onChangeMagazineFinish;

protected:
    Fix64 mTrackTargetDistance;
    Fix64 mInevitableHitDistance;
    Fix64 mDamage;
    Fix64 mShootCD;
    int mMagazineAmmoNumber = 0;
    Fix64 mChangeMagazineCD;
    Fix64Vector3 mShootPoint;

private:
    CSRoutine ChangeMagazineImpl();
    CSRoutine _ChangeMagazine();
    Fix64 CombatTime() const;

    Fix64 mNextShootTime;
    CSRef<SceneObject> mShootPointObject;
    int mCurrentAmmoNumber = 0;
    bool mChangingMagazine = false;
};
