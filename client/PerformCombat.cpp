/*
 * Offers the simulation's combat objects to presentation factories and warms the pools at login.
 * The factories and pre-cache actions sit in static lists, apart from the scene component, so they
 * can be registered before a match scene exists. In a match, Init subscribes OnCreateFinish to the
 * combat and then replays it for the objects already there; OnDestroy takes the subscription back.
 * PreLoading runs the pre-cache actions first, because they plan the pools that it then fills,
 * activates and parks again, yielding between batches of sound sources.
 */
#include "client/PerformCombat.h"

#include "client/AudioCacher.h"
#include "client/CombatObjectCacher.h"
#include "client/EffectCacher.h"
#include "client/PerformCombatObject.h"
#include "combat/Combat.h"
#include "combat/CombatObject.h"
#include "combat/match/GameMode.h"
#include "engine/Engine.h"
#include "foundation/Listener.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "net/lockstep/MyGameMode.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

namespace {

// Weak, so the static does not keep the component alive: instance() turns empty once it is gone. A
// component that awakes later replaces this one.
std::weak_ptr<PerformCombat> sInstance;

// About as many sound sources as one rendered frame of preloading makes active.
constexpr std::size_t kWarmSourcesPerFrame = 200;

// Activates or deactivates a pool's container; answers how many copies it holds.
template <class Pool>
std::size_t SetContainerActive(const engine::Handle<Pool>& pool, bool active) {
    // A missing pool, or one without a container, counts as 0 copies, so the sound batches in
    // PreLoading pass over it.
    if (!pool || !pool->cacheTransform()) {
        return 0;
    }
    pool->cacheTransform()->SetActive(active);
    return pool->freeCount();
}

template <class Pool>
void SetContainersActive(const std::vector<engine::Handle<Pool>>& pools, bool active) {
    for (const auto& pool : pools) {
        SetContainerActive(pool, active);
    }
}

std::vector<PerformCombat::CreateCombatObject>& Factories() {
    static std::vector<PerformCombat::CreateCombatObject> sCreateCombatObject;
    return sCreateCombatObject;
}

std::vector<PerformCombat::CreateCache>& CacheActions() {
    static std::vector<PerformCombat::CreateCache> sCreateCache;
    return sCreateCache;
}

} // namespace

PerformCombat::~PerformCombat() = default;

engine::Handle<PerformCombat> PerformCombat::instance() {
    return engine::Handle<PerformCombat>(sInstance.lock());
}

void PerformCombat::RegisterCreateCombatObject(CreateCombatObject factory) {
    Factories().push_back(std::move(factory));
}

void PerformCombat::ClearCreateCombatObject() {
    Factories().clear();
}

void PerformCombat::RegisterCreateCache(CreateCache action) {
    CacheActions().push_back(std::move(action));
}

void PerformCombat::ClearCreateCache() {
    CacheActions().clear();
}

std::size_t PerformCombat::createCombatObjectCount() {
    return Factories().size();
}

std::size_t PerformCombat::createCacheCount() {
    return CacheActions().size();
}

CSRef<Combat> PerformCombat::combat() {
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    if (!holder || !holder->gameMode()) {
        return nullptr;
    }
    return holder->gameMode()->combat();
}

void PerformCombat::Init() {
    const CSRef<Combat> cb = combat();
    if (!cb) {
        Util::LogWarning("PerformCombat.Init: no match is running");
        return;
    }
    cb->onCreateFinish.Add({this, &PerformCombat::OnCreateFinish});
    // Kept so that OnDestroy unsubscribes from this same combat, even when combat() by then
    // answers another match or null.
    mListenedCombat = cb;
    for (const CSRef<CombatObject>& cobj : cb->combatObjects()) {
        OnCreateFinish(cobj);
    }
}

void PerformCombat::OnCreateFinish(const CSRef<CombatObject>& cobj) {
    // A factory that accepts a broad kind hides the later ones from it, so registration order
    // matters. An empty function is skipped, and an object nobody claims stays without a
    // presentation.
    for (const CreateCombatObject& factory : Factories()) {
        if (factory && factory(cobj)) {
            return;
        }
    }
}

