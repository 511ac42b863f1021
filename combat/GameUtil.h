#pragma once

// GameUtil: the static geometry facade of the simulation.
//
// Angles and directions on the ground plane, ground distances, point, segment, triangle, rectangle,
// fan (circular sector) and circle tests, Bezier points, a point in a triangle from two random
// numbers and two weighted choices. Everything is Fix64: every product is one Fix64 multiplication in
// the grouping written in the .cpp, so all peers of a match compute the same bits. Nothing here uses
// floating point.
//
// The ground plane: a Fix64Vector2 (x, y) is the world point (x, height, y). Angles are degrees, 0
// along +x, 90 along +y, growing counter-clockwise; the fan tests take their opening in radians.
//
// The side value E(p; p1, p2) of EvaluatePointToLine is the cross product (p - p1) x (p2 - p1):
// positive when p lies right of the directed line p1 -> p2, negative left of it, zero on it.
//
// The movement and obstacle queries at the end are where the simulation meets the float physics
// world: directions and end points cross into the engine with Fix64::AsFloat, and hit points come
// back floored to the 0.001 grid (Util::FixAccuracy), so every peer goes on from the same values.

#include "combat/physics/Layer.h"
#include "math/Fix64.h"
#include "math/Fix64Random.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <box2d/b2_math.h>

#include <span>
#include <string_view>
#include <vector>

class Combat;
class PhyWorld;
class SceneObject;

class GameUtil {
public:
    GameUtil() = delete;

    // Scratch of SqrDistance: its two differences, their squares and their sum, left behind by the
    // last call on this thread. Per thread, so that matches and tests can run side by side.
    static inline thread_local Fix64 SqrDistanceX;
    static inline thread_local Fix64 SqrDistanceZ;
    static inline thread_local Fix64 SqrDistanceXX;
    static inline thread_local Fix64 SqrDistanceZZ;
    static inline thread_local Fix64 SqrDistanceSum;

    // --- directions and angles -------------------------------------------------------------------
    // In [0, 360). A near-zero direction logs the warning "非法参数 (x, y)" and gives 0.
    static Fix64 Vector2ToAngle(Fix64Vector2 dir);
    // Exactly right/up/left/down at 0, 90, 180 and 270; (Cos, Sin) of the angle otherwise.
    static Fix64Vector2 AngleToVector2(Fix64 angle);

    // --- distances (the height is ignored) -------------------------------------------------------
    static Fix64 SqrDistance(const Fix64Vector3& pos1, const Fix64Vector3& pos2);
    static Fix64 SqrDistance(const Fix64Vector2& pos1, const Fix64Vector2& pos2);
    static Fix64 Distance(const Fix64Vector3& pos1, const Fix64Vector3& pos2);
    static Fix64 Distance(const Fix64Vector2& pos1, const Fix64Vector2& pos2);
    // True only when SqrDistance(pos1, pos2) is surely above reach * reach (a whole number of units):
    // one plane coordinate differs by more than reach, and neither difference is large enough for
    // its square to wrap. Cheaper than the distance, and it leaves the scratch alone; false says
    // nothing, the distance decides then.
    static bool SurelyFartherThan(const Fix64Vector3& pos1, const Fix64Vector3& pos2, Fix64 reach) {
        const std::int64_t dx = (pos1.x - pos2.x).RawValue();
        const std::int64_t dz = (pos1.z - pos2.z).RawValue();
        constexpr std::int64_t kSquareWraps = std::int64_t{1} << 47; // 32768 units
        const std::int64_t r = reach.RawValue();
        return dx > -kSquareWraps && dx < kSquareWraps && dz > -kSquareWraps && dz < kSquareWraps &&
               (dx > r || dx < -r || dz > r || dz < -r);
    }

