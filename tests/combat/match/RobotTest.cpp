#include "combat/match/Robot.h"

#include "RobotTestSupport.h"
#include "combat/GameUtil.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace robot_test;
using Level = Util::LogLevel;

namespace {

// A robot whose main routine only counts its steps.
class ProbeRobot final : public Robot {
public:
    explicit ProbeRobot(const CSRef<GamePlayer>& player)
        : Robot(player) {
        StartAI();
    }
    CSRoutine AI() override {
        for (;;) {
            ++aiSteps;
            co_yield nullptr;
        }
    }
    int aiSteps = 0;
};

CSRoutine Count(int& steps) {
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
}

CSRoutine EndAtOnce() {
    co_return;
}

double PlaneDistance(const Fix64Vector3& a, const Fix64Vector3& b) {
    return GameUtil::Distance(a, b).AsDouble();
}

// A 30 x 12 grid from (0, 0): a wall at x = 15 from the bottom up to y = 10, open above.
std::vector<std::string> WallWithGapAtTheTop() {
    std::vector<std::string> rows = OpenRows(30, 12);
    for (std::size_t h = 2; h < rows.size(); ++h) {
        rows[h][15] = '#';
    }
    return rows;
}

class RobotTest : public RobotMatchTest {
protected:
    void Start(std::optional<std::vector<std::string>> rows = WallWithGapAtTheTop()) {
        MatchSetup setup;
        setup.rows = std::move(rows);
        StartMatch(setup);
        player = Enemy(1, CampId::CampA, V3(3.5, 0, 2.5));
        robot = CSNew<ProbeRobot>(player);
    }
    CSRef<Hero> hero() const { return HeroOf(player); }
    Robot::Handle Walk(Fix64Vector3 to, std::function<bool()> couldMove) {
        return robot->StartCoroutine(robot->GotoPosition(hero(), to, std::move(couldMove)), "Default");
    }
    std::size_t Listed(const std::string& category) const {
        const auto it = robot->proxies().find(category);
        return it == robot->proxies().end() ? 0 : it->second.size();
    }

    CSRef<GamePlayer> player;
    CSRef<ProbeRobot> robot;
};

} // namespace

TEST_F(RobotTest, GotoPositionWalksTheFoundPathAtTheUnitsSpeed) {
    Start();
    const Fix64Vector3 to = V3(26.5, 0, 2.5);
    int asks = 0;
    const Robot::Handle walk = Walk(to, [&] {
        ++asks;
        return true;
    });
    ASSERT_NE(walk, nullptr);
    const double step = (hero()->moveSpeed() * Combat::deltaTime).AsDouble();
    double highest = hero()->position().z.AsDouble();
    int ticks = 0;
    while (!walk->isFinished() && ticks < 3000) {
        const Fix64Vector3 before = hero()->position();
        Tick();
        ++ticks;
        EXPECT_LE(PlaneDistance(before, hero()->position()), step + 1e-3) << "tick " << ticks;
        highest = std::max(highest, hero()->position().z.AsDouble());
    }
    ASSERT_TRUE(walk->isFinished());
    EXPECT_LT(PlaneDistance(hero()->position(), to), 1e-3);
    EXPECT_GT(highest, 10.0); // through the gap above the wall, not across it
    EXPECT_GT(ticks, static_cast<int>(23.0 / step) + 20);
    EXPECT_EQ(asks, ticks + 1); // once a step: the first one ran inside the start
}

TEST_F(RobotTest, GotoPositionEndsOnItsFirstStepWhenItMayNotMove) {
    Start();
    const Fix64Vector3 from = hero()->position();
    int asks = 0;
    // The path is still searched in that step; the walk just never begins.
    const Robot::Handle walk = Walk(V3(26.5, 0, 2.5), [&] {
        ++asks;
        return false;
    });
    EXPECT_TRUE(walk->isFinished());
    Tick(3);
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(hero()->position(), from);
}

TEST_F(RobotTest, GotoPositionWithoutARouteEndsWithoutMoving) {
    std::vector<std::string> walledIn = OpenRows(30, 12);
    for (int x = 24; x <= 28; ++x) {
        walledIn[7][static_cast<std::size_t>(x)] = '#';
        walledIn[11][static_cast<std::size_t>(x)] = '#';
    }
    for (std::size_t h = 7; h <= 11; ++h) {
        walledIn[h][24] = '#';
        walledIn[h][28] = '#';
    }
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> rows;
    };
    for (const Case& c :
         {Case{"destination walled in", walledIn}, Case{"scene without a grid", std::nullopt}}) {
        Start(c.rows);
        const Fix64Vector3 from = hero()->position();
        const Robot::Handle walk = Walk(V3(26.5, 0, 2.5), [] { return true; });
        EXPECT_TRUE(walk->isFinished()) << c.name;
        Tick(3);
        EXPECT_EQ(hero()->position(), from) << c.name;
    }
}

TEST_F(RobotTest, ThePathIsFoundOnceAndKeptWhileWalking) {
    Start(OpenRows(30, 12));
    const Fix64Vector3 to = V3(26.5, 0, 2.5);
    const Robot::Handle walk = Walk(to, [] { return true; });
    Tick(5);
    // Blocking the whole way now changes nothing: the walk follows the path found at its start.
    astar->CreateImpede(V2(10, 11), V2(20, 0));
    for (int i = 0; i < 2000 && !walk->isFinished(); ++i) {
        Tick();
    }
    ASSERT_TRUE(walk->isFinished());
    EXPECT_LT(PlaneDistance(hero()->position(), to), 1e-3);
}

