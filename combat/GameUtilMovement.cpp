// GameUtil: the movement and obstacle queries, where the simulation meets the physics world.

#include "combat/GameUtil.h"
#include "combat/SceneObject.h"
#include "combat/physics/PhyBody.h"
#include "combat/physics/PhyUtil.h"
#include "combat/physics/PhyWorld.h"
#include "foundation/Util.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

namespace {

// The scene object a reported fixture stands for; null for a body without a live owner.
CSRef<SceneObject> OwnerOf(const b2Fixture* fixture) {
    PhyBody* pb = PhyBody::FromBody(fixture->GetBody());
    if (pb == nullptr || pb->isDestroyed()) {
        return nullptr;
    }
    CSRef<SceneObject> sobj = pb->sceneObject();
    return sobj ? sobj : nullptr;
}

class LineOfSightCast final : public b2RayCastCallback {
public:
    bool hasObs = false;

    float ReportFixture(b2Fixture* fixture, const b2Vec2& /*point*/, const b2Vec2& /*normal*/,
                        float /*fraction*/) override {
        const CSRef<SceneObject> sobj = OwnerOf(fixture);
        if (!sobj) {
            return -1.0f;
        }
        if (sobj->layer() == Layer::SceneObstacle) {
            hasObs = true;
            return 0.0f;
        }
        return -1.0f;
    }
};

class FirstObstacleCast final : public b2RayCastCallback {
public:
    FirstObstacleCast(Layer layer, b2Vec2 end)
        : obstacleLayer(layer)
        , toObsPos(end) {}

    Layer obstacleLayer;
    bool hasObs = false;
    b2Vec2 toObsPos;

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& /*normal*/,
                        float fraction) override {
        const CSRef<SceneObject> sobj = OwnerOf(fixture);
        if (!sobj) {
            return -1.0f;
        }
        if ((sobj->layer().layer() & obstacleLayer.layer()) == 0) {
            return -1.0f;
        }
        hasObs = true;
        toObsPos = point;
        return fraction;
    }
};

// The engine refuses a ray without length (it stops the process): such a ray meets nothing.
bool CanCast(const b2Vec2& from, const b2Vec2& to) {
    return (to - from).LengthSquared() > 0.0f;
}

} // namespace

void GameUtil::BorderMove(SceneObject& sobj, Fix64Vector2 direction, Fix64 moveSpeed) {
    b2Vec2 v = PhyUtil::Convert(direction);
    if (v.Length() <= 0.001f) {
        return;
    }
    v.Normalize();
    PhyBody& body = *sobj.phyBody();
    body.SetBodyType(b2_dynamicBody);
    body.SetLinearVelocity(moveSpeed.AsFloat() * v);
}

void GameUtil::MovePath(Fix64Vector2& pos, Fix64Vector2& dir, Fix64 moveSpeed, Fix64 moveTime,
                        std::span<const Fix64Vector2> movePathes, int& pathIndex) {
    while (pathIndex >= 0 && static_cast<std::size_t>(pathIndex) < movePathes.size()) {
        const Fix64Vector2 cur = pos;
        const Fix64Vector2 target = movePathes[static_cast<std::size_t>(pathIndex)];
        // The distance is also the length of target - cur (the differences are negated, their
        // squares the same), so the direction is normalised by it.
        const Fix64 distance = Fix64Vector2::Distance(cur, target);
        const Fix64 t = distance / moveSpeed;
        if (t < moveTime) {
            pos = target;
            dir = Fix64Vector2::NormalizeByLength(target - cur, distance);
            ++pathIndex;
            moveTime = moveTime - t;
            continue;
        }
        pos = Fix64Vector2::Lerp(cur, target, moveTime / t);
        dir = Fix64Vector2::NormalizeByLength(target - cur, distance);
        return;
    }
}

bool GameUtil::HasObstacle(PhyWorld& phyWorld, const Fix64Vector3& startPos, const Fix64Vector3& endPos) {
    if (GameUtil::SqrDistance(startPos, endPos) < Fix64Math::Epsilon) {
        return false;
    }
    sStartPos = PhyUtil::V3ConvertV2(startPos);
    sEndPos = PhyUtil::V3ConvertV2(endPos);
    return _HasObstacle(phyWorld);
}

bool GameUtil::HasObstacle(PhyWorld& phyWorld, const Fix64Vector2& startPos, const Fix64Vector2& endPos) {
    if (Fix64Vector2::DistanceSquared(startPos, endPos) < Fix64Math::Epsilon) {
        return false;
    }
    sStartPos = b2Vec2(startPos.x.AsFloat(), startPos.y.AsFloat());
    sEndPos = b2Vec2(endPos.x.AsFloat(), endPos.y.AsFloat());
    return _HasObstacle(phyWorld);
}

bool GameUtil::_HasObstacle(PhyWorld& phyWorld) {
    LineOfSightCast cast;
    if (CanCast(sStartPos, sEndPos)) {
        phyWorld.world()->RayCast(&cast, sStartPos, sEndPos);
    }
    return cast.hasObs;
}

bool GameUtil::ToObstacle(PhyWorld& phyWorld, const Fix64Vector3& startPos, const Fix64Vector3& endPos,
                          Layer obstacleLayer, Fix64Vector3& toPos) {
    sStartPos = PhyUtil::V3ConvertV2(startPos);
    sEndPos = PhyUtil::V3ConvertV2(endPos);
    b2Vec2 v;
    const bool hit = _ToObstacle(phyWorld, obstacleLayer, v);
    toPos = Util::FixAccuracy(PhyUtil::V2ConvertV3(v, Fix64::Zero));
    return hit;
}

bool GameUtil::ToObstacle(PhyWorld& phyWorld, const Fix64Vector2& startPos, const Fix64Vector2& endPos,
                          Layer obstacleLayer, Fix64Vector2& toPos) {
    sStartPos = b2Vec2(startPos.x.AsFloat(), startPos.y.AsFloat());
    sEndPos = b2Vec2(endPos.x.AsFloat(), endPos.y.AsFloat());
    b2Vec2 v;
    const bool hit = _ToObstacle(phyWorld, obstacleLayer, v);
    toPos = Util::FixAccuracy(PhyUtil::ConvertFix64(v));
    return hit;
}

bool GameUtil::_ToObstacle(PhyWorld& phyWorld, Layer obstacleLayer, b2Vec2& toPos) {
    FirstObstacleCast cast(obstacleLayer, sEndPos);
    if (CanCast(sStartPos, sEndPos)) {
        phyWorld.world()->RayCast(&cast, sStartPos, sEndPos);
    }
    toPos = cast.toObsPos;
    return cast.hasObs;
}

Fix64Vector3 GameUtil::SelectNoObstaclePosision(PhyWorld& phyWorld, Fix64Random& random,
                                                const Fix64Vector3& startPos, Fix64 minDis, Fix64 maxDis) {
    const Fix64 dis = random.Range(minDis, maxDis);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const Fix64 angle(random.Next() % 360);
        const Fix64Vector2 delta = GameUtil::AngleToVector2(angle) * dis;
        const Fix64Vector3 candidate = startPos + Util::V2ConvertV3(delta, Fix64::Zero);
        if (!HasObstacle(phyWorld, startPos, candidate)) {
            return candidate;
        }
    }
    return startPos;
}
