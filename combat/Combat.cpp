#include "combat/Combat.h"

#include "combat/CombatObject.h"
#include "combat/CombatUnit.h"
#include "combat/IGameMode.h"
#include "combat/physics/PhyWorld.h"
#include "foundation/BlockRecycler.h"
#include "foundation/DiagnosticText.h"
#include "foundation/Util.h"
#include "platform/DateTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

// The low 32 bits of the current UTC time in its 64-bit serial form.
int ProvisionalSeed() {
    const auto serial = static_cast<std::uint64_t>(platform::DateTime::UtcNow().ToBinary());
    return static_cast<int>(static_cast<std::uint32_t>(serial));
}

// Room for the combat objects of a running match, taken with the match so that shots joining it do
// not grow the set inside a tick.
constexpr int kReservedCombatObjects = 1024;
// Recycled blocks the thread keeps ready when a match is made, so that the most objects, lifetime
// blocks, registry entries, bodies, routines and frames a match holds at once take no new memory
// inside a tick. Each class gets at least a few blocks; the classes a match uses most get what the
// ten-robot match on the sample map holds at its peak over eight seeds, with a quarter more as
// headroom (about 0.5 MiB in all).
constexpr std::size_t kReservedBlocksPerSmallClass = 4;
constexpr std::size_t kReservedBlocksPerLargeClass = 2;

struct ReservedClass {
    std::size_t blockSize;
    std::size_t freeBlocks;
};

constexpr std::array<ReservedClass, 27> kReservedBusiestClasses{{
    {16, 548}, {32, 517}, {48, 54},  {64, 13},  {80, 213}, {96, 33},  {112, 58},  {128, 68},  {160, 227},
    {176, 14}, {240, 13}, {256, 13}, {272, 13}, {304, 13}, {336, 13}, {368, 13},  {688, 49},  {720, 15},
    {752, 68}, {784, 13}, {800, 18}, {832, 7},  {880, 38}, {896, 19}, {1024, 14}, {1280, 24}, {1536, 13},
}};

void ReserveMatchBlocks() {
    BlockRecycler::ReserveEveryClass(kReservedBlocksPerSmallClass, kReservedBlocksPerLargeClass);
    for (const ReservedClass& reserved : kReservedBusiestClasses) {
        BlockRecycler::ReserveClass(reserved.blockSize, reserved.freeBlocks);
    }
}

int CampIndex(CampId campId) {
    switch (campId) {
    case CampId::None:
        return 0;
    case CampId::CampA:
        return 1;
    case CampId::CampB:
        return 2;
    default:
        return -1;
    }
}

const Combat::CombatUnitSet& EmptyUnitSet() {
    static const Combat::CombatUnitSet empty;
    return empty;
}

const std::vector<Combat::CombatUnitSet>& EmptyPriorityList() {
    static const std::vector<Combat::CombatUnitSet> empty;
    return empty;
}

} // namespace

Combat::CampInfo::CampInfo(Combat* combat, CampId id)
    : combatCamp(combat, id)
    , combatUnitsByPriority(MaxBeSelectedPriority)
    , hostilityCombatUnitsByPriority(MaxBeSelectedPriority) {}

Combat::Combat()
    : mRandom(Fix64Random::New(ProvisionalSeed())) {
    mCombatObjects.Reserve(kReservedCombatObjects);
}

Combat::Combat(IGameMode* gm)
    : mGameMode(gm)
    , mRandom(Fix64Random::New(ProvisionalSeed())) {
    mCombatObjects.Reserve(kReservedCombatObjects);
    mResultObjects.reserve(static_cast<std::size_t>(kReservedCombatObjects));
    ReserveMatchBlocks();
    mCampInfos[0].emplace(this, CampId::None);
    mCampInfos[1].emplace(this, CampId::CampA);
    mCampInfos[2].emplace(this, CampId::CampB);
}

Combat::~Combat() = default;

CSRef<IGameMode> Combat::gameMode() const {
    return mGameMode.lock();
}

void Combat::CopyCombatObjects(std::vector<CSRef<CombatObject>>& out) const {
    out.clear();
    out.reserve(static_cast<std::size_t>(mCombatObjects.Count()));
    for (const CSRef<CombatObject>& obj : mCombatObjects) {
        out.push_back(obj);
    }
}

void Combat::Init(int randomSeed) {
    if (mIsInit) {
        // A second start would run every hook again (a second set of health packs, say).
        Util::LogError("Combat.Init was called again; the combat is already initialised");
        return;
    }
    mIsInit = true;
    mRandom = Fix64Random::New(randomSeed);
    mCheckInteractiveByDistance = std::make_unique<CheckInteractiveByDistance>(*this);
    mCheckInteractiveByAABB = std::make_unique<CheckInteractiveByAABB>(*this);

    // Each pass walks a copy: what a hook creates or destroys does not disturb it.
    std::vector<CSRef<CombatObject>> objects;
    CopyCombatObjects(objects);
    for (const CSRef<CombatObject>& obj : objects) {
        if (obj) {
            obj->OnCombatInit();
        }
    }
    CopyCombatObjects(objects);
    for (const CSRef<CombatObject>& obj : objects) {
        if (obj) {
            obj->OnCombatFinishInit();
        }
    }
}

void Combat::Drive() {
    if (isDestroyed()) {
        return;
    }
    mTime = mTime + deltaTime;
    mCoroutine.Drive(mTime, deltaTime);
    if (const CSRef<PhyWorld>& world = phyWorld(); world) {
        world->Step(deltaTime);
    }
}

