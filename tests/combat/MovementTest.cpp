#include "Fix64Printers.h"
#include "PhysicsFixtures.h"
#include "combat/GameUtil.h"
#include "math/Fix64Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

Fix64Vector2 V2(double x, double y) {
    return {Fix64(x), Fix64(y)};
}

// --- BorderMove ------------------------------------------------------------------------------------

TEST(BorderMoveTest, SetsAVelocityForTheComingStep) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<Probe> unit = SceneObject::Create<Probe>(scene, "unit");
    GiveCircle(*unit, 0.5f, Layer::CampA);
    GameUtil::BorderMove(*unit, V2(3, 4), Fix64(2));
    const b2Body* body = unit->phyBody()->body();
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 1.2f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 1.6f);

    scene->phyWorld()->Step(kTick);
    EXPECT_GT(unit->position().x, Fix64::Zero);
    EXPECT_GT(unit->position().z, Fix64::Zero);
}

TEST(BorderMoveTest, TinyDirectionsLeaveTheBodyAlone) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<Probe> unit = SceneObject::Create<Probe>(scene, "unit");
    GiveCircle(*unit, 0.5f, Layer::CampA);
    GameUtil::BorderMove(*unit, Fix64Vector2(Fix64(0.0005), Fix64::Zero), Fix64(2));
    EXPECT_EQ(unit->phyBody()->body()->GetType(), b2_staticBody);
    EXPECT_EQ(unit->phyBody()->body()->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
}

TEST(BorderMoveTest, WallsStopTheMove) {
    CSRef<Scene> scene = CSNew<Scene>();
    MakeWall(scene, 2, 0, 1, 6, Layer::SceneObstacle);
    CSRef<Probe> unit = SceneObject::Create<Probe>(scene, "unit");
    unit->makeStaticAfterStep = true;
    GiveCircle(*unit, 0.5f, Layer::CampB);
    for (int i = 0; i < 100; ++i) {
        GameUtil::BorderMove(*unit, V2(1, 0), Fix64(5));
        scene->phyWorld()->Step(kTick);
    }
    EXPECT_LT(unit->position().x.AsDouble(), 1.05);
    EXPECT_GT(unit->position().x.AsDouble(), 0.9);
}

// --- MovePath ----------------------------------------------------------------------------------------

TEST(MovePathTest, Cases) {
    struct Case {
        const char* what;
        Fix64Vector2 pos;
        std::vector<Fix64Vector2> path;
        Fix64 speed;
        Fix64 time;
        int index;
        Fix64Vector2 wantPos;
        Fix64Vector2 wantDir;
        int wantIndex;
    };
    const Case cases[] = {
        {"passes a waypoint with time to spare",
         V2(0, 0),
         {V2(1, 0), V2(1, 2)},
         Fix64(1),
         Fix64(2),
         0,
         V2(1, 1),
         V2(0, 1),
         1},
        {"already on the last waypoint", V2(1, 0), {V2(1, 0)}, Fix64(1), Fix64(1), 0, V2(1, 0), V2(0, 0), 1},
        {"at the end already", V2(5, 5), {V2(1, 0)}, Fix64(1), Fix64(1), 1, V2(5, 5), V2(9, 9), 1},
        {"exactly reaching a waypoint stops on it",
         V2(0, 0),
         {V2(2, 0), V2(2, 2)},
         Fix64(1),
         Fix64(2),
         0,
         V2(2, 0),
         V2(1, 0),
         0},
        {"speed zero passes every waypoint",
         V2(0, 0),
         {V2(1, 0), V2(1, 1)},
         Fix64::Zero,
         Fix64::EN3,
         0,
         V2(1, 1),
         V2(0, 1),
         2},
    };
    for (const Case& c : cases) {
        Fix64Vector2 pos = c.pos;
        Fix64Vector2 dir = V2(9, 9);
        int index = c.index;
        GameUtil::MovePath(pos, dir, c.speed, c.time, c.path, index);
        EXPECT_EQ(pos, c.wantPos) << c.what;
        EXPECT_EQ(dir, c.wantDir) << c.what;
        EXPECT_EQ(index, c.wantIndex) << c.what;
    }
}

