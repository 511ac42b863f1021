#include "combat/HPBag.h"

#include "combat/Combat.h"
#include "combat/GameUtil.h"
#include "combat/Hero.h"
#include "foundation/Fix64DelaySeconds.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"
#include "foundation/XmlResource.h"
#include "platform/XmlReader.h"

#include <map>
#include <string>

namespace {

// Within 2 units on the ground, bound included.
constexpr Fix64 kPickUpReach = Fix64(2);
constexpr Fix64 kPickUpSqrDistance = kPickUpReach * kPickUpReach;

std::map<HPBagType, CSRef<HPBag>>& HPBagTemplates() {
    static std::map<HPBagType, CSRef<HPBag>> templates;
    return templates;
}

} // namespace

HPBag::HPBag(const CSRef<Scene>& scene)
    : CombatObject(scene) {}

template <typename T>
void HPBag::LoadResources() {
    const std::string path = "HPBags/" + XmlResourceType::Of<T>().name + ".xml";
    const CSRef<T> bag = XmlResource::LoadXmlResource<T>(Resource::LoadAsBinary(path));
    if (bag) {
        HPBagTemplates()[bag->hpBagType()] = bag;
    }
}

void HPBag::InitResources() {
    HPBagTemplates().clear();
    LoadResources<SmallHPBag>();
    LoadResources<LargeHPBag>();
}

CSRef<HPBag> HPBag::GetHPBagTemplateByType(HPBagType hpBagType) {
    const auto found = HPBagTemplates().find(hpBagType);
    return found != HPBagTemplates().end() ? found->second : nullptr;
}

CSRef<HPBag> HPBag::CreateHPBagByType(const CSRef<Scene>& scene, Fix64Vector3 pos, HPBagType hpBagType) {
    const CSRef<HPBag> bagTemplate = GetHPBagTemplateByType(hpBagType);
    if (!bagTemplate) {
        Util::LogError("未知HPBagType " + HPBagTypeText(hpBagType));
        return nullptr;
    }
    return bagTemplate->Instantiate(scene, pos);
}

CSRef<HPBag> HPBag::Instantiate(const CSRef<Scene>& scene, Fix64Vector3 pos) {
    CSRef<HPBag> clone = Clone(scene);
    if (clone.get() == nullptr) {
        return nullptr;
    }
    clone->InitRuntimeData(pos);
    if (const CSRef<Combat> c = clone->combat(); c) {
        c->_CreateFinish(clone);
    }
    return clone;
}

void HPBag::CloneTo(HPBag& bag) const {
    SceneObject::CloneTo(bag);
    bag.mRefreshTime = mRefreshTime;
    bag.mAddHP = mAddHP;
}

void HPBag::ReadXml(platform::XmlReader& reader) {
    CombatObject::ReadXml(reader);
    const auto parse = [](std::string_view text) {
        return Fix64::Parse(text);
    };
    mRefreshTime = reader.ReadElementValue("刷新时间", parse);
    mAddHP = reader.ReadElementValue("补血量", parse);
}

void HPBag::WriteXml(platform::XmlWriter& writer) const {
    CombatObject::WriteXml(writer);
}

void HPBag::InitRuntimeData(Fix64Vector3 pos) {
    position(pos);
    if (const CSRef<Combat> c = combat(); c && c->isInit()) {
        c->coroutine().StartCoroutine(PickUpRoutine(), CSWeakRef<CSObject>(this));
    }
}

CSRef<Hero> HPBag::CheckPickUp(CampId campId) const {
    const Combat* c = liveCombat();
    if (c == nullptr) {
        return nullptr;
    }
    // Every test is a plain read, so the cheap distance goes first and a handle is made only for the
    // hero that picks the pack up.
    const Fix64Vector3& here = position();
    for (const CSRef<CombatUnit>& unit : c->GetCombatUnitsByCamp(campId)) {
        if (unit.get() == nullptr || GameUtil::SurelyFartherThan(unit->position(), here, kPickUpReach) ||
            GameUtil::SqrDistance(unit->position(), here) > kPickUpSqrDistance) {
            continue;
        }
        const Hero* hero = unit->AsHero();
        if (hero != nullptr && !hero->isDead() && hero->currentHP() < hero->maxHP()) {
            return Hero::From(unit);
        }
    }
    return nullptr;
}

bool HPBag::TryPickUp() {
    CSRef<Hero> hero = CheckPickUp(CampId::CampA);
    if (!hero) {
        hero = CheckPickUp(CampId::CampB);
    }
    if (!hero) {
        return false;
    }
    hero->AddHP(mAddHP);
    mPickUp = true;
    onPickUp.Fire();
    if (const CSRef<Combat> c = combat(); c) {
        c->onPickUpHPBag.Fire(hero);
    }
    return true;
}

CSRoutine HPBag::PickUpRoutine() {
    for (;;) {
        if (TryPickUp()) {
            co_yield Fix64DelaySeconds(mRefreshTime);
            mPickUp = false;
            onRefresh.Fire();
            continue;
        }
        co_yield nullptr;
        co_yield nullptr;
    }
}