void Combat::SetHasResult() {
    mHasResult = true;
    // Taken out while the pass runs, so that a hook reaching here again walks a copy of its own.
    std::vector<CSRef<CombatObject>> objects = std::move(mResultObjects);
    CopyCombatObjects(objects);
    for (const CSRef<CombatObject>& obj : objects) {
        if (obj) {
            obj->OnCombatResult();
        }
    }
    objects.clear();
    mResultObjects = std::move(objects);
}

CSRef<SceneObject> Combat::astarFindPath() {
    if (!mInitAstar) {
        mInitAstar = true;
        for (const CSRef<SceneObject>& sobj : sceneObjects()) {
            if (sobj->GetResourceType() == "AstarFindPath") {
                mAstarFindPath = sobj;
                break;
            }
        }
    }
    return mAstarFindPath.lock();
}

Combat::CampInfo* Combat::GetCampInfo(CampId campId) {
    const int index = CampIndex(campId);
    if (index < 0 || !mCampInfos[static_cast<std::size_t>(index)]) {
        return nullptr;
    }
    return &*mCampInfos[static_cast<std::size_t>(index)];
}

const Combat::CampInfo* Combat::GetCampInfo(CampId campId) const {
    return const_cast<Combat*>(this)->GetCampInfo(campId);
}

const Combat::CombatUnitSet& Combat::GetCombatUnitsByCamp(CampId campId) const {
    const CampInfo* info = GetCampInfo(campId);
    return info != nullptr ? info->combatUnits : EmptyUnitSet();
}

const std::vector<Combat::CombatUnitSet>& Combat::GetCombatUnitsByPriByCamp(CampId campId) const {
    const CampInfo* info = GetCampInfo(campId);
    return info != nullptr ? info->combatUnitsByPriority : EmptyPriorityList();
}

const Combat::CombatUnitSet& Combat::GetHostilityCombatUnitsByCamp(CampId campId) const {
    const CampInfo* info = GetCampInfo(campId);
    return info != nullptr ? info->hostilityCombatUnits : EmptyUnitSet();
}

const std::vector<Combat::CombatUnitSet>& Combat::GetHostilityCombatUnitsByPriByCamp(CampId campId) const {
    const CampInfo* info = GetCampInfo(campId);
    return info != nullptr ? info->hostilityCombatUnitsByPriority : EmptyPriorityList();
}

bool Combat::IsHostilityCamp(CampId a, CampId b) const {
    const CampInfo* info = GetCampInfo(a);
    return info != nullptr && info->combatCamp.IsHostilityCamp(b);
}

void Combat::_AddCombatObject(const CSRef<CombatObject>& obj) {
    if (obj.get() == nullptr) {
        return;
    }
    if (!mCombatObjects.Add(obj)) {
        const CombatObject& object = *obj;
        Util::LogError(TypeNameText(typeid(object)) + " 已经在战斗中");
    }
}

void Combat::_RemoveCombatObject(CombatObject* obj) {
    if (obj == nullptr || !mCombatObjects.Remove(IdentityKey(obj))) {
        Util::LogError("移除不存在的CombatObject " + (obj != nullptr ? obj->name() : std::string("null")));
    }
}

void Combat::_AddCombatUnit(const CSRef<CombatUnit>& cu) {
    if (cu.get() == nullptr) {
        return;
    }
    CampInfo* info = GetCampInfo(cu->campId());
    if (info == nullptr) {
        const CombatUnit& unit = *cu;
        Util::LogError(TypeNameText(typeid(unit)) + " 加入不存在的阵营 " +
                       std::string(ToString(unit.campId())));
        return;
    }
    mCombatUnits.Add(cu);
    info->combatUnits.Add(cu);
    const int p = cu->beSelectedPriority();
    const bool hasBucket = p >= 0 && p < MaxBeSelectedPriority;
    if (hasBucket) {
        info->combatUnitsByPriority[static_cast<std::size_t>(p)].Add(cu);
    } else {
        Util::LogError(cu->name() + "的被选择优先级" + std::to_string(p) + "高于最大优先级" +
                       std::to_string(MaxBeSelectedPriority));
    }
    for (const CampId h : info->combatCamp.hostilityCamps()) {
        if (CampInfo* hostile = GetCampInfo(h)) {
            hostile->hostilityCombatUnits.Add(cu);
            if (hasBucket) {
                hostile->hostilityCombatUnitsByPriority[static_cast<std::size_t>(p)].Add(cu);
            }
        }
    }
}

void Combat::_RemoveCombatUnit(CombatUnit* cu) {
    if (cu == nullptr) {
        return;
    }
    const CSRef<CombatUnit> key = IdentityKey(cu);
    if (!mCombatUnits.Remove(key)) {
        Util::LogError("移除不存在的CombatUnit " + cu->name());
        return;
    }
    CampInfo* info = GetCampInfo(cu->campId());
    if (info == nullptr) {
        return;
    }
    info->combatUnits.Remove(key);
    const int p = cu->beSelectedPriority();
    const bool hasBucket = p >= 0 && p < MaxBeSelectedPriority;
    if (hasBucket) {
        info->combatUnitsByPriority[static_cast<std::size_t>(p)].Remove(key);
    }
    for (const CampId h : info->combatCamp.hostilityCamps()) {
        if (CampInfo* hostile = GetCampInfo(h)) {
            hostile->hostilityCombatUnits.Remove(key);
            if (hasBucket) {
                hostile->hostilityCombatUnitsByPriority[static_cast<std::size_t>(p)].Remove(key);
            }
        }
    }
}

void Combat::_CreateFinish(const CSRef<CombatObject>& obj) {
    onCreateFinish.Fire(obj);
    if (mIsInit && obj) {
        obj->OnCombatInit();
    }
}
