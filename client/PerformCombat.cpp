#include "client/PerformCombat.h"

#include "combat/Combat.h"
#include "combat/CombatObject.h"
#include "combat/match/GameMode.h"
#include "foundation/Listener.h"
#include "foundation/Localization.h"
#include "foundation/Util.h"
#include "net/lockstep/MyGameMode.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

namespace {

std::weak_ptr<PerformCombat> sInstance;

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
    mListenedCombat = cb;
    for (const CSRef<CombatObject>& cobj : cb->combatObjects()) {
        OnCreateFinish(cobj);
    }
}

void PerformCombat::OnCreateFinish(const CSRef<CombatObject>& cobj) {
    for (const CreateCombatObject& factory : Factories()) {
        if (factory && factory(cobj)) {
            return;
        }
    }
}

CSRoutine PerformCombat::PreLoading() {
    Util::Log("开始缓存");
    for (const CreateCache& action : CacheActions()) {
        Listener::Fire(action);
    }
    Util::Log("结束缓存");
    co_return;
}

void PerformCombat::CacheAll() {
    Util::Log("缓存所有资源");
}

std::string PerformCombat::GetRank(int rank) {
    if (rank < 1 || rank > 4) {
        Util::LogWarning(fmt::format("没有排名 {0}", rank));
        return {};
    }
    return Localization::GetTranslation(fmt::format("战斗/第{0}名", rank));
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