    // --- points, segments, triangles ---------------------------------------------------------------
    static Fix64 EvaluatePointToLine(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2);
    // Either winding; points on an edge count as inside.
    static bool IsPointInTriangle(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2, Fix64 x3,
                                  Fix64 y3);
    // Segment (x, y)-(x1, y1) against segment (x2, y2)-(x3, y3), both ends inclusive. Collinear
    // segments count as meeting even when they do not overlap.
    static bool LineIntersect(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2, Fix64 x3, Fix64 y3);
    // Circle centre (x, y), radius r, against segment (x1, y1)-(x2, y2); touching counts.
    static bool IsCircleIntersectLineSeg(Fix64 x, Fix64 y, Fix64 r, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2);

    // --- fans: centre, a point on the axis at the radius, full opening theta (radians) ----------
    // The two edge ends: (x1, y1) the axis turned counter-clockwise by theta/2, (x2, y2) clockwise.
    static void CalcFan(Fix64 x, Fix64 y, Fix64 fx, Fix64 fy, Fix64 theta, Fix64& x1, Fix64& y1, Fix64& x2,
                        Fix64& y2);
    // Centre (x1, y1), counter-clockwise edge end (x2, y2), clockwise edge end (x3, y3).
    static bool IsPointIntersectFan(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2, Fix64 x3,
                                    Fix64 y3);
    // Centre (x1, y1), axis end (x2, y2). The inside test describes the sector for openings up to pi.
    static bool IsCircleIntersectFan(Fix64 x, Fix64 y, Fix64 r, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2,
                                     Fix64 theta);

    // --- rectangles and circles --------------------------------------------------------------------
    // x1 <= x <= x2 and y2 <= y <= y1: (x1, y1) is the corner with the smaller x and the larger y.
    static bool IsPointInRect(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2);
    // The triangle against the axis-aligned square of half side r around center.
    static bool IsTriangleIntersectRect(Fix64Vector2 triang1, Fix64Vector2 triang2, Fix64Vector2 triang3,
                                        Fix64Vector2 center, Fix64 r);
    // aabbSize is the full width and height.
    static bool IsAABBCircleIntersect(Fix64Vector2 aabbCenter, Fix64Vector2 aabbSize,
                                      Fix64Vector2 circleCenter, Fix64 circleRadius);
    static bool IsPointInCircle(Fix64 px, Fix64 py, Fix64 cx, Fix64 cy, Fix64 cr);
    // The box's centre in the circle, or the circle meeting an edge. A circle wholly inside the box
    // that does not cover its centre gives false.
    static bool IsOBBCircleIntersect(Fix64Vector2 obbCenter, Fix64Vector2 obbSize, Fix64Vector2 obbAxisX,
                                     Fix64Vector2 obbAxisY, Fix64Vector2 circleCenter, Fix64 circleRadius);
    static bool IsTriangleCircleIntersect(Fix64Vector2 a, Fix64Vector2 b, Fix64Vector2 c,
                                          Fix64Vector2 circleCenter, Fix64 circleRadius);

    // --- Bezier curves -------------------------------------------------------------------------------
    static Fix64Vector3 CalculateQuadraticBezierPoint(Fix64 t, const Fix64Vector3& p0, const Fix64Vector3& p1,
                                                      const Fix64Vector3& p2);
    // segmentNum points at t = i / segmentNum, i = 1 ... segmentNum: the end point is the last, the
    // start point is left out. A negative segmentNum logs an error and gives no points.
    static std::vector<Fix64Vector3> GetQuadraticBeizerList(const Fix64Vector3& startPoint,
                                                            const Fix64Vector3& controlPoint,
                                                            const Fix64Vector3& endPoint, int segmentNum);
    static Fix64Vector3 CalculateCubicBezierPoint(Fix64 t, const Fix64Vector3& p0, const Fix64Vector3& p1,
                                                  const Fix64Vector3& p2, const Fix64Vector3& p3);
    static std::vector<Fix64Vector3> GetCubicBeizerList(const Fix64Vector3& startPoint,
                                                        const Fix64Vector3& controlPoint1,
                                                        const Fix64Vector3& controlPoint2,
                                                        const Fix64Vector3& endPoint, int segmentNum);

