/*
 * Moves the copies of one template between two lists: mCaches holds the parked ones, mUseds those
 * handed out. GetFromCache takes a copy from the first to the second, and SetToCache brings it
 * back through Park. CacheAllUsed asks the copies in use to return themselves, while Update
 * forgets those destroyed in the meantime.
 */
#include "client/CombatObjectCacher.h"

#include "client/FollowTransform.h"
#include "client/PerformCombatObject.h"
#include "foundation/Util.h"

#include <algorithm>

namespace {

template <class T>
void DropDestroyed(std::vector<engine::Handle<T>>& list) {
    std::erase_if(list, [](const engine::Handle<T>& copy) { return !copy; });
}

} // namespace

CombatObjectCacher::~CombatObjectCacher() = default;

engine::Handle<PerformCombatObject> CombatObjectCacher::GetFromCache() {
    if (!mTemplate) {
        return nullptr;
    }
    engine::Handle<PerformCombatObject> copy =
        TakeFreeCopy(mCaches, mTemplate->GetName(), " Perform Cache 不足", [this] { return MakeCopy(); });
    if (!copy) {
        return nullptr;
    }
    // Listed and unparented before the copy's own GetFromCache, so a return made from inside that
    // call would find it in mUseds and outside the container.
    mUseds.push_back(copy);
    copy->GetGameObject()->SetParent(nullptr, false);
    copy->GetFromCache();
    return copy;
}

engine::Handle<PerformCombatObject> CombatObjectCacher::GetFromCacheWithCheck(engine::Vector3 position,
                                                                              float distance) {
    const engine::Handle<engine::GameObject> followed = FollowTransform::GetFollowTransform();
    if (!followed) {
        return nullptr;
    }
    // Compares squares to spare the root. The bound is exclusive: with a distance of 10, a gap of
    // exactly 10 gives 100 >= 100 and no copy.
    if ((followed->GetTransform().GetPosition() - position).SqrMagnitude() >= distance * distance) {
        return nullptr;
    }
    return GetFromCache();
}

void CombatObjectCacher::SetToCache(const engine::Handle<PerformCombatObject>& copy) {
    if (!copy) {
        return;
    }
    const engine::Handle<engine::GameObject> object = copy->GetGameObject();
    // The parent marks a copy as parked. Without this test a second return would put the same copy
    // into mCaches twice, and two callers could then share one object.
    if (!object || object->GetParent() == mCacheTransform) {
        return;
    }
    Park(copy);
    if (!mUseds.empty()) {
        const auto used = std::find(mUseds.begin(), mUseds.end(), copy);
        if (used != mUseds.end()) {
            mUseds.erase(used);
        }
    }
}

void CombatObjectCacher::CacheAllUsed() {
    // The list is emptied before the loop because a returning copy can come back into SetToCache,
    // which erases from mUseds and would invalidate the iteration.
    mReturning.swap(mUseds);
    mUseds.clear();
    for (const engine::Handle<PerformCombatObject>& copy : mReturning) {
        if (copy) {
            copy->SetToCache();
        }
    }
    mReturning.clear();
}

void CombatObjectCacher::Update() {
    DropDestroyed(mUseds);
}

void CombatObjectCacher::VisitReferences(engine::ReferenceVisitor& visit) {
    VisitPool(visit);
    visit(mTemplate);
    for (auto& copy : mUseds) {
        visit(copy);
    }
}

engine::Handle<PerformCombatObject> CombatObjectCacher::MakeCopy() {
    const engine::Handle<engine::GameObject> original = mTemplate->GetGameObject();
    if (!original) {
        return nullptr;
    }
    const engine::Handle<engine::GameObject> object =
        engine::GameObject::Instantiate(original, mCacheTransform);
    engine::Handle<PerformCombatObject> copy = object ? object->GetComponent<PerformCombatObject>() : nullptr;
    if (!copy) {
        Util::LogError(mTemplate->GetName() + " 的复制没有表现组件");
        if (object) {
            // The instance already hangs in the container, so without this it would stay there as
            // an object no list knows.
            object->Destroy();
        }
        return nullptr;
    }
    // The copy needs its pool to be able to return itself later, as CacheAllUsed asks of it.
    copy->SetCacher(
        engine::Handle<CombatObjectCacher>(std::static_pointer_cast<CombatObjectCacher>(shared_from_this())));
    return copy;
}

void CombatObjectCacher::Park(const engine::Handle<PerformCombatObject>& copy) {
    engine::GameObject& object = *copy->GetGameObject();
    object.SetParent(mCacheTransform, false);
    object.GetTransform().SetLocalPosition(engine::Vector3::Zero());
    mCaches.push_back(copy);
}
