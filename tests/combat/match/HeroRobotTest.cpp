#include "combat/match/HeroRobot.h"

#include "RobotTestSupport.h"
#include "combat/GameUtil.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace robot_test;
using combat_test::FakeShootWeapon;
using Level = Util::LogLevel;

namespace {

constexpr std::array<HeroType, 4> kRobotHeroes{HeroType::FireWaterfall, HeroType::KillerX,
                                               HeroType::PinkHairLoli, HeroType::GhostSword};

double PlaneDistance(const Fix64Vector3& a, const Fix64Vector3& b) {
    return GameUtil::Distance(a, b).AsDouble();
}

std::string Bits(const Fix64Vector3& v) {
    return std::to_string(v.x.RawValue()) + " " + std::to_string(v.y.RawValue()) + " " +
           std::to_string(v.z.RawValue()) + " ";
}

// An open 100 x 100 grid centred on the origin, the robot's camp A born at the origin.
MatchSetup OpenField() {
    MatchSetup s;
    s.rows = OpenRows(100, 100);
    s.gridMin = V2(-50, -50);
    return s;
}

class HeroRobotTest : public RobotMatchTest {
protected:
    // A robot of camp A that picks its hero and does nothing more, unless routines are started.
    void StartIdle(const MatchSetup& setup = OpenField()) {
        StartMatch(setup);
        robot = AddRobot(HeroRobotDifficulty::无AI, CampId::CampA);
    }
    Robot::Handle Run(CSRoutine routine) {
        return robot->StartCoroutine(std::move(routine), HeroRobot::DefaultCategory);
    }
    CSRef<PlayerRTData> Record() const { return match->GetPlayerRTData(robot->gamePlayer()); }
    CSRef<FakeShootWeapon> GiveFakeWeapon() {
        const CSRef<FakeShootWeapon> w = SceneObject::Create<FakeShootWeapon>(match->combat());
        robot->hero()->SetShootWeapon(w, robot->hero()->position());
        return w;
    }

    CSRef<HeroRobot> robot;
};

} // namespace

TEST_F(HeroRobotTest, ARobotWithoutAIPicksARandomHeroAndThenDoesNothing) {
    StartMatch(OpenField());
    Fix64Random expected = Generator();
    const HeroType kind = kRobotHeroes[static_cast<std::size_t>(expected.Range(0, 4))];
    robot = AddRobot(HeroRobotDifficulty::无AI, CampId::CampA);
    ASSERT_TRUE(robot->hero());
    EXPECT_EQ(robot->hero()->heroType(), kind);
    EXPECT_EQ(robot->difficulty(), HeroRobotDifficulty::无AI);
    Record()->money = 1000;
    const CSRef<GamePlayer> enemy = Enemy(1, CampId::CampB, V3(5, 0, 0));
    const Fix64Vector3 at = robot->hero()->position();
    int shots = 0;
    robot->hero()->onShoot.Add([&] { ++shots; });
    Tick(600);
    EXPECT_EQ(robot->hero()->position(), at);
    EXPECT_EQ(Record()->spentMoney, 0);
    EXPECT_EQ(robot->target(), nullptr);
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(HeroOf(enemy)->currentHP(), HeroOf(enemy)->maxHP());
    EXPECT_TRUE(robot->proxies().empty());
    EXPECT_TRUE(SameState(Generator(), expected)); // nothing more was drawn
}

TEST_F(HeroRobotTest, TheBehaviourStartsOneSecondAfterCreation) {
    StartMatch(OpenField());
    robot = AddRobot(HeroRobotDifficulty::简单, CampId::CampA);
    Tick(60);
    EXPECT_TRUE(robot->proxies().empty());
    Tick();
    ASSERT_TRUE(robot->proxies().contains("Default"));
    EXPECT_FALSE(robot->proxies().at("Default").empty());
}

