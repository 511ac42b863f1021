#include "combat/match/GuideCombat.h"

#include "GameModeTestSupport.h"
#include "combat/CampBase.h"
#include "combat/CombatPlayer.h"
#include "combat/HPBag.h"
#include "combat/HPBagRefreshPoint.h"
#include "combat/Hero.h"
#include "combat/SceneObstacle.h"
#include "combat/Weapon.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

using namespace match_test;
using combat_test::V2;
using combat_test::V3;
using Level = Util::LogLevel;

namespace {

// A frame of commands, each stamped with `id` (the server's part).
std::shared_ptr<Frame> FrameOf(std::uint8_t id, std::initializer_list<std::shared_ptr<CombatCommand>> ccs) {
    auto frame = std::make_shared<Frame>();
    for (const std::shared_ptr<CombatCommand>& cc : ccs) {
        cc->playerId(PlayerId(id));
        frame->AddCommand(cc);
    }
    return frame;
}

void UseRepositoryResources() {
    Resource::Init(combat_test::RepositoryResources().string(), std::make_unique<FileSystemResourceLoader>());
    TableStateBase::ResetAll();
    Hero::InitResources();
    Weapon::InitResources();
}

void RestoreResources() {
    IWeapon::SetCreateWeaponByType(nullptr);
    Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
    TableStateBase::ResetAll();
}

// Loads from an empty folder, which leaves no template behind.
void ForgetTemplate() {
    TempFolder empty;
    Resource::Init(empty.Path().string(), std::make_unique<FileSystemResourceLoader>());
    GuideCombat::InitResources();
    RestoreResources();
}

// A tutorial match on the repository's heroes and weapons, its template made in code. Camp A's base
// lies at the west end, away from where the tests put the heroes.
class GuideCombatTest : public testing::Test {
protected:
    GuideCombatTest() {
        UseRepositoryResources();
        tmpl->SetData("guide", V2(-20, -12), V2(20, 12), {{V2(-15, 0), Fix64Quaternion::identity}},
                      {{V2(6, 0), Fix64Quaternion::identity}});
        match = CSDynamicCast<GuideCombat>(tmpl->Instantiate(1, true));
        const CSRef<CampBase> base = SceneObject::Create<CampBase>(match->combat());
        base->SetData(CampId::CampA, V2(-18, -4), V2(-12, 4));
        match->Init(1);
    }
    ~GuideCombatTest() override {
        match->Destroy();
        tmpl->Destroy();
        RestoreResources();
    }

    CSRef<GamePlayer> Player(std::uint8_t id, CampId camp, HeroType hero, WeaponDatas weapons = {}) {
        return JoinPlaying(*match, id, camp, hero, std::move(weapons));
    }
    CSRef<PlayerRTData> Rec(const CSRef<GamePlayer>& p) const { return match->GetPlayerRTData(p); }

    CSRef<GuideCombat> tmpl = CSNew<GuideCombat>();
    CSRef<GuideCombat> match;
};

} // namespace

TEST_F(GuideCombatTest, EndsOnlyWhenTheGuideIsFinishedAndCampAWins) {
    const CSRef<GamePlayer> a = Player(1, CampId::CampA, HeroType::FireWaterfall);
    const CSRef<GamePlayer> b = Player(2, CampId::CampB, HeroType::KillerX);
    int overs = 0;
    match->onGameOver.Add([&] { ++overs; });
    // Longer than a whole team match (18073 ticks).
    for (int i = 0; i < 20000; ++i) {
        match->DriveFrame(nullptr);
    }
    EXPECT_FALSE(match->combat()->hasResult());
    EXPECT_EQ(match->winCamp(), CampId::None);
    EXPECT_EQ(overs, 0);

    match->FinishGuide();
    EXPECT_TRUE(match->combat()->hasResult());
    EXPECT_EQ(match->winCamp(), CampId::CampA);
    EXPECT_EQ(match->loseCamp(), CampId::CampB);
    EXPECT_EQ(overs, 1);
    Kill(a, b); // statistics stop with the result
    EXPECT_EQ(Rec(a)->killCount, 0);
    match->onGameOver.Clear();
}

TEST_F(GuideCombatTest, AKillPaysAThousandUpToTheCap) {
    struct Case {
        int money;
        HeroType killer;
        int expected;
    };
    std::uint8_t id = 1;
    for (const Case c : {Case{0, HeroType::FireWaterfall, 1000}, Case{0, HeroType::KillerX, 1500},
                         Case{99899, HeroType::FireWaterfall, 99999}}) {
        const CSRef<GamePlayer> killer = Player(id++, CampId::CampA, c.killer);
        const CSRef<GamePlayer> victim = Player(id++, CampId::CampB, HeroType::GhostSword);
        Rec(killer)->money = c.money;
        Kill(killer, victim);
        EXPECT_EQ(Rec(killer)->money, c.expected) << c.money << " " << HeroTypeName(c.killer);
    }
}

