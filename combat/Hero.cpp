#include "combat/Hero.h"

#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/HeroKinds.h"
#include "combat/physics/PhyBody.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"
#include "foundation/XmlResource.h"
#include "gamedata/HeroLevelCsv.h"
#include "platform/XmlReader.h"

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

std::map<HeroType, CSRef<Hero>>& HeroTemplates() {
    static std::map<HeroType, CSRef<Hero>> templates;
    return templates;
}

std::string HeroTypeText(HeroType heroType) {
    const std::string_view name = HeroTypeName(heroType);
    return name.empty() ? std::to_string(static_cast<int>(heroType)) : std::string(name);
}

} // namespace

Hero::Hero(const CSRef<Scene>& scene)
    : CombatUnit(scene) {
    TakesPhysicStepHooks(false, true);
}

// --- templates -------------------------------------------------------------------------------------

template <typename T>
void Hero::LoadResources() {
    const std::string path = "Heros/" + XmlResourceType::Of<T>().name + ".xml";
    const CSRef<T> hero = XmlResource::LoadXmlResource<T>(Resource::LoadAsBinary(path));
    if (hero) {
        HeroTemplates()[hero->heroType()] = hero;
    }
}

void Hero::InitResources() {
    HeroTemplates().clear();
    LoadResources<FireWaterfall>();
    LoadResources<KillerX>();
    LoadResources<PinkHairLoli>();
    LoadResources<GhostSword>();
}

CSRef<Hero> Hero::GetHeroTemplateByType(HeroType heroType) {
    const auto found = HeroTemplates().find(heroType);
    return found != HeroTemplates().end() ? found->second : nullptr;
}

CSRef<Hero> Hero::CreateHeroByType(HeroType heroType, const CSRef<Scene>& scene,
                                   const CSRef<CombatPlayer>& cplayer, CampId campId, std::string unitName,
                                   Fix64Vector3 pos, Fix64Quaternion rot) {
    const CSRef<Hero> heroTemplate = GetHeroTemplateByType(heroType);
    if (!heroTemplate) {
        Util::LogError("未知heroType " + HeroTypeText(heroType));
        return nullptr;
    }
    CSRef<Hero> hero = heroTemplate->Instantiate(scene, cplayer, campId, std::move(unitName), pos, rot);
    if (hero) {
        hero->ChangeCampId(campId);
    }
    return hero;
}

CSRef<Hero> Hero::Instantiate(const CSRef<Scene>& scene, const CSRef<CombatPlayer>& cplayer, CampId campId,
                              std::string unitName, Fix64Vector3 pos, Fix64Quaternion rot) {
    CSRef<Hero> clone = Clone(scene);
    if (clone.get() == nullptr) {
        return nullptr;
    }
    clone->InitRuntimeData(cplayer, campId, std::move(unitName), pos, rot);
    if (const CSRef<Combat> c = clone->combat(); c) {
        c->_CreateFinish(clone);
    }
    return clone;
}

void Hero::CloneTo(Hero& hero) const {
    CombatUnit::CloneTo(hero);
    hero.mOneHandShootWeaponAttach = mOneHandShootWeaponAttach;
    hero.mTowHandsShootWeaponAttach = mTowHandsShootWeaponAttach;
}

void Hero::ReadXml(platform::XmlReader& reader) {
    CombatUnit::ReadXml(reader);
    mOneHandShootWeaponAttach = Fix64Vector3::ReadXml(reader, "单手远程武器挂点");
    mTowHandsShootWeaponAttach = Fix64Vector3::ReadXml(reader, "双手远程武器挂点");
}

void Hero::WriteXml(platform::XmlWriter& /*writer*/) const {}

// --- run-time data ---------------------------------------------------------------------------------

void Hero::MergeProperty(std::string_view header, Fix64 value) {
    if (header == "最大生命") {
        mMaxHP = value;
    } else if (header == "移动速度") {
        mMoveSpeed = value;
    } else if (header == "受创体积") {
        // The hero's own shape from now on; the template's stays as it is.
        const CSRef<PhyShapeCircle> circle = CSNew<PhyShapeCircle>();
        circle->radius = value;
        mPhyShape = circle;
    } else {
        Util::LogError("未知属性值 " + std::string(header));
    }
}

CSRef<SceneObject> Hero::CreateMountObject(const Fix64Vector3& localPosition) {
    const CSRef<Scene> s = scene();
    if (!s) {
        return nullptr;
    }
    CSRef<SceneObject> mount = SceneObject::Create<SceneObject>(s);
    mount->parent(SelfAs<SceneObject>());
    mount->localPosition(localPosition);
    return mount;
}

