/*
 * Ties pooled weapon presentations to the simulation's weapons and drives their look on the
 * ground. Creation runs from a weapon to its type's template, then to a pooled copy, which
 * SetWeapon binds and subscribes to the weapon's destroy, equip and drop events. From then on
 * those events steer the copy: equip ends the ground state, drop starts it, and destruction sends
 * the copy back to its pool through SetToCache. The flag mDrop gates the motion in Update, and
 * mFollow keeps the object on the simulation's pose while no hero holds the weapon.
 */
#include "client/PerformWeapon.h"

#include "client/CombatObjectCacher.h"
#include "client/PerformCombat.h"
#include "client/WeaponHolderPerform.h"
#include "combat/Combat.h"
#include "combat/Hero.h"
#include "combat/Weapon.h"
#include "combat/match/GameMode.h"
#include "engine/Engine.h"
#include "engine/Quaternion.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Transform.h"
#include "foundation/Localization.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "net/lockstep/MyGameMode.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr int kDropEffectAdd = 1;
constexpr int kDropEffectMax = 20;

engine::Handle<WeaponCommon>& CommonInstance() {
    static engine::Handle<WeaponCommon> sInstance;
    return sInstance;
}

} // namespace

// Gives null for a null object, for an object without a presentation and for one whose
// presentation holds no weapons, since dynamic_cast passes null through. The pointer does not own
// the presentation, so use it at once and do not store it.
WeaponHolderPerform* WeaponHolderPerform::Of(const SceneObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    const PerformHandle perform = PerformOf(*object);
    return dynamic_cast<WeaponHolderPerform*>(perform.Shared().get());
}

// ---------------------------------------------------------------------------------------------------
// WeaponCommon

engine::Handle<WeaponCommon> WeaponCommon::instance() {
    // A reference to the static, so the assignment below fills the shared slot. A failed load
    // leaves it empty, and the next call tries again.
    engine::Handle<WeaponCommon>& held = CommonInstance();
    if (!held) {
        if (const auto root = engine::Engine::Current().GetResources().LoadPrefab(kResourcePath)) {
            held = root->GetComponent<WeaponCommon>();
        }
    }
    return held;
}

engine::Handle<engine::GameObject> WeaponCommon::GetWeaponDropEffect() {
    const engine::Handle<WeaponCommon> common = instance();
    return common ? common->武器掉落光效 : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// PerformWeapon

PerformWeapon::PerformWeapon() {
    noCacherDestroy(true);
}

PerformWeapon::~PerformWeapon() = default;

// shared_from_this needs an owning shared_ptr, so this must not be called from the constructor.
PerformHandle PerformWeapon::SelfHandle() {
    return PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this()));
}

void PerformWeapon::Awake() {
    mDropEffectCacher = EffectCacher::GetCacher(WeaponCommon::GetWeaponDropEffect(), kDropEffectPlayTime);
}

void PerformWeapon::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformCombatObject::VisitReferences(visit);
    visit(手持位置);
    visit(手持挂点);
    visit(模型);
    visit(mDropEffectCacher);
    visit(mDropEffectInst);
}

// Preloading runs on the template, whose creation step never ran: the pool is looked up by template.
engine::Handle<EffectCacher> PerformWeapon::DropEffectCacher() const {
    return mDropEffectCacher
               ? mDropEffectCacher
               : EffectCacher::GetCacher(WeaponCommon::GetWeaponDropEffect(), kDropEffectPlayTime);
}

// CacheWeapon calls this once per weapon copy it asks for, so 20 copies request 20 drop effects,
// one at a time.
void PerformWeapon::_CreateCombatCache() {
    DropEffectCacher()->AddCache(kDropEffectAdd, kDropEffectMax);
}

CSRef<Hero> PerformWeapon::hero() const {
    return mWeapon ? mWeapon->hero() : nullptr;
}

WeaponHolderPerform* PerformWeapon::performHero() const {
    const CSRef<Hero> holder = hero();
    return holder ? WeaponHolderPerform::Of(holder.get()) : nullptr;
}

