/*
 * Binds a pooled presentation copy to one health pack and lets the pack drive it by events.
 * InitResources registers a factory that takes a copy from the cacher of the template for the
 * pack's kind; SetHPBag then stores the copy in the pack's user data and installs the listeners.
 * Pick-up and refresh switch the visible object off and on, while destruction sends the copy
 * through SetToCache, which unbinds it before the pool gets it back. Only the spin runs by itself,
 * in Update.
 */
#include "client/PerformHPBag.h"

#include "client/CombatObjectCacher.h"
#include "client/PerformCombat.h"
#include "combat/HPBag.h"
#include "engine/Engine.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "foundation/Util.h"

#include <fmt/format.h>

PerformHPBag::PerformHPBag() {
    noCacherDestroy(true);
}

PerformHPBag::PerformHPBag(const PerformHPBag& other)
    : PerformCombatObject(other)
    , m血包(other.m血包) {}

PerformHPBag::~PerformHPBag() = default;

PerformHandle PerformHPBag::SelfHandle() {
    return PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this()));
}

bool PerformHPBag::SetHPBag(const CSRef<HPBag>& hpBag) {
    if (!hpBag) {
        return false;
    }
    // The user data doubles as the mark of a bound pack. The test comes before the first change,
    // so a refused copy has no listeners to take off.
    if (hpBag->userData().has_value()) {
        Util::LogError(fmt::format("HPBag {0} 已经被关联", hpBag->name()));
        return false;
    }
    mHPBag = hpBag;
    hpBag->userData(SelfHandle());
    hpBag->onDestroyed.Add({this, &PerformHPBag::OnDestroyed});
    hpBag->onRefresh.Add({this, &PerformHPBag::OnRefresh});
    hpBag->onPickUp.Add({this, &PerformHPBag::OnPickUp});
    if (m血包) {
        // The events report changes only, so the present state is read once here: a pack that is
        // already picked up when it is bound starts hidden.
        m血包->SetActive(!hpBag->pickUp());
    }
    OrbSyncTransform::SyncTransform(GetGameObject(), *hpBag, mListenPos, mListenRot, mListenSca);
    return true;
}

void PerformHPBag::ClearHPBag() {
    // SetToCache and OnDestroy both lead here, so a call without a bound pack has to end quietly.
    if (!mHPBag) {
        mHPBag = nullptr;
        return;
    }
    HPBag& bag = *mHPBag;
    bag.onDestroyed.Remove({this, &PerformHPBag::OnDestroyed});
    bag.onRefresh.Remove({this, &PerformHPBag::OnRefresh});
    bag.onPickUp.Remove({this, &PerformHPBag::OnPickUp});
    OrbSyncTransform::ClearSyncTransform(bag, mListenPos, mListenRot, mListenSca);
    UnbindPerform(bag, SelfHandle());
    mHPBag = nullptr;
}

void PerformHPBag::SetToCache() {
    // Unbinding comes first, or a copy waiting in the pool would still react to its old pack.
    ClearHPBag();
    PerformCombatObject::SetToCache();
}

void PerformHPBag::OnDestroyed() {
    SetToCache();
}

void PerformHPBag::OnPickUp() {
    if (m血包) {
        m血包->SetActive(false);
    }
}

void PerformHPBag::OnRefresh() {
    if (m血包) {
        m血包->SetActive(true);
    }
}

void PerformHPBag::Update() {
    if (!m血包) {
        return;
    }
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02 s
    // turns the bag by 90 * 0.02 = 1.8 degrees.
    const float degrees = kSpinDegreesPerSecond * engine::Engine::Current().GetTime().GetDeltaTime();
    engine::Transform& t = m血包->GetTransform();
    t.SetLocalRotation(t.GetLocalRotation() * engine::Quaternion::AngleAxis(degrees, engine::Vector3::Up()));
}

void PerformHPBag::OnDestroy() {
    ClearHPBag();
}

void PerformHPBag::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformCombatObject::VisitReferences(visit);
    visit(m血包);
}

std::string PerformHPBag::TemplatePath(std::string_view hpBagType) {
    return fmt::format("HPBags/{0}", hpBagType);
}

engine::Handle<PerformHPBag> PerformHPBag::LoadPerformHPBagByType(std::string_view hpBagType) {
    const std::string path = TemplatePath(hpBagType);
    const engine::Handle<engine::GameObject> root = engine::Engine::Current().GetResources().LoadPrefab(path);
    // A missing prefab and a prefab without this component end alike, in an empty handle.
    const engine::Handle<PerformHPBag> tmpl = root ? root->GetComponent<PerformHPBag>() : nullptr;
    if (!tmpl) {
        Util::LogError(fmt::format("非法resPath {0}", path));
    }
    return tmpl;
}

engine::Handle<PerformHPBag> PerformHPBag::LoadPerformHPBagByType(HPBagType hpBagType) {
    return LoadPerformHPBagByType(HPBagTypeText(hpBagType));
}

engine::Handle<PerformHPBag> PerformHPBag::CreatePerformHPBag(const CSRef<HPBag>& hpBag) {
    const engine::Handle<PerformHPBag> tmpl = LoadPerformHPBagByType(hpBag->hpBagType());
    if (!tmpl) {
        return nullptr;
    }
    const engine::Handle<PerformHPBag> copy =
        engine::HandleCast<PerformHPBag>(CombatObjectCacher::GetCacher(tmpl)->GetFromCache());
    if (!copy) {
        return nullptr;
    }
    if (!copy->SetHPBag(hpBag)) {
        // A refused copy does not stay out at the origin.
        copy->SetToCache();
        return nullptr;
    }
    return copy;
}

void PerformHPBag::InitResources() {
    PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>& cobj) {
        const CSRef<HPBag> bag = CSDynamicCast<HPBag>(cobj);
        if (!bag) {
            return false;
        }
        if (bag->hpBagType() != HPBagType::None) {
            CreatePerformHPBag(bag);
        }
        return true;
    });
    // A kind left out of this list is not preloaded, but CreatePerformHPBag still loads its
    // template on first use.
    PerformCombat::RegisterCreateCache([] {
        for (const HPBagType type : {HPBagType::SmallHPBag, HPBagType::LargeHPBag}) {
            PerformCombat::PreCacheTemplate(LoadPerformHPBagByType(type), kCacheCopies);
        }
    });
}