// MovePath as it was first written, normalising each step's difference on its own; the walk now
// normalises by the distance it has measured already, which must give the same bits.
void MovePathLongForm(Fix64Vector2& pos, Fix64Vector2& dir, Fix64 moveSpeed, Fix64 moveTime,
                      const std::vector<Fix64Vector2>& movePathes, int& pathIndex) {
    while (pathIndex >= 0 && static_cast<std::size_t>(pathIndex) < movePathes.size()) {
        const Fix64Vector2 cur = pos;
        const Fix64Vector2 target = movePathes[static_cast<std::size_t>(pathIndex)];
        const Fix64 t = Fix64Vector2::Distance(cur, target) / moveSpeed;
        if (t < moveTime) {
            pos = target;
            dir = (target - cur).normalized();
            ++pathIndex;
            moveTime = moveTime - t;
            continue;
        }
        pos = Fix64Vector2::Lerp(cur, target, moveTime / t);
        dir = (target - cur).normalized();
        return;
    }
}

TEST(MovePathTest, RandomWalksMatchTheLongForm) {
    std::mt19937_64 rng(31);
    const auto coordinate = [&rng] {
        // Map coordinates within ±200 with fractions, and now and then a repeated waypoint.
        return Fix64::FromRaw(std::uniform_int_distribution<std::int64_t>(-(200LL << 32), 200LL << 32)(rng));
    };
    for (int walk = 0; walk < 20000; ++walk) {
        std::vector<Fix64Vector2> path(1 + rng() % 6);
        for (std::size_t i = 0; i < path.size(); ++i) {
            path[i] = (i > 0 && rng() % 5 == 0) ? path[i - 1] : Fix64Vector2(coordinate(), coordinate());
        }
        const Fix64 speed = Fix64::FromRaw(static_cast<std::int64_t>(rng() % (20ULL << 32)));
        const Fix64 time = Fix64::FromRaw(static_cast<std::int64_t>(rng() % (5ULL << 32)));
        Fix64Vector2 pos(coordinate(), coordinate());
        Fix64Vector2 dir = V2(9, 9);
        int index = 0;
        Fix64Vector2 wantPos = pos;
        Fix64Vector2 wantDir = dir;
        int wantIndex = index;
        MovePathLongForm(wantPos, wantDir, speed, time, path, wantIndex);
        GameUtil::MovePath(pos, dir, speed, time, path, index);
        ASSERT_EQ(pos, wantPos) << walk;
        ASSERT_EQ(dir, wantDir) << walk;
        ASSERT_EQ(index, wantIndex) << walk;
    }
}

// --- ray casts ---------------------------------------------------------------------------------------

class ObstacleQueryTest : public ::testing::Test {
protected:
    CSRef<Scene> scene = CSNew<Scene>();
    PhyWorld& world() { return *scene->phyWorld(); }
};