TEST_F(HeroRobotTest, TargetsAreChosenBelow25UnitsAndKeptUpTo35) {
    struct Case {
        double distance;
        bool chosen;
    };
    for (const Case c : {Case{25, false}, Case{24.5, true}}) {
        StartIdle();
        const CSRef<GamePlayer> enemy = Enemy(1, CampId::CampB, V3(c.distance, 0, 0));
        Run(robot->CheckTarget());
        EXPECT_EQ(robot->target() == HeroOf(enemy), c.chosen) << c.distance;
        // The hero's own choice is off: the robot alone sets its target.
        EXPECT_EQ(robot->hero()->target(), nullptr);
    }
    const CSRef<Hero> enemy = robot->target();
    enemy->position(V3(35, 0, 0));
    Tick(4);
    EXPECT_EQ(robot->target(), enemy); // 1225 does not exceed 1225
    enemy->position(V3(35.01, 0, 0));
    Tick(1);
    EXPECT_EQ(robot->target(), enemy); // the choice runs every second tick
    Tick(1);
    EXPECT_EQ(robot->target(), nullptr);
}

TEST_F(HeroRobotTest, TargetsAreDroppedWhenDeadOrHomeAndEnemiesSkippedLikewise) {
    MatchSetup setup = OpenField();
    setup.baseB = Rect{V2(18, -5), V2(30, 5)};
    StartIdle(setup);
    const CSRef<GamePlayer> enemy = Enemy(1, CampId::CampB, V3(10, 0, 0));
    Run(robot->CheckTarget());
    ASSERT_EQ(robot->target(), HeroOf(enemy));
    HeroOf(enemy)->position(V3(20, 0, 0)); // into its own base
    Tick(2);
    EXPECT_EQ(robot->target(), nullptr);
    Tick(10);
    EXPECT_EQ(robot->target(), nullptr); // nor chosen again there
    HeroOf(enemy)->position(V3(10, 0, 0));
    Tick(2);
    ASSERT_EQ(robot->target(), HeroOf(enemy));
    Kill(HeroOf(enemy));
    Tick(2);
    EXPECT_EQ(robot->target(), nullptr);
    Tick(10);
    EXPECT_EQ(robot->target(), nullptr);
}

TEST_F(HeroRobotTest, EnemiesThatAreNoHeroesOrTooFarByPathAreSkipped) {
    // 30 x 80 cells from (-5, -5); with the wall at x = 7 the way to (15, 0) goes round y = 70.
    std::vector<std::string> detour = OpenRows(30, 80);
    for (std::size_t h = 5; h < detour.size(); ++h) {
        detour[h][12] = '#';
    }
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool heroEnemy;
        bool chosen;
    };
    for (const Case& c :
         {Case{"open", OpenRows(30, 80), true, true}, Case{"long way round", detour, true, false},
          Case{"not a hero", OpenRows(30, 80), false, false}}) {
        MatchSetup setup;
        setup.rows = c.rows;
        setup.gridMin = V2(-5, -5);
        StartIdle(setup);
        CSRef<CombatUnit> enemy;
        if (c.heroEnemy) {
            enemy = HeroOf(Enemy(1, CampId::CampB, V3(15, 0, 0)));
        } else {
            enemy = combat_test::MakeUnit(match->combat(), CampId::CampB, V3(15, 0, 0));
        }
        Run(robot->CheckTarget());
        EXPECT_EQ(robot->target() != nullptr, c.chosen) << c.name;
    }
}

TEST_F(HeroRobotTest, TheNearestEnemyWinsAndATieGoesToTheFirstMet) {
    struct Case {
        Fix64Vector3 first;
        Fix64Vector3 second;
        int winner;
    };
    for (const Case c : {Case{V3(20, 0, 0), V3(10, 0, 0), 2}, Case{V3(0, 0, 10), V3(10, 0, 0), 1},
                         Case{V3(10, 0, 0), V3(0, 0, 10), 1}}) {
        StartIdle();
        const CSRef<GamePlayer> e1 = Enemy(1, CampId::CampB, c.first);
        const CSRef<GamePlayer> e2 = Enemy(2, CampId::CampB, c.second);
        Run(robot->CheckTarget());
        EXPECT_EQ(robot->target(), HeroOf(c.winner == 1 ? e1 : e2))
            << c.first.ToString() << " " << c.second.ToString();
    }
}