TEST_F(GuideCombatTest, TheInitialWeaponCannotBeChosen) {
    const CSRef<GamePlayer> a =
        Player(1, CampId::CampA, HeroType::FireWaterfall, Weapons({WeaponType::Rifle}));
    match->AddRobot(HeroRobotDifficulty::无AI, CampId::CampB);
    EXPECT_TRUE(Rec(a)->isSelectInitialWeapon);
    EXPECT_TRUE(Rec(match->gamePlayers()[1])->isSelectInitialWeapon);

    LogCapture log;
    match->DriveFrame(FrameOf(1, {std::make_shared<CCSelectInitialWeapon>(WeaponType::Rifle)}));
    EXPECT_EQ(log.Count(Level::警告, "已经选择过初始武器, account=acc1, weapon=Rifle"), 1);
    const CSRef<IWeapon> held = HeroOf(a)->shootWeapon();
    EXPECT_TRUE(!held || held->weaponType() != WeaponType::Rifle);
}

TEST_F(GuideCombatTest, HeroesChangeAndWeaponsAreBoughtAnywhere) {
    const CSRef<Weapon> rifle = Weapon::GetWeaponTemplateByType(WeaponType::Rifle);
    ASSERT_TRUE(rifle);
    const CSRef<GamePlayer> b = Player(1, CampId::CampB, HeroType::GhostSword, Weapons({WeaponType::Rifle}));
    struct Case {
        Fix64Vector3 where;
        HeroType next;
    };
    // The middle of the map, inside camp A's base, and outside the map area.
    for (const Case c : {Case{V3(0, 0, 0), HeroType::KillerX}, Case{V3(-15, 0, 0), HeroType::PinkHairLoli},
                         Case{V3(-40, 0, 30), HeroType::FireWaterfall}}) {
        HeroOf(b)->position(c.where);
        match->DriveFrame(FrameOf(1, {std::make_shared<CCChangeHero>(c.next)}));
        ASSERT_TRUE(HeroOf(b));
        EXPECT_EQ(HeroOf(b)->heroType(), c.next) << HeroTypeName(c.next);

        Rec(b)->money = rifle->price();
        match->DriveFrame(FrameOf(1, {std::make_shared<CCBuyWeapon>(WeaponType::Rifle)}));
        EXPECT_EQ(Rec(b)->money, 0) << HeroTypeName(c.next);
        ASSERT_TRUE(HeroOf(b)->shootWeapon());
        EXPECT_EQ(HeroOf(b)->shootWeapon()->weaponType(), WeaponType::Rifle);
    }
}

TEST_F(GuideCombatTest, RobotsPlayKillerXOnlyAndTheEleventhPlayerIsRefused) {
    Player(1, CampId::CampA, HeroType::FireWaterfall);
    for (int i = 0; i < 9; ++i) {
        match->AddRobot(HeroRobotDifficulty::无AI, CampId::CampB);
    }
    ASSERT_EQ(match->gamePlayerCount(), 10);
    const CSRef<GamePlayer> robot = match->gamePlayers()[1];
    ASSERT_NE(robot->heroDatas().Find(HeroType::KillerX), nullptr);
    EXPECT_EQ(*robot->heroDatas().Find(HeroType::KillerX), 1);
    LogCapture log;
    match->ChangeHero(robot, HeroType::FireWaterfall);
    EXPECT_EQ(log.Count(Level::警告, "英雄未解锁, account=Robot_1, hero=FireWaterfall"), 1);
    match->ChangeHero(robot, HeroType::KillerX);
    ASSERT_TRUE(robot->combatPlayer()->hero());
    EXPECT_EQ(robot->combatPlayer()->hero()->heroType(), HeroType::KillerX);

    match->DriveFrame(FrameOf(1, {std::make_shared<CCAddRobot>(HeroRobotDifficulty::无AI, CampId::CampB)}));
    EXPECT_EQ(log.Count(Level::警告, "人数已经达到上限，无法添加机器人"), 1);
    EXPECT_EQ(match->gamePlayerCount(), 10);
    EXPECT_EQ(match->robotID(), 10);
}

