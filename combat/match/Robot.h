#pragma once

// Robot: the base of robot controllers, a match player whose hero the simulation plays itself.
//
// A robot acts on the simulation directly, inside steps of its match combat's logic-time scheduler,
// and never sends commands: every peer that applies the same frames runs the same robots, drawing
// the same numbers from the combat's generator.
//
// Routines.
//   main    AI(), started when the robot is made (its first step runs at once), owned by the robot:
//           it ends when the robot is destroyed or freed.
//   side    StartCoroutine(routine, category), owned by the player's combat player and kept by
//           category so that they can be stopped as a group. Stopped when the combat player goes,
//           through the stop operations, and when the robot itself is destroyed or freed (the
//           routines work on the robot).
// Finished handles leave the category lists (pruning) at the start of StartCoroutine and of both
// StopCoroutine forms.
//
// Life. The robot is destroyed with its player (player.onDestroyed). It refers to its player
// weakly: the match owns both.

#include "combat/match/MoveCondition.h"
#include "foundation/BlockRecycler.h"
#include "foundation/CSCoroutineInternal.h"
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AstarFindPath;
class Combat;
class CombatPlayer;
class CombatUnit;
class GamePlayer;

class Robot : public CSObject {
public:
    // The handle of a started routine; a routine may yield it to wait for that routine's end.
    using Handle = std::shared_ptr<CSCoroutineInternal::Proxy>;
    // The lists and the map's entries take their room from the recycled blocks, so the routines a
    // robot starts and ends all match long allocate nothing once the first match has run.
    using Handles = std::vector<Handle, RecyclingAllocator<Handle>>;
    using Proxies = std::map<std::string, Handles, std::less<>,
                             RecyclingAllocator<std::pair<const std::string, Handles>>>;

    ~Robot() override;

    // The player this robot plays; null once it is gone.
    CSRef<GamePlayer> gamePlayer() const;
    // The combat of the player's combat player, and its path finder (null without one).
    CSRef<Combat> combat() const;
    // The same, while they live, without taking ownership: for a look within one step.
    GamePlayer* livePlayer() const noexcept;
    CombatPlayer* liveCombatPlayer() const noexcept;
    Combat* liveCombat() const noexcept;
    CSRef<AstarFindPath> astarFindPath() const;

    // The robot's main routine.
    virtual CSRoutine AI() = 0;

    // Prunes, starts the routine on the combat's scheduler owned by the player's combat player, and
    // appends its handle to the category's list (made on first use). Null when it could not start.
    Handle StartCoroutine(CSRoutine routine, std::string_view category);
    // Prunes; drops the handle from the category's list (the warning "无法找到 {0}" for an unknown
    // category) and stops the routine in both cases.
    // (The handle is taken by value: it may be an element of the lists this changes.)
    void StopCoroutine(Handle handle, std::string_view category);
    // Prunes; stops every routine of the category and empties its list. An unknown category: the
    // warning, nothing else.
    void StopCoroutine(std::string_view category);
    // Stops every routine of the category; the handles stay until the next prune. An unknown
    // category: the warning, nothing else.
    void StopAllCoroutine(std::string_view category);
    // Stops every side routine and forgets every category.
    void StopAllCoroutine();
    // Whether the handle's routine has finished (an empty handle counts as finished).
    static bool RemoveFinishProxy(const Handle& handle);

    // Walks `cu` towards `toPos` while `couldMove` holds. The path is searched once, in the first
    // step; each step, the first included, ends the walk when couldMove is false, the path is used
    // up (an empty path: at once) or the unit is gone; otherwise the unit advances one tick along the
    // path at its speed and the routine waits for the next tick.
    CSRoutine GotoPosition(CSWeakRef<CombatUnit> cu, Fix64Vector3 toPos, MoveCondition couldMove);

    // Waypoints whose room comes from the recycled blocks (a path of a few corners allocates nothing).
    using PathPoints = std::vector<Fix64Vector2, RecyclingAllocator<Fix64Vector2>>;
    // The room a path list takes before its first search: one recycled size for every path up to that
    // many corners, so that a longer path than the ones before does not need a new block.
    static constexpr std::size_t kPathRoom = 64;
    // The waypoints AstarFindPath::GetPath answers, written into `out` (emptied first).
    static void FindPathInto(const AstarFindPath& astar, Fix64Vector2 start, Fix64Vector2 end,
                             PathPoints& out);

    // Stops the main and the side routines, leaves the player's onDestroyed, then the object's end.
    void Destroy() override;

    const Proxies& proxies() const { return mProxies; }

protected:
    // Stores the player and follows its destruction.
    explicit Robot(const CSRef<GamePlayer>& player);
    // Starts AI() on the scheduler of the player's match combat, owned by the robot; its first step
    // runs inside the call. The most derived constructor calls it last, once AI() reaches it.
    void StartAI();

private:
    void Prune();
    void LeavePlayer();

    CSWeakRef<GamePlayer> mGamePlayer;
    // The combat's path finder once found (the combat keeps the one it found first).
    mutable CSWeakRef<AstarFindPath> mAstarFindPath;
    Proxies mProxies;
    Handle mMain;
};