TEST_F(ObstacleQueryTest, LineOfSight) {
    MakeWall(scene, 5, 0, 1, 4, Layer::SceneObstacle);
    MakeWall(scene, 0, 5, 4, 1, Layer::SceneObstacleNotBlockBullet);
    CSRef<Probe> unit = SceneObject::Create<Probe>(scene, "unit");
    GiveCircle(*unit, 1.0f, Layer::CampB);
    unit->position(V3(-5, 0, 0));
    struct Case {
        const char* what;
        Fix64Vector3 from;
        Fix64Vector3 to;
        bool blocked;
    };
    const Case cases[] = {
        {"through a blocking wall", V3(0, 0, 0), V3(10, 0, 0), true},
        {"heights do not matter", V3(0, 5, 0), V3(10, -3, 0), true},
        {"through a wall that lets bullets pass", V3(0, 0, 0), V3(0, 0, 10), false},
        {"through a unit", V3(0, 0, 0), V3(-10, 0, 0), false},
        {"nothing in between", V3(0, 0, 0), V3(3, 0, 0), false},
        {"points 0.01 apart, inside the wall", V3(5, 0, 0), V3(5.01, 0, 0), false},
        {"the same point", V3(5, 0, 0), V3(5, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtil::HasObstacle(world(), c.from, c.to), c.blocked) << c.what;
    }
    EXPECT_TRUE(GameUtil::HasObstacle(world(), V2(0, 0), V2(10, 0)));
    EXPECT_FALSE(GameUtil::HasObstacle(world(), V2(0, 0), V2(0, 10)));
}

TEST_F(ObstacleQueryTest, DestroyedObjectsDoNotBlock) {
    const CSRef<SceneObject> wall = MakeWall(scene, 5, 0, 1, 4, Layer::SceneObstacle);
    EXPECT_TRUE(GameUtil::HasObstacle(world(), V3(0, 0, 0), V3(10, 0, 0)));
    wall->Destroy();
    EXPECT_FALSE(GameUtil::HasObstacle(world(), V3(0, 0, 0), V3(10, 0, 0)));
}

TEST_F(ObstacleQueryTest, FirstObstacleIsTheNearestHitOnTheGrid) {
    MakeWall(scene, 8, 0, 1, 4, Layer::SceneObstacle);
    MakeWall(scene, 4.3, 0, 1, 4, Layer::SceneObstacle);
    MakeWall(scene, 2, 0, 1, 4, Layer::CampA); // not one of the asked layers
    Fix64Vector3 to;
    EXPECT_TRUE(GameUtil::ToObstacle(world(), V3(0, 7, 0.5), V3(10, 7, 0.5), Layer::SceneObstacle, to));
    // The near face of the nearer wall, floored to the grid, at height 0.
    EXPECT_NEAR(to.x.AsDouble(), 3.8, 0.002);
    EXPECT_LE(to.x.AsDouble(), 3.8);
    EXPECT_EQ(to.x.RawValue() % Fix64::EN3.RawValue(), 0);
    EXPECT_EQ(to.y, Fix64::Zero);

    Fix64Vector2 to2;
    EXPECT_TRUE(
        GameUtil::ToObstacle(world(), V2(0, 0.5), V2(10, 0.5), Layer::SceneObstacle | Layer::CampA, to2));
    EXPECT_NEAR(to2.x.AsDouble(), 1.5, 0.002);
}

TEST_F(ObstacleQueryTest, NoObstacleGivesTheEndPoint) {
    Fix64Vector3 to;
    EXPECT_FALSE(GameUtil::ToObstacle(world(), V3(0, 3, 0), V3(7, 3, 2), Layer::SceneObstacle, to));
    EXPECT_EQ(to, Fix64Vector3(Fix64::FromRaw(7000 * Fix64::EN3.RawValue()), Fix64::Zero,
                               Fix64::FromRaw(2000 * Fix64::EN3.RawValue())));
    Fix64Vector2 same;
    EXPECT_FALSE(GameUtil::ToObstacle(world(), V2(1, 1), V2(1, 1), Layer::SceneObstacle, same));
}

// --- SelectNoObstaclePosision ------------------------------------------------------------------------

TEST_F(ObstacleQueryTest, FreePointAtTheDrawnDistance) {
    Fix64Random random(42);
    const Fix64Vector3 p =
        GameUtil::SelectNoObstaclePosision(world(), random, V3(1, 0, 1), Fix64(2), Fix64(3));
    const Fix64 d = GameUtil::Distance(p, V3(1, 0, 1));
    EXPECT_GE(d.AsDouble(), 2.0 - 1e-6);
    EXPECT_LE(d.AsDouble(), 3.0 + 1e-6);
    EXPECT_EQ(p.y, Fix64::Zero);
}

TEST_F(ObstacleQueryTest, WalledInReturnsTheStartAfterElevenDraws) {
    MakeWall(scene, 0, 1, 4, 0.5f, Layer::SceneObstacle);
    MakeWall(scene, 0, -1, 4, 0.5f, Layer::SceneObstacle);
    MakeWall(scene, 1, 0, 0.5f, 4, Layer::SceneObstacle);
    MakeWall(scene, -1, 0, 0.5f, 4, Layer::SceneObstacle);
    Fix64Random random(7);
    Fix64Random twin(7);
    const Fix64Vector3 start = V3(0, 2, 0);
    EXPECT_EQ(GameUtil::SelectNoObstaclePosision(world(), random, start, Fix64(3), Fix64(5)), start);
    for (int i = 0; i < 11; ++i) {
        twin.Next();
    }
    EXPECT_EQ(random.Next(), twin.Next());
}

} // namespace
