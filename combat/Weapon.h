#pragma once

// Weapon: the base of every weapon of a match. A weapon is held by a hero or lies on the ground of
// the combat waiting to be picked up; it has no body and is found on the ground by distance.
//
// Templates. One file per kind, "Weapons/{kind}.xml", read once by InitResources into a table by
// kind; the root element is named after the kind and starts with "购买价格" (price) and "掉落次数"
// (how many times an instance may be dropped and still lie on the ground), both integers. The
// shooting part and the kinds read the rest (ShootWeapon.h, WeaponKinds.h). Every weapon of a match
// is a copy of its template: Instantiate (Clone, InitRuntimeData, Combat::_CreateFinish).
//
// On the ground. Drop detaches the weapon, places it and raises onDrop; with no drops left it is
// destroyed, else one drop is spent and the pick-up routine runs: at the drop and then every second
// tick it makes itself the candidate (Hero::pickUpWeapon) of every living hero of camp A, then camp
// B, within 4 units on the ground (bound included) that has no nearer candidate, and clears the
// candidate of the heroes that left the range or died. Once picked up it clears every hero's
// reference to it and ends; with `disappear`, an unclaimed weapon is destroyed at the first check
// more than 8 s of logic time after its drop (482 ticks).

#include "combat/CampId.h"
#include "combat/WeaponInterface.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "foundation/IXmlSerializable.h"
#include "foundation/ListenEvent.h"
#include "gamedata/WeaponType.h"
#include "math/Fix64Vector3.h"

#include <cstdint>
#include <string>

// How a hero carries a weapon.
enum class HoldType : std::int32_t {
    None = 0,
    单手 = 1, // on the one-hand mount
    双手 = 2, // on the two-hands mount
};

class Weapon : public IWeapon, public IXmlSerializable {
public:
    // A template: no scene.
    Weapon() = default;
    explicit Weapon(const CSRef<Scene>& scene);

    // Clears the table, then loads Revolver, Rifle, Crossbow, LaserGun, Slugger, Shotgun, SniperGun
    // and GuardShotgun (a missing or broken file, or one with a TemplateFault, which is logged naming
    // the file, leaves its kind without a template), and installs
    // CreateWeaponByType as the heroes' weapon factory.
    static void InitResources();
    // The kind's template, or null. Callers read it and never change it.
    static CSRef<Weapon> GetWeaponTemplateByType(WeaponType weaponType);
    // A copy of the kind's template in `scene`; the error "未知WeaponType {0}" and null without one.
    static CSRef<Weapon> CreateWeaponByType(WeaponType weaponType, const CSRef<Scene>& scene);

    virtual HoldType holdType() const = 0;
    // Called on a template: Clone, InitRuntimeData, then the combat's _CreateFinish. The answer is
    // the new weapon.
    CSRef<SceneObject> Instantiate(const CSRef<Scene>& scene) override;
    // Drops left = drops.
    virtual void InitRuntimeData();
    // A new object of the kind in `scene` holding the template's values.
    virtual CSRef<Weapon> Clone(const CSRef<Scene>& scene) = 0;
    // Nothing on a destroyed weapon; see the top of the file.
    void Drop(const Fix64Vector3& dropPos, bool disappear) override;

    CSRef<Hero> hero() const override;
    int price() const { return mPrice; }
    int drops() const { return mDrops; }
    int currentDrops() const { return mCurrentDrops; }

    // "购买价格", "掉落次数".
    void ReadXml(platform::XmlReader& reader) override;
    // What makes a template that read well unusable, naming the element; empty when it is sound.
    virtual std::string TemplateFault() const { return {}; }
    // Templates are authored as files; nothing is written back.
    void WriteXml(platform::XmlWriter& writer) const override;

    ListenEvent<> onEquip;
    ListenEvent<> onDrop;

    // The scene-object copy, price and drops (not the drops left, the holder or the events).
    void CloneTo(Weapon& w) const;

protected:
    CSWeakRef<Hero> mHero;

private:
    template <typename T>
    static void LoadResources();
    CSRoutine CheckPickUp(bool disappear);
    void CheckPickUp(CampId campId);
    void CheckDisappear(CampId campId);
    Fix64 SchedulerTime() const;

    int mPrice = 0;
    int mDrops = 0;
    int mCurrentDrops = 0;
};
