#include "combat/match/Robot.h"

#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/GameUtil.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "combat/pathfinding/AstarFindPath.h"
#include "foundation/Util.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>

Robot::Robot(const CSRef<GamePlayer>& player)
    : mGamePlayer(player) {
    if (player) {
        player->onDestroyed.Add({this, &Robot::Destroy});
    }
}

Robot::~Robot() {
    // Nothing may resume on a robot that is gone, whoever owns the routine.
    StopAllCoroutine();
    CSCoroutineInternal::StopCoroutine(mMain);
    LeavePlayer();
}

void Robot::StartAI() {
    const CSRef<GamePlayer> player = gamePlayer();
    const CSRef<IMatchRules> gm = player ? player->gameMode() : CSRef<IMatchRules>();
    const CSRef<Combat> c = gm ? gm->combat() : CSRef<Combat>();
    if (!c) {
        Util::LogError("机器人没有比赛, 无法启动AI");
        return;
    }
    mMain = c->coroutine().StartCoroutine(AI(), CSWeakRef<CSObject>(this));
}

CSRef<GamePlayer> Robot::gamePlayer() const {
    return mGamePlayer.lock();
}

GamePlayer* Robot::livePlayer() const noexcept {
    return mGamePlayer.live();
}

// Read in place: the match holds the player and its combat player for the whole step.
CombatPlayer* Robot::liveCombatPlayer() const noexcept {
    const GamePlayer* player = livePlayer();
    if (player == nullptr) {
        return nullptr;
    }
    return player->combatPlayer().live();
}

CSRef<Combat> Robot::combat() const {
    const CombatPlayer* cp = liveCombatPlayer();
    return cp != nullptr ? cp->combat() : CSRef<Combat>();
}

Combat* Robot::liveCombat() const noexcept {
    const CombatPlayer* cp = liveCombatPlayer();
    return cp != nullptr ? cp->liveCombat() : nullptr;
}

CSRef<AstarFindPath> Robot::astarFindPath() const {
    // The combat finds its path finder once and keeps that one object: the cast is made once too.
    if (CSRef<AstarFindPath> known = mAstarFindPath.lock(); known) {
        return known;
    }
    const CSRef<Combat> c = combat();
    CSRef<AstarFindPath> astar =
        c ? CSDynamicCast<AstarFindPath>(c->astarFindPath()) : CSRef<AstarFindPath>();
    mAstarFindPath = astar;
    return astar;
}

bool Robot::RemoveFinishProxy(const Handle& handle) {
    return handle == nullptr || handle->isFinished();
}

void Robot::Prune() {
    for (auto& [category, handles] : mProxies) {
        std::erase_if(handles, &Robot::RemoveFinishProxy);
    }
}

Robot::Handle Robot::StartCoroutine(CSRoutine routine, std::string_view category) {
    Prune();
    const CSRef<GamePlayer> player = gamePlayer();
    const CSRef<CombatPlayer> owner = player ? player->combatPlayer() : CSRef<CombatPlayer>();
    const CSRef<Combat> c = owner ? owner->combat() : CSRef<Combat>();
    if (!c) {
        Util::LogError("机器人没有战斗, 无法启动 " + routine.ToString());
        return nullptr;
    }
    // The first step runs inside the call and may start or stop other routines of this robot.
    Handle handle = c->coroutine().StartCoroutine(std::move(routine), CSWeakRef<CSObject>(owner));
    if (handle != nullptr) {
        auto it = mProxies.find(category);
        if (it == mProxies.end()) {
            it = mProxies.emplace(std::string(category), Handles()).first;
        }
        it->second.push_back(handle);
    }
    return handle;
}

void Robot::StopCoroutine(Handle handle, std::string_view category) {
    Prune();
    if (const auto it = mProxies.find(category); it != mProxies.end()) {
        if (const auto h = std::ranges::find(it->second, handle); h != it->second.end()) {
            it->second.erase(h);
        }
    } else {
        Util::LogWarning("无法找到 " + std::string(category));
    }
    CSCoroutineInternal::StopCoroutine(handle);
}

void Robot::StopCoroutine(std::string_view category) {
    Prune();
    const auto it = mProxies.find(category);
    if (it == mProxies.end()) {
        Util::LogWarning("无法找到 " + std::string(category));
        return;
    }
    const Handles handles = std::exchange(it->second, {});
    for (const Handle& h : handles) {
        CSCoroutineInternal::StopCoroutine(h);
    }
}

void Robot::StopAllCoroutine(std::string_view category) {
    const auto it = mProxies.find(category);
    if (it == mProxies.end()) {
        Util::LogWarning("无法找到 " + std::string(category));
        return;
    }
    for (const Handle& h : it->second) {
        CSCoroutineInternal::StopCoroutine(h);
    }
}

void Robot::StopAllCoroutine() {
    // Stopping only marks the routines: nothing runs meanwhile that could touch the lists.
    for (const auto& [category, handles] : mProxies) {
        for (const Handle& h : handles) {
            CSCoroutineInternal::StopCoroutine(h);
        }
    }
    mProxies.clear();
}

CSRoutine Robot::GotoPosition(CSWeakRef<CombatUnit> cu, Fix64Vector3 toPos, MoveCondition couldMove) {
    PathPoints path;
    if (const CSRef<AstarFindPath> astar = astarFindPath(); astar && cu) {
        FindPathInto(*astar, Util::V3ConvertV2(cu->position()), Util::V3ConvertV2(toPos), path);
    }
    int pathIndex = 0;
    for (;;) {
        if (!couldMove || !couldMove() || pathIndex >= static_cast<int>(path.size()) || !cu) {
            co_return;
        }
        CombatUnit& unit = *cu.get();
        Fix64Vector2 pos = Util::V3ConvertV2(unit.position());
        Fix64Vector2 dir = Util::V3ConvertV2(unit.forward());
        GameUtil::MovePath(pos, dir, unit.moveSpeed(), Combat::deltaTime, std::span<const Fix64Vector2>(path),
                           pathIndex);
        unit.MoveToPosition(pos, Combat::deltaTime);
        co_yield nullptr;
    }
}

void Robot::FindPathInto(const AstarFindPath& astar, Fix64Vector2 start, Fix64Vector2 end, PathPoints& out) {
    if (out.capacity() < kPathRoom) {
        out.reserve(kPathRoom);
    }
    astar.GetPath(start, end, out);
}

void Robot::Destroy() {
    if (isDestroyed()) {
        return;
    }
    StopAllCoroutine();
    CSCoroutineInternal::StopCoroutine(mMain);
    LeavePlayer();
    CSObject::Destroy();
}

void Robot::LeavePlayer() {
    if (GamePlayer* player = mGamePlayer.get(); player != nullptr) {
        player->onDestroyed.Remove({this, &Robot::Destroy});
    }
}
