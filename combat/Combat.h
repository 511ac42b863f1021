#pragma once

// Combat: the simulation world of one match, a Scene that its match (IGameMode) creates and owns.
//
// It keeps the logic clock, the match's logic-time scheduler, the generator every peer shares, the
// registry of all combat objects and units, and one table per camp (None, CampA, CampB) of who
// belongs to the camp and whom it may target. One Drive is one logic tick:
//   1. time += deltaTime (raw 71296456, the float 0.0166 made Fix64: about 60.24 ticks a second);
//   2. every routine of the scheduler takes one step, in start order;
//   3. the physics world steps once (contacts, and so projectile hits, happen inside).
//
// Init(seed), once: the generator from the seed, the two interaction checkers, then OnCombatInit on
// a copy of the object set, then OnCombatFinishInit on a new copy. Objects made during the first
// pass get their OnCombatInit from _CreateFinish instead. A combat that is never initialised (the
// prediction copy) keeps a provisional generator seeded from the clock and has no checkers.
//
// Every set here is slot-ordered (IdentitySet): walks are part of the behaviour and every peer
// reproduces them.

#include "combat/CampId.h"
#include "combat/CheckInteractive.h"
#include "combat/CombatCamp.h"
#include "combat/IdentitySet.h"
#include "combat/Scene.h"
#include "foundation/CSFix64Coroutine.h"
#include "foundation/CSRef.h"
#include "foundation/ListenEvent.h"
#include "math/Fix64.h"
#include "math/Fix64Random.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CombatObject;
class CombatUnit;
class Hero;
class IGameMode;

class Combat : public Scene {
public:
    using CombatObjectSet = IdentitySet<CombatObject>;
    using CombatUnitSet = IdentitySet<CombatUnit>;

    static constexpr Fix64 deltaTime = Fix64::FromRaw(71296456);
    // Priorities 0 to 4 have a bucket in the camp tables.
    static constexpr int MaxBeSelectedPriority = 5;

    // One camp's table.
    struct CampInfo {
        CombatCamp combatCamp;
        // The units whose camp this is, all and by selection priority.
        CombatUnitSet combatUnits;
        std::vector<CombatUnitSet> combatUnitsByPriority;
        // The units of every camp hostile to this one: whom this camp may target.
        CombatUnitSet hostilityCombatUnits;
        std::vector<CombatUnitSet> hostilityCombatUnitsByPriority;

        CampInfo(Combat* combat, CampId id);
    };

    // Without a match and without camp tables: units cannot be registered in it.
    Combat();
    // The match's combat; `gm` is its owner (a weak reference is kept).
    explicit Combat(IGameMode* gm);
    ~Combat() override;

    // Once; a second call is logged and does nothing.
    void Init(int randomSeed);
    // One logic tick.
    void Drive();
    // The match was decided: hasResult, then OnCombatResult on a copy of the object set.
    virtual void SetHasResult();

    CSRef<IGameMode> gameMode() const;
    bool isInit() const { return mIsInit; }
    CSFix64Coroutine& coroutine() { return mCoroutine; }
    Fix64 time() const { return mTime; }
    const CombatObjectSet& combatObjects() const { return mCombatObjects; }
    const CombatUnitSet& combatUnits() const { return mCombatUnits; }
    Fix64Random& random() { return *mRandom; }
    bool hasResult() const { return mHasResult; }
    // Made by Init; null before.
    CheckInteractiveByDistance* checkInteractiveByDistance() const {
        return mCheckInteractiveByDistance.get();
    }
    CheckInteractiveByAABB* checkInteractiveByAABB() const { return mCheckInteractiveByAABB.get(); }
    // The scene's path-finding object (the first one whose resource type is "AstarFindPath"),
    // looked up once and cached, null included. The path-finding kind casts it to itself.
    CSRef<SceneObject> astarFindPath();

    // The table of one of the three camps, null for any other value (or a combat without tables).
    CampInfo* GetCampInfo(CampId campId);
    const CampInfo* GetCampInfo(CampId campId) const;
    // Fields of the camp's table; an empty set (and list) for a camp without a table.
    const CombatUnitSet& GetCombatUnitsByCamp(CampId campId) const;
    const std::vector<CombatUnitSet>& GetCombatUnitsByPriByCamp(CampId campId) const;
    const CombatUnitSet& GetHostilityCombatUnitsByCamp(CampId campId) const;
    const std::vector<CombatUnitSet>& GetHostilityCombatUnitsByPriByCamp(CampId campId) const;
    // False when `a` is not one of the three camps; else whether `a`'s camp is hostile to `b`.
    bool IsHostilityCamp(CampId a, CampId b) const;

    // Registration, for the combat objects' own construction, destruction and camp changes. Faults
    // are logged and leave the registries unchanged.
    void _AddCombatObject(const CSRef<CombatObject>& obj);
    void _RemoveCombatObject(CombatObject* obj);
    void _AddCombatUnit(const CSRef<CombatUnit>& cu);
    void _RemoveCombatUnit(CombatUnit* cu);
    // An object is completely built: onCreateFinish, then OnCombatInit when initialised.
    void _CreateFinish(const CSRef<CombatObject>& obj);

    ListenEvent<CSRef<CombatObject>> onCreateFinish;
    // The Fix64 is the HP change the hit asked for (negative for damage).
    ListenEvent<CSRef<CombatUnit>, Fix64> onCombatUnitBeAttacked;
    ListenEvent<CSRef<CombatUnit>> onCombatUnitDead;
    ListenEvent<CSRef<CombatUnit>> onCombatUnitRevive;
    ListenEvent<CSRef<Hero>> onPickUpHPBag;
    ListenEvent<CSRef<Hero>> onPickUpWeapon;

private:
    void CopyCombatObjects(std::vector<CSRef<CombatObject>>& out) const;

    CSWeakRef<IGameMode> mGameMode;
    bool mIsInit = false;
    CSFix64Coroutine mCoroutine;
    Fix64 mTime;
    CombatObjectSet mCombatObjects;
    // None, CampA, CampB; empty in a combat made without a match.
    std::array<std::optional<CampInfo>, 3> mCampInfos;
    CombatUnitSet mCombatUnits;
    std::unique_ptr<Fix64Random> mRandom;
    bool mHasResult = false;
    // The copy the result pass walks, with room taken when the match is made: the match's last tick
    // takes no new memory for it.
    std::vector<CSRef<CombatObject>> mResultObjects;
    std::unique_ptr<CheckInteractiveByDistance> mCheckInteractiveByDistance;
    std::unique_ptr<CheckInteractiveByAABB> mCheckInteractiveByAABB;
    bool mInitAstar = false;
    CSWeakRef<SceneObject> mAstarFindPath;
};