TEST_F(HeroRobotTest, PathDistanceStartsAtTheHero) {
    StartIdle();
    robot->hero()->position(V3(0, 0, 0));
    struct Case {
        std::vector<Fix64Vector2> path;
        Fix64 expected;
    };
    for (const Case& c : {Case{{}, Fix64(0)}, Case{{V2(3, 4)}, Fix64(5)},
                          Case{{V2(3, 4), V2(3, 10), V2(6, 14)}, Fix64(16)}}) {
        EXPECT_EQ(robot->GetPathesDistance(c.path), c.expected) << c.path.size();
    }
}

TEST_F(HeroRobotTest, BuyingDrawsOneOfTheAffordableWeapons) {
    const auto price = [](WeaponType t) {
        return Weapon::GetWeaponTemplateByType(t)->price();
    };
    struct Case {
        int money;
        std::vector<WeaponType> candidates; // in the order of the robot's weapon levels
    };
    for (const Case& c : {Case{0, {}}, Case{299, {}}, Case{300, {WeaponType::Rifle}},
                          Case{450, {WeaponType::Rifle, WeaponType::Shotgun, WeaponType::Crossbow}}}) {
        MatchSetup setup = OpenField();
        setup.baseA = Rect{V2(-3, -3), V2(3, 3)};
        StartIdle(setup);
        Record()->money = c.money;
        Fix64Random expected = Generator();
        std::optional<WeaponType> bought;
        if (!c.candidates.empty()) {
            bought = c.candidates[static_cast<std::size_t>(
                expected.Next(0, static_cast<int>(c.candidates.size())))];
        }
        LogCapture log;
        robot->BuyWeapon();
        EXPECT_TRUE(SameState(Generator(), expected)) << c.money;
        EXPECT_EQ(log.Count(Level::警告), 0) << c.money;
        const WeaponType held = robot->hero()->shootWeapon()->weaponType();
        if (bought) {
            EXPECT_EQ(held, *bought) << c.money;
            EXPECT_EQ(Record()->money, c.money - price(*bought));
            EXPECT_EQ(Record()->spentMoney, price(*bought));
        } else {
            EXPECT_EQ(held, WeaponType::Revolver) << c.money;
            EXPECT_EQ(Record()->money, c.money);
        }
    }
}

TEST_F(HeroRobotTest, WhenNoPointIsFarEnoughTheRobotWaitsATickAndDrawsAgain) {
    MatchSetup setup;
    setup.rows = OpenRows(20, 20);
    setup.gridMin = V2(-10, -10);
    StartIdle(setup);
    const Fix64Vector3 at = robot->hero()->position();
    Fix64Random expected = Generator();
    const auto drawRound = [&expected] {
        for (int i = 0; i < 20; ++i) {
            expected.Range(-10, 10);
            expected.Range(-10, 10);
        }
    };
    const Robot::Handle roam = Run(robot->RunMap());
    drawRound();
    EXPECT_TRUE(SameState(Generator(), expected));
    Tick();
    drawRound();
    EXPECT_TRUE(SameState(Generator(), expected));
    EXPECT_FALSE(roam->isFinished());
    EXPECT_EQ(robot->hero()->position(), at);
}