void PerformWeapon::SetWeapon(const CSRef<Weapon>& weapon) {
    if (!weapon) {
        return;
    }
    mWeapon = weapon;
    BindPerform(*weapon, SelfHandle());
    weapon->onDestroyed.Add({this, &PerformWeapon::OnDestroyed});
    weapon->onEquip.Add({this, &PerformWeapon::OnEquip});
    weapon->onDrop.Add({this, &PerformWeapon::OnDrop});
    // A weapon without a hero is already on the ground, so it follows the simulation at once.
    // mDrop stays false here: such a weapon neither spins nor bobs until a real drop.
    if (!weapon->hero()) {
        mFollow.Start(weapon, GetGameObject());
        GetGameObject()->SetParent(nullptr, true);
    }
}

void PerformWeapon::ClearWeapon() {
    if (!mWeapon) {
        // A destroyed weapon raises nothing more; the presentation lets go of it all the same.
        mFollow.Stop();
        mWeapon.reset();
        return;
    }
    // These three removals mirror the additions in SetWeapon; an event added there needs its
    // removal here, or a pooled copy would still react to its former weapon.
    mWeapon->onDestroyed.Remove({this, &PerformWeapon::OnDestroyed});
    mWeapon->onEquip.Remove({this, &PerformWeapon::OnEquip});
    mWeapon->onDrop.Remove({this, &PerformWeapon::OnDrop});
    mFollow.Stop();
    UnbindPerform(*mWeapon, SelfHandle());
    mWeapon.reset();
}

void PerformWeapon::OnDestroyed() {
    SetToCache();
}

// Clearing the handle makes a repeated call harmless, which matters because equip, drop and
// pooling each call this.
void PerformWeapon::ReturnDropEffect() {
    if (mDropEffectInst) {
        DropEffectCacher()->SetToCache(mDropEffectInst);
    }
    mDropEffectInst = nullptr;
}

// Undoes the drop effect, the prediction copy and the weapon binding before the base class takes
// the object back, so the next user of this copy starts without leftovers of this weapon.
void PerformWeapon::SetToCache() {
    ReturnDropEffect();
    mDrop = false;
    DestroyPreperform();
    ClearWeapon();
    PerformCombatObject::SetToCache();
}

void PerformWeapon::OnEquip() {
    mFollow.Stop();
    ReturnDropEffect();
    mDrop = false;
}

void PerformWeapon::OnDrop() {
    DestroyPreperform();
    mFollow.Start(mWeapon, GetGameObject());
    GetGameObject()->SetParent(nullptr, true);
    // While held, the model may sit in the holder's hand; it must return under this object to
    // follow the weapon on the ground.
    if (模型) {
        OrbUtil::AttachAndKeepLocal(*GetGameObject(), *模型);
    }
    // Returns an effect left from an earlier drop before its handle is overwritten below.
    ReturnDropEffect();
    mDropEffectInst =
        DropEffectCacher()->Play(GetTransform().GetPosition(), engine::Quaternion::Identity(), nullptr);
    mDrop = true;
}

// Makes at most one copy, and only while a prediction match with a combat exists. Otherwise it
// leaves mPreWeapon empty, so a later call can still succeed.
void PerformWeapon::CreatePreperform() {
    if (mPreWeapon || !mWeapon) {
        return;
    }
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    if (!holder || !holder->preGameMode() || !holder->preGameMode()->combat()) {
        return;
    }
    mPreWeapon = CSDynamicCast<Weapon>(mWeapon->Instantiate(holder->preGameMode()->combat()));
    if (mPreWeapon) {
        // The copy is never offered to the presentation factory: it points back here.
        mPreWeapon->userData(SelfHandle());
    }
}

// Does nothing without a copy, so drop and pooling can call it for weapons that were never
// predicted.
void PerformWeapon::DestroyPreperform() {
    if (mPreWeapon) {
        mPreWeapon->Destroy();
    }
    mPreWeapon.reset();
}

void PerformWeapon::Update() {
    if (!mDrop) {
        return;
    }
    const engine::Time& time = engine::Engine::Current().GetTime();
    engine::Transform& transform = GetTransform();
    // The turn is scaled by frame time: at 90 degrees per second, a frame of 0.02 s adds 1.8
    // degrees.
    transform.SetRotation(
        transform.GetRotation() *
        engine::Quaternion::AngleAxis(kSpinDegreesPerSecond * time.GetDeltaTime(), engine::Vector3::Up()));
    engine::Vector3 position = transform.GetPosition();
    const double t = time.GetTimeAsDouble();
    // The cosine plus one runs from 0 to 2, so the height moves between 1.5 and 2.5 and repeats
    // about every 2.09 s. Only y is replaced; x and z keep the place of the drop.
    position.y = kBobLowest + kBobAmplitude * static_cast<float>(std::cos(kBobPulsation * t) + 1.0);
    transform.SetPosition(position);
}

