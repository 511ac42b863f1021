#include "combat/Weapon.h"

#include "combat/Combat.h"
#include "combat/GameUtil.h"
#include "combat/Hero.h"
#include "combat/WeaponKinds.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"
#include "foundation/XmlResource.h"
#include "platform/XmlReader.h"

#include <charconv>
#include <map>
#include <stdexcept>

namespace {

// A radius of 4 units on the ground, bound included.
constexpr Fix64 kPickUpReach = Fix64(4);
constexpr Fix64 kPickUpSqrDistance = kPickUpReach * kPickUpReach;
// An unclaimed weapon lies at most this long (strictly more ends it).
constexpr Fix64 kLyingSeconds = Fix64(8);

std::map<WeaponType, CSRef<Weapon>>& WeaponTemplates() {
    static std::map<WeaponType, CSRef<Weapon>> templates;
    return templates;
}

int ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error("not an integer: \"" + std::string(text) + "\"");
    }
    return value;
}

std::string WeaponTypeText(WeaponType weaponType) {
    const std::string_view name = WeaponTypeName(weaponType);
    return name.empty() ? std::to_string(static_cast<int>(weaponType)) : std::string(name);
}

} // namespace

Weapon::Weapon(const CSRef<Scene>& scene)
    : IWeapon(scene) {}

template <typename T>
void Weapon::LoadResources() {
    const std::string path = "Weapons/" + XmlResourceType::Of<T>().name + ".xml";
    const CSRef<T> w = XmlResource::LoadXmlResource<T>(Resource::LoadAsBinary(path));
    if (!w) {
        return;
    }
    if (const std::string fault = w->TemplateFault(); !fault.empty()) {
        Util::LogError(path + ": " + fault + "; the weapon has no template");
        w->Destroy();
        return;
    }
    WeaponTemplates()[w->weaponType()] = w;
}

void Weapon::InitResources() {
    WeaponTemplates().clear();
    LoadResources<Revolver>();
    LoadResources<Rifle>();
    LoadResources<Crossbow>();
    LoadResources<LaserGun>();
    LoadResources<Slugger>();
    LoadResources<Shotgun>();
    LoadResources<SniperGun>();
    LoadResources<GuardShotgun>();
    IWeapon::SetCreateWeaponByType([](WeaponType weaponType, const CSRef<Scene>& scene) -> CSRef<IWeapon> {
        return CreateWeaponByType(weaponType, scene);
    });
}

CSRef<Weapon> Weapon::GetWeaponTemplateByType(WeaponType weaponType) {
    const auto found = WeaponTemplates().find(weaponType);
    return found != WeaponTemplates().end() ? found->second : nullptr;
}

CSRef<Weapon> Weapon::CreateWeaponByType(WeaponType weaponType, const CSRef<Scene>& scene) {
    const CSRef<Weapon> weaponTemplate = GetWeaponTemplateByType(weaponType);
    if (!weaponTemplate) {
        Util::LogError("未知WeaponType " + WeaponTypeText(weaponType));
        return nullptr;
    }
    return CSDynamicCast<Weapon>(weaponTemplate->Instantiate(scene));
}

CSRef<SceneObject> Weapon::Instantiate(const CSRef<Scene>& scene) {
    CSRef<Weapon> w = Clone(scene);
    if (w.get() == nullptr) {
        return nullptr;
    }
    w->InitRuntimeData();
    if (const CSRef<Combat> c = w->combat(); c) {
        c->_CreateFinish(w);
    }
    return w;
}

CSRef<Hero> Weapon::hero() const {
    return mHero.lock();
}

void Weapon::InitRuntimeData() {
    mCurrentDrops = mDrops;
}

void Weapon::CloneTo(Weapon& w) const {
    SceneObject::CloneTo(w);
    w.mPrice = mPrice;
    w.mDrops = mDrops;
}

void Weapon::ReadXml(platform::XmlReader& reader) {
    CombatObject::ReadXml(reader);
    mPrice = reader.ReadElementValue("购买价格", ParseInt);
    mDrops = reader.ReadElementValue("掉落次数", ParseInt);
}

void Weapon::WriteXml(platform::XmlWriter& writer) const {
    CombatObject::WriteXml(writer);
}

void Weapon::Drop(const Fix64Vector3& dropPos, bool disappear) {
    if (isDestroyed()) {
        return;
    }
    parent(nullptr);
    mHero.reset();
    position(dropPos);
    onDrop.Fire();
    if (mCurrentDrops < 1) {
        Destroy();
        return;
    }
    --mCurrentDrops;
    if (const CSRef<Combat> c = combat(); c) {
        c->coroutine().StartCoroutine(CheckPickUp(disappear), CSWeakRef<CSObject>(this));
    }
}

Fix64 Weapon::SchedulerTime() const {
    Combat* c = liveCombat();
    return c ? c->coroutine().time() : Fix64::Zero;
}

// The routine holds no handle to its combat across a pause: the combat owns the routine.
CSRoutine Weapon::CheckPickUp(bool disappear) {
    const Fix64 t0 = SchedulerTime();
    for (;;) {
        if (mHero) {
            CheckDisappear(CampId::CampA);
            CheckDisappear(CampId::CampB);
            co_return;
        }
        CheckPickUp(CampId::CampA);
        CheckPickUp(CampId::CampB);
        if (disappear && SchedulerTime() - t0 > kLyingSeconds) {
            Destroy();
            co_return;
        }
        co_yield nullptr;
        co_yield nullptr;
    }
}

void Weapon::CheckPickUp(CampId campId) {
    const Combat* c = liveCombat();
    if (c == nullptr) {
        return;
    }
    // Plain reads and assignments of a weak handle: the camp's list holds its units meanwhile.
    const Fix64Vector3 here = position();
    for (const CSRef<CombatUnit>& unit : c->GetCombatUnitsByCamp(campId)) {
        Hero* h = unit.get() != nullptr ? unit->AsHero() : nullptr;
        if (h == nullptr) {
            continue;
        }
        // A hero surely out of reach needs no distance: any value above the reach decides the same.
        const Fix64 d = GameUtil::SurelyFartherThan(h->position(), here, kPickUpReach)
                            ? Fix64::MaxValue
                            : GameUtil::SqrDistance(h->position(), here);
        const IWeapon* candidate = h->livePickUpWeapon();
        if (!h->isDead() && d <= kPickUpSqrDistance) {
            if (candidate == nullptr || d < GameUtil::SqrDistance(h->position(), candidate->position())) {
                h->pickUpWeapon(SelfAs<IWeapon>());
            }
        } else if (candidate == static_cast<const IWeapon*>(this)) {
            h->pickUpWeapon(nullptr);
        }
    }
}

void Weapon::CheckDisappear(CampId campId) {
    const CSRef<Combat> c = combat();
    if (!c) {
        return;
    }
    for (const CSRef<CombatUnit>& unit : c->GetCombatUnitsByCamp(campId)) {
        const CSRef<Hero> h = Hero::From(unit);
        if (h.get() != nullptr && h->pickUpWeapon().get() == this) {
            h->pickUpWeapon(nullptr);
        }
    }
}