// Without a live template no tutorial is made: the file is missing, of another class, or the
// template was destroyed.
TEST(GuideCombatResourcesTest, NoTemplateNoTutorial) {
    TempFolder folder;
    Resource::Init(folder.Path().string(), std::make_unique<FileSystemResourceLoader>());
    GuideCombat::InitResources();
    EXPECT_FALSE(GuideCombat::GetGuideCombatTemplate());
    {
        LogCapture log;
        EXPECT_FALSE(GuideCombat::CreateGuideCombat(1, true));
        EXPECT_EQ(log.Count(Level::错误, "没有GuideCombatTemplate"), 1);
    }

    folder.Write("GuideCombat/GuideCombat.xml", "<GVG><名字>x</名字></GVG>");
    {
        LogCapture log;
        GuideCombat::InitResources();
        EXPECT_FALSE(GuideCombat::GetGuideCombatTemplate());
        EXPECT_FALSE(GuideCombat::CreateGuideCombat(1, true));
        EXPECT_EQ(log.Count(Level::错误, "没有GuideCombatTemplate"), 1);
    }

    folder.Write(
        "GuideCombat/GuideCombat.xml",
        "<GuideCombat><名字>x</名字><地图区域小><x>0</x><y>0</y></地图区域小><地图区域大><x>1</x><y>1</"
        "y></地图区域大><场景><场景名字>x</场景名字></场景></GuideCombat>");
    GuideCombat::InitResources();
    const CSRef<GuideCombat> t = GuideCombat::GetGuideCombatTemplate();
    ASSERT_TRUE(t);
    t->Destroy();
    {
        LogCapture log;
        EXPECT_FALSE(GuideCombat::CreateGuideCombat(1, true));
        EXPECT_EQ(log.Count(Level::错误, "没有GuideCombatTemplate"), 1);
    }
    ForgetTemplate();
}

// The shipped template, played as the tutorial script plays it.
TEST(GuideCombatResourcesTest, TheShippedTutorialLoadsAndPlays) {
    UseRepositoryResources();
    HPBag::InitResources();
    Scene::ClearCreateSceneObjectFunc();
    SceneObstacle::InitResources();
    CampBase::InitResources();
    HPBagRefreshPoint::InitResources();

    LogCapture log;
    GuideCombat::InitResources();
    const CSRef<GuideCombat> t = GuideCombat::GetGuideCombatTemplate();
    ASSERT_TRUE(t);
    const CSRef<GuideCombat> m = GuideCombat::CreateGuideCombat(5, true);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->runtimeUniqueID(), 5u);
    m->Init(7);
    ASSERT_TRUE(m->campABases());
    ASSERT_TRUE(m->campBBases());
    EXPECT_EQ(m->campABases()->campId(), CampId::CampA);
    EXPECT_EQ(m->campBBases()->campId(), CampId::CampB);

    m->DriveFrame(FrameOf(1, {std::make_shared<CCEnter>(
                                  "guest", "引导者", CampId::CampA,
                                  [] {
                                      HeroDatas d;
                                      d.Set(HeroType::FireWaterfall, 1);
                                      return d;
                                  }(),
                                  Weapons({WeaponType::Revolver, WeaponType::Rifle})),
                              std::make_shared<CCChangeHero>(HeroType::FireWaterfall),
                              std::make_shared<CCAddRobot>(HeroRobotDifficulty::无AI, CampId::CampB)}));
    ASSERT_EQ(m->gamePlayerCount(), 2);
    const CSRef<GamePlayer> player = m->gamePlayers()[0];
    const CSRef<GamePlayer> robot = m->gamePlayers()[1];
    EXPECT_EQ(robot->campId(), CampId::CampB);
    m->AddMoney(player);
    m->ChangeHero(robot, HeroType::KillerX);
    const CSRef<Hero> hero = player->combatPlayer()->hero();
    const CSRef<Hero> target = robot->combatPlayer()->hero();
    ASSERT_TRUE(hero);
    ASSERT_TRUE(target);
    EXPECT_EQ(m->GetPlayerRTData(player)->money, 1000);
    // The player starts at home; the robot stands outside its base, where shots reach it.
    EXPECT_TRUE(m->campABases()->IsIn(hero->position()));
    EXPECT_FALSE(m->campBBases()->IsIn(target->position()));
    EXPECT_GT(target->position().x, hero->position().x);

    for (int i = 0; i < 600; ++i) {
        m->DriveFrame(nullptr);
    }
    EXPECT_FALSE(m->combat()->hasResult());
    EXPECT_FALSE(target->isDead());
    m->FinishGuide();
    EXPECT_EQ(m->winCamp(), CampId::CampA);
    EXPECT_EQ(log.Count(Level::错误), 0);
    EXPECT_EQ(log.Count(Level::异常), 0);

    m->Destroy();
    Scene::ClearCreateSceneObjectFunc();
    ForgetTemplate();
}
