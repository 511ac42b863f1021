#include "combat/Combat.h"

#include "CombatTestSupport.h"
#include "combat/CombatCamp.h"
#include "combat/CombatObject.h"
#include "foundation/LogCapture.h"
#include "math/Fix64Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace combat_test;
using Level = Util::LogLevel;

namespace {

// Records the combat's hooks in one shared journal; may make another object from OnCombatInit.
class HookObject final : public CombatObject {
public:
    HookObject(const CSRef<Scene>& scene, std::string tag, std::vector<std::string>* journal)
        : CombatObject(scene)
        , mTag(std::move(tag))
        , mJournal(journal) {}

    void OnCombatInit() override {
        mJournal->push_back(mTag + ".init");
        if (spawnOnInit) {
            spawnOnInit = false;
            const CSRef<HookObject> child = SceneObject::Create<HookObject>(scene(), mTag + "+", mJournal);
            combat()->_CreateFinish(child);
        }
    }
    void OnCombatFinishInit() override { mJournal->push_back(mTag + ".finish"); }
    void OnCombatResult() override { mJournal->push_back(mTag + ".result"); }

    bool spawnOnInit = false;

private:
    std::string mTag;
    std::vector<std::string>* mJournal;
};

std::vector<CombatUnit*> Members(const Combat::CombatUnitSet& set) {
    std::vector<CombatUnit*> out;
    for (const CSRef<CombatUnit>& u : set) {
        out.push_back(u.get());
    }
    return out;
}

class CombatTest : public CombatFixture {};

} // namespace

// --- the clock and the tick ------------------------------------------------------------------------

TEST_F(CombatTest, EveryTickAdvancesTimeByTheFixedTickLength) {
    EXPECT_EQ(Combat::deltaTime.RawValue(), 71296456);
    EXPECT_EQ(Combat::deltaTime, Fix64(0.0166f));
    Tick();
    EXPECT_EQ(combat->time().RawValue(), 71296456);
    Tick(299);
    EXPECT_EQ(combat->time().RawValue(), 300LL * 71296456);
}

TEST_F(CombatTest, AnUninitialisedCombatStillTicksItsRoutinesAndPhysics) {
    int steps = 0;
    auto counter = [](int* n) -> CSRoutine {
        for (;;) {
            ++*n;
            co_yield nullptr;
        }
    };
    combat->coroutine().StartCoroutine(counter(&steps), CSWeakRef<CSObject>(combat.get()));
    const CSRef<TestUnit> unit = MakeUnit(combat, CampId::CampA, V3(0, 0, 0));
    unit->Move(V2(1, 0), Combat::deltaTime);
    Tick(3);
    EXPECT_FALSE(combat->isInit());
    EXPECT_EQ(combat->checkInteractiveByDistance(), nullptr);
    EXPECT_EQ(combat->checkInteractiveByAABB(), nullptr);
    EXPECT_EQ(steps, 4);                        // the first step at the start, then one per tick
    EXPECT_GT(unit->position().x, Fix64::Zero); // the physics stepped the moved body
    EXPECT_EQ(combat->coroutine().time(), combat->time());
}

TEST_F(CombatTest, InitSeedsTheSharedGeneratorAndStartsBothCheckers) {
    const std::size_t before = combat->coroutine().routineCount();
    combat->Init(12345);
    EXPECT_TRUE(combat->isInit());
    ASSERT_NE(combat->checkInteractiveByDistance(), nullptr);
    ASSERT_NE(combat->checkInteractiveByAABB(), nullptr);
    EXPECT_EQ(combat->coroutine().routineCount(), before + 2);
    Fix64Random expected(12345);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(combat->random().genrand_int32(), expected.genrand_int32());
    }
    // Their routines only wait: ticking changes nothing else.
    Tick(10);
    EXPECT_EQ(combat->coroutine().routineCount(), before + 2);

    LogCapture capture;
    combat->Init(999);
    EXPECT_EQ(capture.Count(Level::错误, "already initialised"), 1);
    EXPECT_EQ(combat->coroutine().routineCount(), before + 2);
    EXPECT_EQ(combat->random().genrand_int32(), expected.genrand_int32());
}

// --- Init passes and hooks ---------------------------------------------------------------------------