TEST_F(RobotTest, TheWalkStopsWhereItIsOnceItMayNoLongerMove) {
    Start(OpenRows(30, 12));
    bool may = true;
    const Robot::Handle walk = Walk(V3(26.5, 0, 2.5), [&] { return may; });
    Tick(30);
    may = false;
    const Fix64Vector3 stoppedAt = hero()->position();
    EXPECT_GT(PlaneDistance(stoppedAt, V3(3.5, 0, 2.5)), 1.0);
    Tick();
    EXPECT_TRUE(walk->isFinished());
    Tick(10);
    EXPECT_EQ(hero()->position(), stoppedAt);
}

TEST_F(RobotTest, FinishedHandlesLeaveTheListsOnTheNextStartOrStop) {
    struct Case {
        const char* name;
        std::function<void(Robot&, const Robot::Handle& running)> op;
    };
    const Case cases[] = {
        {"StartCoroutine",
         [](Robot& r, const Robot::Handle&) {
             r.StartCoroutine(EndAtOnce(), "B");
         }},
        {"StopCoroutine(handle, category)",
         [](Robot& r, const Robot::Handle& running) {
             r.StopCoroutine(running, "B");
         }},
        {"StopCoroutine(category)",
         [](Robot& r, const Robot::Handle&) {
             r.StopCoroutine("B");
         }},
    };
    for (const Case& c : cases) {
        Start();
        int steps = 0;
        const Robot::Handle running = robot->StartCoroutine(Count(steps), "B");
        const Robot::Handle ended = robot->StartCoroutine(EndAtOnce(), "A");
        EXPECT_TRUE(ended->isFinished());
        EXPECT_EQ(Listed("A"), 1u) << c.name;
        robot->StopAllCoroutine("A"); // stops, but does not prune
        EXPECT_EQ(Listed("A"), 1u) << c.name;
        c.op(*robot, running);
        EXPECT_EQ(Listed("A"), 0u) << c.name;
        EXPECT_TRUE(robot->proxies().contains("A")) << c.name; // the category stays known
    }
}

TEST_F(RobotTest, AnUnknownCategoryIsReportedAndTheHandleStillStopped) {
    Start();
    int steps = 0;
    const Robot::Handle h = robot->StartCoroutine(Count(steps), "Default");
    int others = 0;
    robot->StartCoroutine(Count(others), "Default");
    LogCapture log;
    robot->StopCoroutine(h, "Nope");
    EXPECT_EQ(log.Count(Level::警告, "无法找到 Nope"), 1);
    EXPECT_TRUE(h->isFinished());
    robot->StopCoroutine("Nope");
    robot->StopAllCoroutine("Nope");
    EXPECT_EQ(log.Count(Level::警告, "无法找到 Nope"), 3);
    Tick(2);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(others, 3); // the unknown category stopped nothing else
}

TEST_F(RobotTest, StoppingACategoryStopsOnlyItsRoutines) {
    Start();
    int a = 0;
    int b = 0;
    int c = 0;
    robot->StartCoroutine(Count(a), "A");
    robot->StartCoroutine(Count(b), "B");
    robot->StartCoroutine(Count(c), "C");
    robot->StopCoroutine("A");
    EXPECT_EQ(Listed("A"), 0u);
    robot->StopAllCoroutine("B");
    EXPECT_EQ(Listed("B"), 1u); // stopped, listed until the next prune
    Tick(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 3);
    robot->StopAllCoroutine();
    EXPECT_TRUE(robot->proxies().empty());
    Tick();
    EXPECT_EQ(c, 3);
}

TEST_F(RobotTest, SideRoutinesBelongToTheCombatPlayerAndTheMainOneToTheRobot) {
    Start();
    int side = 0;
    robot->StartCoroutine(Count(side), "Default");
    EXPECT_EQ(robot->aiSteps, 1); // the main routine's first step ran inside the constructor
    Tick(2);
    EXPECT_EQ(side, 3);
    EXPECT_EQ(robot->aiSteps, 3);
    player->combatPlayer()->Destroy();
    Tick(2);
    EXPECT_EQ(side, 3);
    EXPECT_EQ(robot->aiSteps, 5);
}

TEST_F(RobotTest, DestroyingThePlayerDestroysTheRobotAndStopsItsRoutines) {
    Start();
    int side = 0;
    robot->StartCoroutine(Count(side), "Default");
    Tick();
    player->Destroy();
    EXPECT_TRUE(robot->isDestroyed());
    EXPECT_EQ(robot->gamePlayer(), nullptr);
    const int aiSteps = robot->aiSteps;
    Tick(3);
    EXPECT_EQ(robot->aiSteps, aiSteps);
    EXPECT_EQ(side, 2);
}

TEST_F(RobotTest, ARobotThatIsDestroyedOrFreedLeavesNoRoutineRunning) {
    for (const bool destroy : {true, false}) {
        Start();
        int side = 0;
        robot->StartCoroutine(Count(side), "Default");
        if (destroy) {
            robot->Destroy();
        } else {
            robot.reset();
        }
        Tick(3);
        EXPECT_EQ(side, 1) << (destroy ? "destroyed" : "freed");
        EXPECT_FALSE(player->isDestroyed());
        player->Destroy(); // the player no longer reaches the robot
    }
}