// The type string "Revolver" gives the path "Weapons/Revolver". A prefab without a PerformWeapon
// component counts as missing too. The result is the shared template, so bind weapons to pooled
// copies and not to it.
engine::Handle<PerformWeapon> PerformWeapon::LoadPerformWeapon(std::string_view weaponType) {
    const std::string path = fmt::format("{0}{1}", kTemplateFolder, weaponType);
    const engine::Handle<engine::GameObject> root = engine::Engine::Current().GetResources().LoadPrefab(path);
    const engine::Handle<PerformWeapon> tmpl = root ? root->GetComponent<PerformWeapon>() : nullptr;
    if (!tmpl) {
        Util::LogError(fmt::format("非法resPath {0}", path));
    }
    return tmpl;
}

engine::Handle<PerformWeapon> PerformWeapon::LoadPerformWeapon(WeaponType type) {
    return LoadPerformWeapon(WeaponTypeName(type));
}

engine::Handle<PerformWeapon> PerformWeapon::CreatePerformWeapon(const CSRef<Weapon>& weapon) {
    if (!weapon) {
        return nullptr;
    }
    const engine::Handle<PerformWeapon> tmpl = LoadPerformWeapon(weapon->weaponType());
    if (!tmpl) {
        return nullptr;
    }
    const engine::Handle<PerformWeapon> copy =
        engine::HandleCast<PerformWeapon>(CombatObjectCacher::GetCacher(tmpl)->GetFromCache());
    if (copy) {
        copy->SetWeapon(weapon);
    }
    return copy;
}

void PerformWeapon::CacheWeapon(WeaponType type, int cacheCount, int cacheMaxCount) {
    const engine::Handle<PerformWeapon> tmpl = LoadPerformWeapon(type);
    if (!tmpl) {
        return;
    }
    for (int i = 0; i < cacheCount; ++i) {
        tmpl->_CreateCombatCache();
    }
    CombatObjectCacher::GetCacher(tmpl)->AddCache(cacheCount, cacheMaxCount);
}

// Registers two callbacks: one makes a presentation for each weapon it is offered, the other fills
// the pools ahead of use.
void PerformWeapon::InitResources() {
    PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>& cobj) {
        const CSRef<Weapon> weapon = CSDynamicCast<Weapon>(cobj);
        if (!weapon) {
            return false;
        }
        // The result can be ignored because SetWeapon has already bound the copy to the weapon. A
        // missing template also ends in true: the object was a weapon, and the loader has logged
        // the error.
        CreatePerformWeapon(weapon);
        return true;
    });
    PerformCombat::RegisterCreateCache([] {
        // Walks the enum by number, so a new kind is preloaded only if its value lies between
        // Revolver and GuardShotgun, and every number between them must be a valid kind.
        for (int type = static_cast<int>(WeaponType::Revolver);
             type <= static_cast<int>(WeaponType::GuardShotgun); ++type) {
            CacheWeapon(static_cast<WeaponType>(type), kCacheCount, kCacheCount);
        }
    });
}

std::string PerformWeapon::GetWeaponName(std::string_view type) {
    return Localization::GetTranslation(fmt::format("Weapon/{0}", type));
}

std::string PerformWeapon::GetWeaponName(WeaponType type) {
    return GetWeaponName(WeaponTypeName(type));
}

std::string PerformWeapon::GetWeaponIntroduction(std::string_view type) {
    return Localization::GetTranslation(fmt::format("Weapon/{0}介绍", type));
}

std::string PerformWeapon::GetWeaponIntroduction(WeaponType type) {
    return GetWeaponIntroduction(WeaponTypeName(type));
}

// The two parts are joined without a separator: "Revolver" and "Damage" look up
// "Weapon/RevolverDamage".
std::string PerformWeapon::GetWeaponValueName(std::string_view type, std::string_view valueName) {
    return Localization::GetTranslation(fmt::format("Weapon/{0}{1}", type, valueName));
}

std::string PerformWeapon::GetWeaponValueName(WeaponType type, std::string_view valueName) {
    return GetWeaponValueName(WeaponTypeName(type), valueName);
}