void Hero::InitRuntimeData(const CSRef<CombatPlayer>& cplayer, CampId campId, std::string unitName,
                           Fix64Vector3 pos, Fix64Quaternion rot) {
    int level = 1;
    if (cplayer) {
        if (const std::uint8_t* owned = cplayer->heroDatas().Find(heroType())) {
            level = *owned;
        }
    }
    const std::string kind = HeroTypeText(heroType());
    std::shared_ptr<const HeroLevelCsv> table;
    try {
        table = HeroLevelCsv::GetHeroLevelCfgByName(kind);
    } catch (...) {
        Util::LogException(std::current_exception());
    }
    const HeroLevelCsv::HeroLevelCsvData* row = table ? table->GetLevelData(level) : nullptr;
    if (!table) {
        Util::LogError("英雄 " + kind + " 没有等级表，保留模板属性");
    } else if (row == nullptr) {
        Util::LogError("英雄 " + kind + " 的等级表没有等级 " + std::to_string(level) + "，保留模板属性");
    } else {
        const std::vector<std::string>& names = table->valueNames();
        for (std::size_t i = 0; i < names.size() && i < row->values.size(); ++i) {
            MergeProperty(names[i], row->values[i]);
        }
    }

    mOneHandShootWeaponObject = CreateMountObject(mOneHandShootWeaponAttach);
    mTowHandsShootWeaponObject = CreateMountObject(mTowHandsShootWeaponAttach);

    mCombatPlayer = cplayer;
    ChangeCampId(campId);
    name(std::move(unitName));
    position(pos);
    rotation(rot);

    if (const CSRef<Combat> c = combat(); c) {
        if (c->isInit()) {
            c->coroutine().StartCoroutine(CheckTarget(), CSWeakRef<CSObject>(this));
        }
        c->coroutine().StartCoroutine(LookAtTarget(), CSWeakRef<CSObject>(this));
    }
    CombatUnit::InitRuntimeData();
}

const IWeapon* Hero::livePickUpWeapon() const noexcept {
    return mPickUpWeapon.live();
}

CSRef<CombatPlayer> Hero::combatPlayer() const {
    return mCombatPlayer.lock();
}

// --- weapons -----------------------------------------------------------------------------------------

CSRef<IWeapon> Hero::shootWeapon() const {
    return mShootWeapon ? mShootWeapon : nullptr;
}

IShootWeapon* Hero::HeldShootWeapon() const {
    return mShootWeapon ? mShootWeapon->AsShootWeapon() : nullptr;
}

void Hero::SetShootWeapon(const CSRef<IWeapon>& w, Fix64Vector3 dropPos) {
    if (CSObject::Equal(w.get(), mShootWeapon.get())) {
        return;
    }
    if (w && w->AsShootWeapon() == nullptr) {
        Util::LogError(name() + " can only hold shooting weapons");
        return;
    }
    const CSRef<Hero> self = SelfAs<Hero>();
    if (mShootWeapon) {
        const CSRef<IWeapon> old = mShootWeapon;
        old->Drop(dropPos, true);
    }
    mShootWeapon = w ? w : nullptr;
    if (w) {
        w->Equip(self);
    }
    onShootWeaponChanged.Fire();
}

void Hero::Drop() {
    SetShootWeapon(nullptr, position());
}

void Hero::PickUpWeapon() {
    const CSRef<IWeapon> w = pickUpWeapon();
    if (isDead() || !w || w->hero() || w->AsShootWeapon() == nullptr) {
        return;
    }
    SetShootWeapon(w, w->position());
    mPickUpWeapon.reset();
    if (const CSRef<Combat> c = combat(); c) {
        c->onPickUpWeapon.Fire(SelfAs<Hero>());
    }
}

void Hero::DestroyWeapon() {
    if (mShootWeapon) {
        mShootWeapon->Destroy();
    }
}

void Hero::GiveStartingWeapon() {
    SetShootWeapon(IWeapon::CreateWeaponByType(WeaponType::Revolver, scene()), position());
}

Fix64 Hero::trackTargetDistance() const {
    const IShootWeapon* w = HeldShootWeapon();
    return w != nullptr ? w->trackTargetDistance() : Fix64::Zero;
}

bool Hero::IsCouldShoot() {
    IShootWeapon* w = HeldShootWeapon();
    return !isDead() && w != nullptr && w->IsCouldShoot();
}

void Hero::Shoot() {
    if (!IsCouldShoot()) {
        return;
    }
    IShootWeapon* w = HeldShootWeapon();
    Fix64Vector2 dir;
    if (const CSRef<CombatUnit> t = target(); t) {
        dir = Util::V3ConvertV2(t->position() - w->GetShootPosition()).normalized();
    } else {
        dir = Util::V3ConvertV2(w->GetShootForward());
    }
    w->Shoot(dir);
}

void Hero::ShootToPosition(Fix64Vector2 toPos) {
    if (!IsCouldShoot()) {
        return;
    }
    const Fix64Vector2 dir = (toPos - Util::V3ConvertV2(position())).normalized();
    // A point under the hero gives no direction to face: LookRotation would give (0.5, 0, 0, 0), no
    // rotation at all, so the hero keeps its facing (see CombatUnit.h).
    if (!(dir == Fix64Vector2::zero())) {
        rotation(Fix64Quaternion::LookRotation(Fix64Vector3(dir.x, Fix64::Zero, dir.y)));
    }
    HeldShootWeapon()->Shoot(dir);
}

void Hero::OnShoot() {
    onShoot.Fire();
}

void Hero::ChangeMagazine() {
    if (IShootWeapon* w = HeldShootWeapon(); w != nullptr && !isDead()) {
        w->ChangeMagazine();
    }
}

void Hero::LookAt(Fix64Vector2 lookAt) {
    if (lookAt.magnitude() > Fix64::EN3) {
        rotation(Fix64Quaternion::LookRotation(Util::V2ConvertV3(lookAt, Fix64::Zero)));
        onLookAt.Fire(lookAt);
    }
}

// --- life and physics --------------------------------------------------------------------------------

void Hero::Dead() {
    Drop();
    CombatUnit::Dead();
}

void Hero::OnAfterPhysicStep() {
    if (phyBody() && phyBody()->body() != nullptr && !phyBody()->IsStatic()) {
        phyBody()->SetBodyType(b2_staticBody);
    }
}
