#include "combat/ShootWeapon.h"

#include "combat/Ammo.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "foundation/CSFix64Coroutine.h"
#include "foundation/Fix64DelaySeconds.h"
#include "foundation/Util.h"
#include "gamedata/WeaponLevelCsv.h"
#include "platform/XmlReader.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

Fix64 ParseFix64(std::string_view text) {
    return Fix64::Parse(text);
}

int ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error("not an integer: \"" + std::string(text) + "\"");
    }
    return value;
}

} // namespace

ShootWeapon::ShootWeapon(const CSRef<Scene>& scene)
    : Weapon(scene) {}

void ShootWeapon::ReadXml(platform::XmlReader& reader) {
    Weapon::ReadXml(reader);
    mTrackTargetDistance = reader.ReadElementValue("索敌范围", ParseFix64);
    mInevitableHitDistance = reader.ReadElementValue("必中范围", ParseFix64);
    mShootCD = reader.ReadElementValue("射击CD", ParseFix64);
    mMagazineAmmoNumber = reader.ReadElementValue("弹匣中的弹药数量", ParseInt);
    mChangeMagazineCD = reader.ReadElementValue("换弹匣CD", ParseFix64);
    mShootPoint = Fix64Vector3::ReadXml(reader, "射击点");
}

std::string ShootWeapon::TemplateFault() const {
    if (mMagazineAmmoNumber < 0) {
        return "弹匣中的弹药数量 is " + std::to_string(mMagazineAmmoNumber) +
               ": a magazine cannot hold less than 0";
    }
    return Weapon::TemplateFault();
}

void ShootWeapon::CloneTo(ShootWeapon& w) const {
    Weapon::CloneTo(w);
    w.mTrackTargetDistance = mTrackTargetDistance;
    w.mInevitableHitDistance = mInevitableHitDistance;
    w.mDamage = mDamage;
    w.mShootCD = mShootCD;
    w.mMagazineAmmoNumber = mMagazineAmmoNumber;
    w.mChangeMagazineCD = mChangeMagazineCD;
    w.mShootPoint = mShootPoint;
    CSRef<SceneObject> muzzle = SceneObject::Create<SceneObject>(w.scene());
    muzzle->parent(CSWeakRef<SceneObject>(&w).lock());
    muzzle->localPosition(mShootPoint);
    w.mShootPointObject = muzzle;
}

void ShootWeapon::InitRuntimeData() {
    Weapon::InitRuntimeData();
    mCurrentAmmoNumber = mMagazineAmmoNumber;
    mNextShootTime = Fix64::Zero;
}

void ShootWeapon::Equip(const CSRef<Hero>& h) {
    mHero = h;
    int level = 1;
    if (h) {
        if (const CSRef<CombatPlayer> cp = h->combatPlayer(); cp) {
            if (const auto* found = cp->weaponDatas().Find(weaponType()); found != nullptr) {
                level = *found;
            }
        }
    }
    const std::string_view kind = WeaponTypeName(weaponType());
    try {
        const auto cfg = WeaponLevelCsv::GetWeaponLevelCfgByName(kind);
        const auto* row = cfg ? cfg->GetLevelData(level) : nullptr;
        if (row == nullptr) {
            Util::LogError(std::string(kind) + " has no level " + std::to_string(level) +
                           ": the weapon keeps its values");
        } else {
            const auto& names = cfg->valueNames();
            for (std::size_t i = 0; i < names.size() && i < row->values.size(); ++i) {
                MergeProperty(names[i], row->values[i]);
            }
        }
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    if (h) {
        Hold();
    }
    mNextShootTime = Fix64::Zero;
    if (mCurrentAmmoNumber <= 0) {
        ChangeMagazine();
    }
    onEquip.Fire();
}

void ShootWeapon::MergeProperty(std::string_view header, Fix64 value) {
    if (header == "伤害") {
        mDamage = value;
    } else if (header == "射击CD") {
        mShootCD = value;
    } else if (header == "弹匣数量") {
        mMagazineAmmoNumber = value.AsInt();
    } else if (header == "换弹匣CD") {
        mChangeMagazineCD = value;
    } else if (header == "自瞄距离") {
        mTrackTargetDistance = value;
    } else {
        Util::LogError("未知属性值 " + std::string(header));
    }
}

void ShootWeapon::Hold() {
    const CSRef<Hero> h = hero();
    if (!h) {
        return;
    }
    switch (holdType()) {
    case HoldType::双手:
        parent(h->towHandsShootWeaponObject());
        break;
    case HoldType::单手:
        parent(h->oneHandShootWeaponObject());
        break;
    case HoldType::None:
        break;
    }
}

Fix64 ShootWeapon::CombatTime() const {
    const Combat* c = liveCombat();
    return c ? c->time() : Fix64::Zero;
}

bool ShootWeapon::IsCouldShoot() {
    const CSRef<Hero> h = hero();
    if (!h || h->isDead()) {
        return false;
    }
    return mCurrentAmmoNumber > 0 && CombatTime() >= mNextShootTime && !mChangingMagazine;
}

bool ShootWeapon::Shoot(Fix64Vector2 shootDir) {
    if (!IsCouldShoot()) {
        return false;
    }
    mCurrentAmmoNumber -= 1;
    onShootStart.Fire();
    ShootImpl(Util::V2ConvertV3(shootDir, Fix64::Zero));
    onShootFinish.Fire();
    mNextShootTime = CombatTime() + shootCD();
    if (mCurrentAmmoNumber <= 0) {
        if (const CSRef<Combat> c = combat(); c) {
            c->coroutine().StartCoroutine(_ChangeMagazine(), CSWeakRef<CSObject>(this));
        }
    }
    return true;
}

CSRef<Ammo> ShootWeapon::CreateAmmo() {
    CSRef<Ammo> a = CreateAmmoImpl();
    if (a) {
        if (const CSRef<Combat> c = a->combat(); c) {
            c->_CreateFinish(a);
        }
    }
    return a;
}

void ShootWeapon::ChangeMagazine() {
    if (const CSRef<Combat> c = combat(); c) {
        c->coroutine().StartCoroutine(ChangeMagazineImpl(), CSWeakRef<CSObject>(this));
    }
}

CSRoutine ShootWeapon::ChangeMagazineImpl() {
    onChangeMagazine.Fire();
    if (mChangingMagazine || mCurrentAmmoNumber >= mMagazineAmmoNumber) {
        co_return;
    }
    mChangingMagazine = true;
    co_yield Fix64DelaySeconds(changeMagazineCD());
    mCurrentAmmoNumber = mMagazineAmmoNumber;
    mChangingMagazine = false;
}

CSRoutine ShootWeapon::_ChangeMagazine() {
    while (CombatTime() < mNextShootTime) {
        co_yield nullptr;
    }
    if (hero()) {
        ChangeMagazine();
    }
}

bool ShootWeapon::CouldChangeMagazine() const {
    return !mChangingMagazine && mCurrentAmmoNumber < mMagazineAmmoNumber;
}

bool ShootWeapon::CouldAutoChangeMagazine() const {
    return !mChangingMagazine && mCurrentAmmoNumber == 0;
}

Fix64Vector3 ShootWeapon::GetShootPosition() {
    return mShootPointObject ? mShootPointObject->position() : position();
}

Fix64Quaternion ShootWeapon::GetShootRotation() {
    return mShootPointObject ? mShootPointObject->rotation() : rotation();
}

Fix64Vector3 ShootWeapon::GetShootForward() {
    return mShootPointObject ? mShootPointObject->forward() : forward();
}