void PerformCombat::PreCacheTemplate(const engine::Handle<PerformCombatObject>& tmpl, int copies) {
    if (!tmpl) {
        return;
    }
    // With copies = 3 the template plans the pools of what it spawns three times, then its own
    // pool is planned with 3.
    for (int i = 0; i < copies; ++i) {
        tmpl->_CreateCombatCache();
    }
    CombatObjectCacher::GetCacher(tmpl)->AddCache(copies, copies);
}

CSRoutine PerformCombat::PreLoading() {
    Util::Log("开始缓存");
    for (const CreateCache& action : CacheActions()) {
        Listener::Fire(action);
    }

    // Taken after the actions, which may add pools. These are copies of the lists, so a pool
    // registered during the filling is not visited below.
    const std::vector<engine::Handle<CombatObjectCacher>> objectPools = CombatObjectCacher::cachers();
    const std::vector<engine::Handle<EffectCacher>> effectPools = EffectCacher::cachers();
    const std::vector<engine::Handle<AudioCacher>> soundPools = AudioCacher::cachers();
    for (const auto& pool : objectPools) {
        while (pool && pool->DoOnceCache()) {
        }
    }
    for (const auto& pool : effectPools) {
        while (pool && pool->DoOnceCache()) {
        }
    }
    for (const auto& pool : soundPools) {
        while (pool && pool->DoOnceCache()) {
        }
    }
    Util::Log("正在预加载");

    // Every copy becomes active once, so its first real use initialises nothing.
    SetContainersActive(objectPools, true);
    SetContainersActive(effectPools, true);

    engine::Audio& audio = engine::Engine::Current().GetAudio();
    const float volume = audio.GetVolume();
    audio.SetVolume(0.0f);
    // Sound sources are warmed about kWarmSourcesPerFrame at a time, one rendered frame per batch; the
    // container that ends a batch stays active until the next batch is taken down.
    std::size_t batchStart = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < soundPools.size(); ++i) {
        const std::size_t sources = SetContainerActive(soundPools[i], true);
        count += sources;
        const bool more = i + 1 < soundPools.size();
        // The current pool's size stands in for the next one's. With pools of 80, 90 and 60: 80 +
        // 80 is 160, so the batch goes on; 170 + 90 is 260, so a frame is rendered; the last pool
        // ends its batch whatever the count.
        if ((count == 0 || count + sources <= kWarmSourcesPerFrame) && more) {
            continue;
        }
        co_yield nullptr;
        // In that example the first batch takes down pool 0 and leaves pool 1 active as the new
        // batchStart; the last batch takes down pools 1 and 2. The i + 1 is what includes the
        // final pool.
        const std::size_t end = more ? i : i + 1;
        for (std::size_t j = batchStart; j < end; ++j) {
            SetContainerActive(soundPools[j], false);
        }
        batchStart = end;
        count = 0;
    }
    engine::Engine::Current().GetAudio().SetVolume(volume);

    SetContainersActive(objectPools, false);
    SetContainersActive(effectPools, false);
    Util::Log("结束缓存");
}

void PerformCombat::CacheAll() {
    Util::Log("缓存所有资源");
    CombatObjectCacher::CacheAll();
    EffectCacher::CacheAll();
    AudioCacher::CacheAll();
}

std::string PerformCombat::GetRank(int rank) {
    switch (rank) {
    case 1:
        return ScriptLocalization::战斗::第1名();
    case 2:
        return ScriptLocalization::战斗::第2名();
    case 3:
        return ScriptLocalization::战斗::第3名();
    case 4:
        return ScriptLocalization::战斗::第4名();
    default:
        Util::LogWarning(fmt::format("没有排名 {0}", rank));
        return {};
    }
}

void PerformCombat::Awake() {
    sInstance = std::static_pointer_cast<PerformCombat>(shared_from_this());
}

void PerformCombat::OnDestroy() {
    if (const CSRef<Combat> cb = mListenedCombat.lock()) {
        cb->onCreateFinish.Remove({this, &PerformCombat::OnCreateFinish});
    }
}

void PerformCombat::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(m战斗摄像机);
}