TEST_F(CombatTest, InitCallsTheHooksInSetOrderAndObjectsMadeDuringItGetEachHookOnce) {
    std::vector<std::string> journal;
    const CSRef<HookObject> a = SceneObject::Create<HookObject>(combat, "a", &journal);
    const CSRef<HookObject> b = SceneObject::Create<HookObject>(combat, "b", &journal);
    a->spawnOnInit = true;
    combat->Init(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.init", "a+.init", "b.init", "a.finish", "b.finish", "a+.finish"}));
}

TEST_F(CombatTest, CreateFinishAnnouncesAndInitialisesOnlyInAnInitialisedCombat) {
    std::vector<std::string> journal;
    std::vector<CombatObject*> announced;
    combat->onCreateFinish.Add([&](const CSRef<CombatObject>& o) { announced.push_back(o.get()); });
    const CSRef<HookObject> early = SceneObject::Create<HookObject>(combat, "early", &journal);
    combat->_CreateFinish(early);
    EXPECT_TRUE(journal.empty());
    combat->Init(1);
    journal.clear();
    const CSRef<HookObject> late = SceneObject::Create<HookObject>(combat, "late", &journal);
    combat->_CreateFinish(late);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.init"}));
    EXPECT_EQ(announced, (std::vector<CombatObject*>{early.get(), late.get()}));
}

TEST_F(CombatTest, SetHasResultCallsOnCombatResultOnEveryObject) {
    std::vector<std::string> journal;
    const CSRef<HookObject> a = SceneObject::Create<HookObject>(combat, "a", &journal);
    CSRef<HookObject> b = SceneObject::Create<HookObject>(combat, "b", &journal);
    combat->SetHasResult();
    EXPECT_TRUE(combat->hasResult());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.result", "b.result"}));

    // The pass keeps no object alive after it, and a later pass walks the objects as they are then.
    const CSWeakRef<HookObject> weakB = b;
    b->Destroy();
    b.reset();
    EXPECT_TRUE(weakB.expired());
    combat->SetHasResult();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.result", "b.result", "a.result"}));
}

// --- registries ----------------------------------------------------------------------------------------

TEST_F(CombatTest, ObjectsRegisterOnceAndLeaveWhenDestroyed) {
    LogCapture capture;
    std::vector<std::string> journal;
    const CSRef<HookObject> a = SceneObject::Create<HookObject>(combat, "a", &journal);
    EXPECT_TRUE(combat->combatObjects().Contains(a));
    combat->_AddCombatObject(a);
    EXPECT_EQ(capture.Count(Level::错误, "已经在战斗中"), 1);
    EXPECT_EQ(combat->combatObjects().Count(), 1);
    a->Destroy();
    EXPECT_EQ(combat->combatObjects().Count(), 0);
    combat->_RemoveCombatObject(a.get());
    EXPECT_EQ(capture.Count(Level::错误, "移除不存在的CombatObject"), 1);
}

TEST_F(CombatTest, AUnitStartsUnderNoneAndMovesTablesWithItsCamp) {
    const CSRef<TestUnit> unit = SceneObject::Create<TestUnit>(combat);
    EXPECT_TRUE(combat->GetCombatUnitsByCamp(CampId::None).Contains(unit));
    EXPECT_TRUE(combat->GetCombatUnitsByPriByCamp(CampId::None)[0].Contains(unit));
    EXPECT_TRUE(combat->GetHostilityCombatUnitsByCamp(CampId::CampA).empty());

    unit->ChangeCampId(CampId::CampA);
    EXPECT_EQ(unit->layer(), Layer::CampA);
    EXPECT_TRUE(combat->GetCombatUnitsByCamp(CampId::CampA).Contains(unit));
    EXPECT_TRUE(combat->GetCombatUnitsByPriByCamp(CampId::CampA)[0].Contains(unit));
    EXPECT_TRUE(combat->GetHostilityCombatUnitsByCamp(CampId::CampB).Contains(unit));
    EXPECT_TRUE(combat->GetHostilityCombatUnitsByPriByCamp(CampId::CampB)[0].Contains(unit));
    EXPECT_TRUE(combat->GetCombatUnitsByCamp(CampId::None).empty());
    EXPECT_TRUE(combat->GetCombatUnitsByPriByCamp(CampId::None)[0].empty());
    EXPECT_TRUE(combat->GetHostilityCombatUnitsByCamp(CampId::CampA).empty());
    EXPECT_EQ(combat->GetCombatUnitsByPriByCamp(CampId::CampA).size(), 5u);

    unit->Destroy();
    EXPECT_TRUE(combat->combatUnits().empty());
    EXPECT_TRUE(combat->GetCombatUnitsByCamp(CampId::CampA).empty());
    EXPECT_TRUE(combat->GetHostilityCombatUnitsByCamp(CampId::CampB).empty());
}

TEST_F(CombatTest, AFreedSlotIsReusedAndACampChangeKeepsTheUnitsPlace) {
    const CSRef<TestUnit> a = MakeUnit(combat, CampId::CampA, V3(0, 0, 0));
    const CSRef<TestUnit> b = MakeUnit(combat, CampId::CampA, V3(1, 0, 0));
    const CSRef<TestUnit> c = MakeUnit(combat, CampId::CampB, V3(2, 0, 0));
    b->Destroy();
    const CSRef<TestUnit> d = MakeUnit(combat, CampId::CampB, V3(3, 0, 0));
    EXPECT_EQ(Members(combat->combatUnits()), (std::vector<CombatUnit*>{a.get(), d.get(), c.get()}));
    a->ChangeCampId(CampId::CampB);
    EXPECT_EQ(Members(combat->combatUnits()), (std::vector<CombatUnit*>{a.get(), d.get(), c.get()}));
}

TEST_F(CombatTest, RegistrationFaultsAreLoggedAndChangeNothing) {
    LogCapture capture;
    const CSRef<Combat> bare = CSNew<Combat>();
    const CSRef<TestUnit> unit = SceneObject::Create<TestUnit>(bare);
    EXPECT_EQ(capture.Count(Level::错误, "TestUnit 加入不存在的阵营 None"), 1);
    EXPECT_TRUE(bare->combatUnits().empty());
    EXPECT_EQ(bare->GetCampInfo(CampId::CampA), nullptr);
    EXPECT_TRUE(bare->GetCombatUnitsByCamp(CampId::CampA).empty());
    bare->Destroy();

    const CSRef<TestUnit> other = SceneObject::Create<TestUnit>(combat);
    other->name("u1");
    combat->_RemoveCombatUnit(other.get());
    combat->_RemoveCombatUnit(other.get());
    EXPECT_EQ(capture.Count(Level::错误, "移除不存在的CombatUnit u1"), 1);
    EXPECT_EQ(combat->GetCampInfo(CampId::CampMax), nullptr);
}

TEST_F(CombatTest, ADestroyedUnitDoesNotComeBackThroughACampChange) {
    const CSRef<TestUnit> unit = MakeUnit(combat, CampId::CampA, V3(0, 0, 0));
    unit->Destroy();
    unit->ChangeCampId(CampId::CampB);
    EXPECT_TRUE(combat->combatUnits().empty());
    EXPECT_TRUE(combat->GetHostilityCombatUnitsByCamp(CampId::CampA).empty());
}

// --- camps -------------------------------------------------------------------------------------------

TEST_F(CombatTest, OnlyCampsAAndBAreHostileToEachOther) {
    struct Case {
        CampId a, b;
        bool hostile;
    };
    for (const Case& c :
         {Case{CampId::CampA, CampId::CampB, true}, Case{CampId::CampB, CampId::CampA, true},
          Case{CampId::CampA, CampId::CampA, false}, Case{CampId::CampA, CampId::None, false},
          Case{CampId::None, CampId::CampB, false}, Case{CampId::CampMax, CampId::CampA, false}}) {
        EXPECT_EQ(combat->IsHostilityCamp(c.a, c.b), c.hostile)
            << ToString(c.a) << " against " << ToString(c.b);
    }
}

TEST(CombatCampTest, CampsMapToTheirLayers) {
    struct Case {
        CampId camp;
        Layer unit, attack;
        CampId hostile;
    };
    for (const Case& c : {Case{CampId::CampA, Layer::CampA, Layer::CampA_Attack, CampId::CampB},
                          Case{CampId::CampB, Layer::CampB, Layer::CampB_Attack, CampId::CampA},
                          Case{CampId::None, Layer::None, Layer::None, CampId::None},
                          Case{CampId::CampMax, Layer::None, Layer::None, CampId::None}}) {
        EXPECT_EQ(CombatCamp::GetCampLayer(c.camp), c.unit) << ToString(c.camp);
        EXPECT_EQ(CombatCamp::GetCampAttackLayer(c.camp), c.attack) << ToString(c.camp);
        EXPECT_EQ(CombatCamp::GetCampABHostility(c.camp), c.hostile) << ToString(c.camp);
    }
    EXPECT_EQ(CombatCamp::GetCampSceneObstacleToMoveLayer(CampId::CampA).layer(), 3);
    EXPECT_EQ(CombatCamp::GetCampSceneObstacleToMoveLayer(CampId::None), Layer::None);
    EXPECT_THROW(CombatCamp::GetCampSceneObstacleToMoveLayer(CampId::CampMax), std::invalid_argument);
    EXPECT_EQ(CombatCamp(nullptr, CampId::CampA).hostilityCamps(), std::vector<CampId>{CampId::CampB});
    EXPECT_TRUE(CombatCamp(nullptr, CampId::None).hostilityCamps().empty());
}

// --- path finding -------------------------------------------------------------------------------------

namespace {

class PathObject final : public CombatObject {
public:
    using CombatObject::CombatObject;
    std::string_view GetResourceType() const override { return "AstarFindPath"; }
};

} // namespace

TEST_F(CombatTest, ThePathFindingObjectIsLookedUpOnce) {
    EXPECT_EQ(combat->astarFindPath().get(), nullptr);
    const CSRef<PathObject> late = SceneObject::Create<PathObject>(combat);
    EXPECT_EQ(combat->astarFindPath().get(), nullptr); // the empty answer is cached too

    const CSRef<Combat> other = CSNew<Combat>(gameMode.get());
    SceneObject::Create<SceneObject>(other);
    const CSRef<PathObject> path = SceneObject::Create<PathObject>(other);
    EXPECT_EQ(other->astarFindPath().get(), path.get());
    other->Destroy();
}