TEST_F(HeroRobotTest, RoamingWalksToTheFirstDistantWalkablePointOutsideTheHostileBase) {
    // Born in a corner, the hostile base over the right half: many draws fall into it.
    MatchSetup setup = OpenField();
    setup.birthA = V2(-40, -40);
    setup.baseB = Rect{V2(0, -50), V2(50, 50)};
    Fix64Vector2 point;
    int rounds = 0;
    bool baseRejected = false;
    for (setup.seed = 1; setup.seed < 100 && !baseRejected; ++setup.seed) {
        StartIdle(setup);
        Fix64Random expected = Generator();
        rounds = 0;
        bool found = false;
        while (!found) {
            ++rounds;
            for (int i = 0; i < 20 && !found; ++i) {
                const int x = expected.Range(-50, 50);
                const int y = expected.Range(-50, 50);
                const bool far = (x + 40) * (x + 40) + (y + 40) * (y + 40) > 3600;
                if (far && x >= 0) {
                    baseRejected = true;
                } else if (far) {
                    point = V2(x, y);
                    found = true;
                }
            }
        }
    }
    ASSERT_TRUE(baseRejected);
    Run(robot->RunMap());
    const Fix64Vector3 to(point.x, Fix64::Zero, point.y);
    double nearest = PlaneDistance(robot->hero()->position(), to);
    for (int i = 0; i < 2000 && nearest > 1e-3; ++i) {
        Tick();
        nearest = std::min(nearest, PlaneDistance(robot->hero()->position(), to));
    }
    EXPECT_LT(nearest, 1e-3) << "rounds " << rounds;
}