    // --- random choices (the caller draws the random values) --------------------------------------
    // x and y in [0, 1]; folded back into the triangle when x + y > 1.
    static Fix64Vector2 RandomPointInTriangulate(Fix64Vector2 v1, Fix64Vector2 v2, Fix64Vector2 v3, Fix64 x,
                                                 Fix64 y);
    // The first index whose running sum exceeds random, else the last index. An empty list logs an
    // error and gives -1.
    static int RandomProbability(Fix64 random, std::span<const Fix64> pros);
    // The index whose weight interval [sum, sum + weight) holds randomWeights, else the last index
    // (0 for an empty list).
    static int WeightsRandom(std::span<const Fix64> weights, Fix64 randomWeights);

    // A hook for match diagnostics; records nothing.
    template <typename... Args>
    static void RecordLog(const Combat* /*combat*/, std::string_view /*format*/, const Args&... /*ps*/) {}

    // --- movement and obstacle queries ------------------------------------------------------------
    // The ends of the ray of the cast in progress (per thread, like the distance scratch).
    static inline thread_local b2Vec2 sStartPos{0.0f, 0.0f};
    static inline thread_local b2Vec2 sEndPos{0.0f, 0.0f};

    // One tick of movement: the object's body turns dynamic with the velocity direction * moveSpeed
    // (world units per second) for the coming physics step. A direction of float length 0.001 or
    // less leaves the body as it is.
    static void BorderMove(SceneObject& sobj, Fix64Vector2 direction, Fix64 moveSpeed);
    // Advances pos along the waypoints from pathIndex for moveTime at moveSpeed; dir is the heading
    // of the last leg. A waypoint is passed only when it is reached with time to spare.
    static void MovePath(Fix64Vector2& pos, Fix64Vector2& dir, Fix64 moveSpeed, Fix64 moveTime,
                         std::span<const Fix64Vector2> movePathes, int& pathIndex);
    // Whether an obstacle on Layer::SceneObstacle (exactly) lies between the ground projections of
    // the two points. Points closer than sqrt(0.001) are never blocked (no cast).
    static bool HasObstacle(PhyWorld& phyWorld, const Fix64Vector3& startPos, const Fix64Vector3& endPos);
    static bool HasObstacle(PhyWorld& phyWorld, const Fix64Vector2& startPos, const Fix64Vector2& endPos);
    // The line-of-sight cast from sStartPos to sEndPos.
    static bool _HasObstacle(PhyWorld& phyWorld);
    // Whether a body with a layer bit in obstacleLayer lies on the way; toPos is the nearest hit
    // (floored to the 0.001 grid, height 0), else the end point.
    static bool ToObstacle(PhyWorld& phyWorld, const Fix64Vector3& startPos, const Fix64Vector3& endPos,
                           Layer obstacleLayer, Fix64Vector3& toPos);
    static bool ToObstacle(PhyWorld& phyWorld, const Fix64Vector2& startPos, const Fix64Vector2& endPos,
                           Layer obstacleLayer, Fix64Vector2& toPos);
    // The first-obstacle cast from sStartPos to sEndPos.
    static bool _ToObstacle(PhyWorld& phyWorld, Layer obstacleLayer, b2Vec2& toPos);
    // A point at a random distance in [minDis, maxDis] (drawn once) and a random whole-degree
    // direction from startPos with no obstacle in between; startPos after 10 blocked tries. Draws one
    // Range and one to ten Next values from `random`: a Combat passes its physics world and its
    // generator.
    static Fix64Vector3 SelectNoObstaclePosision(PhyWorld& phyWorld, Fix64Random& random,
                                                 const Fix64Vector3& startPos, Fix64 minDis, Fix64 maxDis);
};
