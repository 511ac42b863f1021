/*
 * Hands out copies of one effect, each with an end time, and collects them when that time has
 * passed. Play stamps a copy and lists it in mUseds; Update, SetToCache and CacheAllUsed take it
 * off that list and give it to Park, which makes it free again in mCaches. Stamp and check both
 * read EngineTime, so they share one clock.
 */
#include "client/EffectCacher.h"

#include "client/FollowTransform.h"
#include "engine/Engine.h"
#include "foundation/Util.h"

#include <algorithm>

namespace {

float EngineTime() {
    return engine::Engine::Current().GetTime().GetTime();
}

} // namespace

EffectCacher::~EffectCacher() = default;

engine::Handle<EffectCacher> EffectCacher::GetCacher(const Template& tmpl, float playTime) {
    engine::Handle<EffectCacher> pool = Table().Get(tmpl);
    // The test of tmpl keeps the pool for missing templates without a template, so its Play
    // answers null.
    if (tmpl && !pool->mTemplate) {
        pool->SetTemplate(tmpl, playTime);
    }
    return pool;
}

engine::Handle<engine::GameObject> EffectCacher::Play(engine::Vector3 position, engine::Quaternion rotation,
                                                      const engine::Handle<engine::GameObject>& parent) {
    if (!mTemplate) {
        return nullptr;
    }
    engine::Handle<engine::GameObject> copy =
        TakeFreeCopy(mCaches, mTemplate->GetName(), " Effect Cache 不足", [this] { return MakeCopy(); });
    if (!copy) {
        return nullptr;
    }
    // With a play time of 2, a copy handed out at 10 ends at 12. Update parks it in the first
    // frame later than 12; at exactly 12 it still plays.
    mUseds.emplace_back(copy, EngineTime() + mPlayTime);
    copy->SetParent(parent, false);
    // The pose is in world space, so it is set after SetParent; a change of parent afterwards
    // could move the copy.
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
    // Deactivating and activating again restarts its particles and animations.
    copy->SetActive(false);
    copy->SetActive(true);
    return copy;
}

engine::Handle<engine::GameObject>
EffectCacher::PlayWithCheck(engine::Vector3 position, engine::Quaternion rotation,
                            const engine::Handle<engine::GameObject>& parent, float distance) {
    const engine::Handle<engine::GameObject> followed = FollowTransform::GetFollowTransform();
    if (!followed) {
        return nullptr;
    }
    if ((followed->GetTransform().GetPosition() - position).SqrMagnitude() >= distance * distance) {
        return nullptr;
    }
    return Play(position, rotation, parent);
}

void EffectCacher::SetToCache(const engine::Handle<engine::GameObject>& copy) {
    const auto used =
        std::find_if(mUseds.begin(), mUseds.end(), [&](const auto& entry) { return entry.first == copy; });
    // A copy that is already parked is not in mUseds and stops here, so it cannot enter mCaches
    // twice.
    if (used == mUseds.end()) {
        return;
    }
    mUseds.erase(used);
    if (copy) {
        Park(copy);
    }
}

void EffectCacher::CacheAllUsed() {
    // Park changes mCaches but not mUseds, so the list can be walked directly and emptied
    // afterwards.
    for (const auto& [copy, endTime] : mUseds) {
        if (copy) {
            Park(copy);
        }
    }
    mUseds.clear();
}

void EffectCacher::Update() {
    if (mUseds.empty()) {
        return;
    }
    const float now = EngineTime();
    // The predicate also parks. That works because erase_if applies it exactly once to each entry,
    // so an expired copy is parked once; destroyed copies are dropped without parking.
    std::erase_if(mUseds, [&](const auto& entry) {
        if (!entry.first) {
            return true;
        }
        if (entry.second < now) {
            Park(entry.first);
            return true;
        }
        return false;
    });
}

void EffectCacher::VisitReferences(engine::ReferenceVisitor& visit) {
    VisitPool(visit);
    visit(mTemplate);
    for (auto& entry : mUseds) {
        visit(entry.first);
    }
}

engine::Handle<engine::GameObject> EffectCacher::MakeCopy() {
    engine::Handle<engine::GameObject> copy = engine::GameObject::Instantiate(mTemplate, mCacheTransform);
    if (copy) {
        copy->GetTransform().SetLocalPosition(engine::Vector3::Zero());
    }
    return copy;
}

void EffectCacher::Park(const engine::Handle<engine::GameObject>& copy) {
    // The parent comes first, so that the zero position below counts from the container.
    copy->SetParent(mCacheTransform, false);
    copy->GetTransform().SetLocalPosition(engine::Vector3::Zero());
    mCaches.push_back(copy);
}