TEST_F(HeroRobotTest, AnyOfThreeParallelLinesBlockedHidesTheTarget) {
    struct Case {
        const char* name;
        double enemyX;
        std::optional<std::pair<double, double>> wall; // centre of a 0.4 x 0.4 obstacle
        bool hasObs;
        bool heroTargets;
    };
    const Case cases[] = {
        {"clear", 6, std::nullopt, false, true},
        {"on the line of fire", 6, std::pair{3.0, 0.0}, true, false},
        {"one unit to one side", 6, std::pair{3.0, 1.0}, true, false},
        {"one unit to the other side", 6, std::pair{3.0, -1.0}, true, false},
        {"two units aside", 6, std::pair{3.0, 2.0}, false, true},
        {"beyond the weapon's range", 9, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        StartIdle();
        robot->hero()->position(V3(0, 0, 0));
        const CSRef<GamePlayer> enemy = Enemy(1, CampId::CampB, V3(c.enemyX, 0, 0));
        if (c.wall) {
            Wall(c.wall->first, c.wall->second, 0.4f, 0.4f);
        }
        Run(robot->CheckTarget());
        Run(robot->CheckTargetObs());
        ASSERT_EQ(robot->target(), HeroOf(enemy)) << c.name;
        EXPECT_EQ(robot->targetHasObs(), c.hasObs) << c.name;
        EXPECT_EQ(robot->hero()->target() == HeroOf(enemy), c.heroTargets) << c.name;
    }
    // Without a shooting weapon the hero aims at nothing and the last result stays.
    robot->hero()->DestroyWeapon();
    Tick(7);
    EXPECT_EQ(robot->hero()->target(), nullptr);
    EXPECT_FALSE(robot->targetHasObs());
}

TEST_F(HeroRobotTest, LineOfSightIsCheckedEverySeventhTick) {
    StartIdle();
    robot->hero()->position(V3(0, 0, 0));
    Enemy(1, CampId::CampB, V3(6, 0, 0));
    const CSRef<SceneObject> wall = Wall(3, 0, 0.4f, 0.4f);
    Run(robot->CheckTarget());
    Run(robot->CheckTargetObs());
    ASSERT_TRUE(robot->targetHasObs());
    wall->position(V3(3, 0, 30));
    Tick(6);
    EXPECT_TRUE(robot->targetHasObs());
    Tick();
    EXPECT_FALSE(robot->targetHasObs());
}

TEST_F(HeroRobotTest, TheRobotFiresEvery19TicksWhileTheTargetIsVisibleAndInRange) {
    StartIdle();
    robot->hero()->position(V3(0, 0, 0));
    const CSRef<FakeShootWeapon> weapon = GiveFakeWeapon(); // range 10: fires within 8
    const CSRef<GamePlayer> enemy = Enemy(1, CampId::CampB, V3(7.9, 0, 0));
    Run(robot->CheckTarget());
    Run(robot->CheckTargetObs());
    Run(robot->Shoot());
    EXPECT_EQ(weapon->shots.size(), 1u);
    Tick(18);
    EXPECT_EQ(weapon->shots.size(), 1u);
    Tick();
    EXPECT_EQ(weapon->shots.size(), 2u);
    HeroOf(enemy)->position(V3(8.1, 0, 0)); // in sight, out of shooting range
    Tick(60);
    EXPECT_EQ(weapon->shots.size(), 2u);
    HeroOf(enemy)->position(V3(5, 0, 0));
    const CSRef<SceneObject> wall = Wall(2.5, 0, 0.4f, 0.4f);
    Tick(60);
    EXPECT_EQ(weapon->shots.size(), 2u);
    wall->position(V3(2.5, 0, 30));
    Tick(40);
    EXPECT_EQ(weapon->shots.size(), 4u);
    Kill(robot->hero());
    Tick(60);
    EXPECT_EQ(weapon->shots.size(), 4u);
}

TEST_F(HeroRobotTest, ClosingInHeadsForWhereTheTargetStoodAtTheStart) {
    StartIdle();
    robot->hero()->position(V3(0, 0, 0));
    const CSRef<GamePlayer> enemy = Enemy(1, CampId::CampB, V3(20, 0, 0));
    Run(robot->CheckTarget());
    Run(robot->CheckTargetObs());
    Run(robot->SingledOut());
    Tick(5);
    HeroOf(enemy)->position(V3(20, 0, 10)); // not followed: the walk goes on to (20, 0)
    double nearest = 1e9;
    for (int i = 0; i < 600; ++i) {
        Tick();
        nearest = std::min(nearest, PlaneDistance(robot->hero()->position(), V3(20, 0, 0)));
    }
    EXPECT_LT(nearest, 1e-3);
    // Then a new walk towards the target's new place, held once it is in shooting range.
    const Fix64Vector3 held = robot->hero()->position();
    EXPECT_LT(PlaneDistance(held, HeroOf(enemy)->position()), 6.4);
    Tick(30);
    EXPECT_EQ(robot->hero()->position(), held);
}

TEST_F(HeroRobotTest, AHiddenTargetIsApproachedWithoutFiring) {
    // A wall between the hero and its target, on the grid and in the physics world.
    MatchSetup setup = OpenField();
    for (int y = 46; y < 54; ++y) {
        (*setup.rows)[static_cast<std::size_t>(y)][53] = '#';
    }
    StartIdle(setup);
    robot->hero()->position(V3(0, 0, 0));
    const CSRef<FakeShootWeapon> weapon = GiveFakeWeapon();
    const CSRef<GamePlayer> enemy = Enemy(1, CampId::CampB, V3(6, 0, 0));
    Wall(3.5, 0, 1.0f, 8.0f);
    Run(robot->CheckTarget());
    Run(robot->CheckTargetObs());
    Run(robot->Shoot());
    Run(robot->SingledOut());
    ASSERT_TRUE(robot->targetHasObs());
    int hiddenTicks = 0;
    for (int i = 0; i < 600 && robot->targetHasObs(); ++i) {
        EXPECT_EQ(robot->hero()->target(), nullptr);
        EXPECT_TRUE(weapon->shots.empty());
        Tick();
        ++hiddenTicks;
    }
    EXPECT_GT(hiddenTicks, 7);
    EXPECT_FALSE(robot->targetHasObs());
    EXPECT_GT(PlaneDistance(robot->hero()->position(), V3(0, 0, 0)), 1.0);
    Tick(20);
    EXPECT_EQ(robot->hero()->target(), HeroOf(enemy));
    EXPECT_FALSE(weapon->shots.empty());
}

TEST_F(HeroRobotTest, ARobotBuysInItsBaseAtTheStartAndAfterEachRespawn) {
    MatchSetup setup = OpenField();
    setup.baseA = Rect{V2(-3, -3), V2(3, 3)};
    StartMatch(setup);
    robot = AddRobot(HeroRobotDifficulty::中等, CampId::CampA);
    Record()->money = 2000;
    Tick(60);
    EXPECT_EQ(Record()->spentMoney, 0);
    Tick();
    const int first = Record()->spentMoney;
    EXPECT_GT(first, 0);
    Tick(300); // it has roamed out of the base
    EXPECT_FALSE(match->IsInBase(CampId::CampA, robot->hero()->position()));
    Kill(robot->hero());
    robot->hero()->Revive(Fix64(1), V3(0, 0, 0), Fix64Quaternion::identity);
    Tick(62);
    EXPECT_GT(Record()->spentMoney, first);
}

TEST_F(HeroRobotTest, AResultStopsEveryRoutineOfTheRobot) {
    MatchSetup setup = OpenField();
    setup.birthA = V2(-40, -40);
    StartMatch(setup);
    robot = AddRobot(HeroRobotDifficulty::困难, CampId::CampA);
    Tick(200);
    ASSERT_FALSE(robot->proxies().empty());
    const Fix64Vector3 at = robot->hero()->position();
    EXPECT_GT(PlaneDistance(at, V3(-40, 0, -40)), 1.0); // roaming
    match->SetGameOver(CampId::None, CampId::None);
    Tick();
    EXPECT_TRUE(robot->proxies().empty());
    Tick(60);
    EXPECT_EQ(robot->hero()->position(), at);
}

TEST_F(HeroRobotTest, ARobotLeavingTheMatchIsDestroyedWithItsPlayer) {
    StartMatch(OpenField());
    const CSRef<GamePlayer> player = AddRobot(HeroRobotDifficulty::困难, CampId::CampA)->gamePlayer();
    Tick(100);
    // Only the match holds the robot: its end must run although nobody else keeps it.
    int ends = 0;
    match->robots().back().robot->onDestroyed.Add([&] { ++ends; });
    player->Destroy();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(match->robots().empty());
    Tick(60); // nothing of the robot runs on
}

TEST_F(HeroRobotTest, TwoRobotsOfHostileCampsFindApproachAndHurtEachOther) {
    // A 90 x 30 field with a base at each end; each robot is born in its own.
    MatchSetup setup;
    setup.rows = OpenRows(90, 30);
    setup.birthA = V2(4, 15);
    setup.birthB = V2(86, 15);
    setup.baseA = Rect{V2(0, 0), V2(8, 30)};
    setup.baseB = Rect{V2(82, 0), V2(90, 30)};
    const auto play = [&](std::vector<std::string>* trace) {
        StartMatch(setup);
        const CSRef<HeroRobot> a = AddRobot(HeroRobotDifficulty::简单, CampId::CampA);
        const CSRef<HeroRobot> b = AddRobot(HeroRobotDifficulty::困难, CampId::CampB);
        const auto damage = [this](const CSRef<HeroRobot>& r) {
            return match->GetPlayerRTData(r->gamePlayer())->totalDamage;
        };
        int ticks = 0;
        for (; ticks < 1806 && (damage(a) == Fix64::Zero || damage(b) == Fix64::Zero); ++ticks) {
            Tick();
            if (ticks % 30 == 0) {
                trace->push_back(Bits(a->hero()->position()) + Bits(b->hero()->position()) +
                                 std::to_string(a->hero()->currentHP().RawValue()) + " " +
                                 std::to_string(b->hero()->currentHP().RawValue()));
            }
        }
        EXPECT_GT(damage(a), Fix64::Zero) << ticks;
        EXPECT_GT(damage(b), Fix64::Zero) << ticks;
    };
    std::vector<std::string> first;
    std::vector<std::string> second;
    play(&first);
    play(&second);
    EXPECT_EQ(first, second); // the same seed plays the same match
}
