// Whole matches on the sample map: no unit ever stands with its centre inside an obstacle, nor with its
// body cutting into one, walls and low walls alike, whatever the seed.

#include "AppTestSupport.h"
#include "app/HeadlessMatch.h"
#include "combat/Combat.h"
#include "combat/CombatUnit.h"
#include "combat/SceneObject.h"
#include "combat/physics/Layer.h"
#include "combat/physics/PhyBody.h"
#include "combat/physics/PhyWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The obstacles' fixtures of the match's physics world, with their bounding boxes.
struct ObstacleFixture {
    const b2Fixture* fixture;
    b2AABB box;
};

std::vector<ObstacleFixture> ObstacleFixtures(const Combat& combat) {
    std::vector<ObstacleFixture> found;
    for (const b2Body* body = combat.phyWorld()->world()->GetBodyList(); body != nullptr;
         body = body->GetNext()) {
        const PhyBody* pb = PhyBody::FromBody(body);
        const CSRef<SceneObject> owner = pb != nullptr ? pb->sceneObject() : nullptr;
        // Walls and low walls; a camp base is an obstacle kind too, but one that units stand in.
        if (!owner || (owner->layer() != Layer::SceneObstacle &&
                       owner->layer() != Layer::SceneObstacleNotBlockBullet)) {
            continue;
        }
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
            found.push_back({f, box});
        }
    }
    return found;
}

// The distance from a point to the fixture's outline (0 inside it), without the engine's skin.
float DistanceTo(const ObstacleFixture& o, b2Vec2 point) {
    b2CircleShape dot;
    dot.m_radius = 0.0f;
    b2DistanceInput input;
    input.proxyA.Set(o.fixture->GetShape(), 0);
    input.proxyB.Set(&dot, 0);
    input.transformA = o.fixture->GetBody()->GetTransform();
    input.transformB = b2Transform(point, b2Rot(0.0f));
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance;
}

// The first unit whose centre lies inside an obstacle (its faces included) or whose body cuts into
// one, as text; empty when none.
std::string UnitInAnObstacle(const Combat& combat, const std::vector<ObstacleFixture>& obstacles) {
    for (const CSRef<CombatUnit>& unit : combat.combatUnits()) {
        const b2Vec2 c(unit->position().x.AsFloat(), unit->position().z.AsFloat());
        const float radius = unit->radius().AsFloat();
        for (const ObstacleFixture& o : obstacles) {
            const bool near = c.x >= o.box.lowerBound.x - radius && c.x <= o.box.upperBound.x + radius &&
                              c.y >= o.box.lowerBound.y - radius && c.y <= o.box.upperBound.y + radius;
            if (!near) {
                continue;
            }
            const bool centreInside = o.fixture->TestPoint(c);
            const float distance = DistanceTo(o, c);
            if (centreInside || distance < radius - 0.001f) {
                std::ostringstream text;
                text << unit->name() << " at (" << c.x << ", " << c.y << ")"
                     << (centreInside ? " has its centre inside" : " cuts into") << " the obstacle spanning ("
                     << o.box.lowerBound.x << ", " << o.box.lowerBound.y << ") to (" << o.box.upperBound.x
                     << ", " << o.box.upperBound.y << "), " << distance << " from its outline";
                return text.str();
            }
        }
    }
    return {};
}

TEST(ObstacleClearance, NoUnitEverStandsInAnObstacleInWholeMatchesOfSeveralSeeds) {
    app_test::LoadRepositoryContent();
    for (const int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MatchOptions options;
        options.seed = seed;
        const std::unique_ptr<HeadlessMatch> match = HeadlessMatch::Create(options);
        ASSERT_TRUE(match);
        const CSRef<Combat> combat = match->match().combat();
        const std::vector<ObstacleFixture> obstacles = ObstacleFixtures(*combat);
        ASSERT_FALSE(obstacles.empty());
        while (match->Step() && match->ticks() < match->tickLimit()) {
            const std::string inside = UnitInAnObstacle(*combat, obstacles);
            ASSERT_TRUE(inside.empty()) << "tick " << match->ticks() << ": " << inside;
        }
        EXPECT_TRUE(match->finished());
    }
}

} // namespace
