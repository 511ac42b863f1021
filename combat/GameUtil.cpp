#include "combat/GameUtil.h"

#include "foundation/Util.h"
#include "math/Fix64Math.h"

#include <string>

namespace {

const Fix64 k90 = 90;
const Fix64 k180 = 180;
const Fix64 k270 = 270;
const Fix64 k360 = 360;

} // namespace

// --- directions and angles ---------------------------------------------------------------------------

Fix64 GameUtil::Vector2ToAngle(Fix64Vector2 dir) {
    if (dir.IsNearlyZero()) {
        Util::LogWarning("非法参数 " + dir.ToString());
        return Fix64::Zero;
    }
    if (dir == Fix64Vector2::right()) {
        return Fix64::Zero;
    }
    if (dir == Fix64Vector2::up()) {
        return k90;
    }
    if (dir == Fix64Vector2::left()) {
        return k180;
    }
    if (dir == Fix64Vector2::down()) {
        return k270;
    }
    // Fix64Vector2::Angle(right(), dir): right() normalises to itself, (One, 0), and its dot
    // product with the normalised dir is that vector's x, exactly.
    const Fix64 a = Fix64::Acos(dir.normalized().x) * Fix64::Rad2Deg;
    return dir.y < Fix64::Zero ? k360 - a : a;
}

Fix64Vector2 GameUtil::AngleToVector2(Fix64 angle) {
    if (angle == Fix64::Zero) {
        return Fix64Vector2::right();
    }
    if (angle == k90) {
        return Fix64Vector2::up();
    }
    if (angle == k180) {
        return Fix64Vector2::left();
    }
    if (angle == k270) {
        return Fix64Vector2::down();
    }
    const Fix64 rad = angle * Fix64Math::Deg2Rad;
    return {Fix64Math::Cos(rad), Fix64Math::Sin(rad)};
}

// --- distances -----------------------------------------------------------------------------------------

Fix64 GameUtil::SqrDistance(const Fix64Vector3& pos1, const Fix64Vector3& pos2) {
    SqrDistanceX = pos1.x - pos2.x;
    SqrDistanceZ = pos1.z - pos2.z;
    SqrDistanceXX = SqrDistanceX * SqrDistanceX;
    SqrDistanceZZ = SqrDistanceZ * SqrDistanceZ;
    SqrDistanceSum = SqrDistanceXX + SqrDistanceZZ;
    return SqrDistanceSum;
}

Fix64 GameUtil::SqrDistance(const Fix64Vector2& pos1, const Fix64Vector2& pos2) {
    SqrDistanceX = pos1.x - pos2.x;
    SqrDistanceZ = pos1.y - pos2.y;
    SqrDistanceXX = SqrDistanceX * SqrDistanceX;
    SqrDistanceZZ = SqrDistanceZ * SqrDistanceZ;
    SqrDistanceSum = SqrDistanceXX + SqrDistanceZZ;
    return SqrDistanceSum;
}

Fix64 GameUtil::Distance(const Fix64Vector3& pos1, const Fix64Vector3& pos2) {
    return Fix64Math::Sqrt(SqrDistance(pos1, pos2));
}

Fix64 GameUtil::Distance(const Fix64Vector2& pos1, const Fix64Vector2& pos2) {
    return Fix64Math::Sqrt(SqrDistance(pos1, pos2));
}

// --- points, segments, triangles -------------------------------------------------------------------

Fix64 GameUtil::EvaluatePointToLine(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2) {
    return (x1 - x2) * y + (y2 - y1) * x + x2 * y1 - x1 * y2;
}

bool GameUtil::IsPointInTriangle(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2, Fix64 x3,
                                 Fix64 y3) {
    const Fix64 e1 = EvaluatePointToLine(x, y, x1, y1, x2, y2);
    const Fix64 e2 = EvaluatePointToLine(x, y, x2, y2, x3, y3);
    if (e1 * e2 < Fix64::Zero) {
        return false;
    }
    const Fix64 e3 = EvaluatePointToLine(x, y, x3, y3, x1, y1);
    if (e2 * e3 < Fix64::Zero) {
        return false;
    }
    // On the line through the second edge (e2 = 0) the first two tests hold anywhere along it; the
    // other two sides must still agree for the point to lie on the edge itself.
    return e1 * e3 >= Fix64::Zero;
}

bool GameUtil::LineIntersect(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2, Fix64 x3, Fix64 y3) {
    Fix64 s = (x3 - x2) * (y - y2) - (x - x2) * (y3 - y2);
    Fix64 u = (x1 - x) * (y - y2) - (x - x2) * (y1 - y);
    Fix64 w = (x1 - x) * (y3 - y2) - (y1 - y) * (x3 - x2);
    if (w < Fix64::Zero) {
        s = -s;
        u = -u;
        w = -w;
    }
    return s >= Fix64::Zero && s <= w && u >= Fix64::Zero && u <= w;
}

bool GameUtil::IsCircleIntersectLineSeg(Fix64 x, Fix64 y, Fix64 r, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2) {
    const Fix64 dx = x2 - x1;
    const Fix64 dy = y2 - y1;
    const Fix64 len = Fix64Math::Sqrt(dx * dx + dy * dy);
    const Fix64 ux = dx / len;
    const Fix64 uy = dy / len;
    const Fix64 proj = (x - x1) * ux + (y - y1) * uy;
    Fix64 cx;
    Fix64 cy;
    if (proj <= Fix64::Zero) {
        cx = x1;
        cy = y1;
    } else if (proj < len) {
        cx = x1 + proj * ux;
        cy = y1 + proj * uy;
    } else {
        cx = x2;
        cy = y2;
    }
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// --- fans ------------------------------------------------------------------------------------------------

void GameUtil::CalcFan(Fix64 x, Fix64 y, Fix64 fx, Fix64 fy, Fix64 theta, Fix64& x1, Fix64& y1, Fix64& x2,
                       Fix64& y2) {
    const Fix64 h = theta * Fix64::Half;
    const Fix64 c = Fix64Math::Cos(h);
    const Fix64 s = Fix64Math::Sin(h);
    const Fix64 vx = fx - x;
    const Fix64 vy = fy - y;
    x1 = x + vx * c - vy * s;
    y1 = y + vx * s + vy * c;
    x2 = x + vx * c + vy * s;
    y2 = y + (-vx) * s + vy * c;
}

bool GameUtil::IsPointIntersectFan(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2, Fix64 x3,
                                   Fix64 y3) {
    const Fix64 dx = x - x1;
    const Fix64 dy = y - y1;
    const Fix64 rx = x2 - x1;
    const Fix64 ry = y2 - y1;
    if (dx * dx + dy * dy > rx * rx + ry * ry) {
        return false;
    }
    if (EvaluatePointToLine(x, y, x1, y1, x2, y2) < Fix64::Zero) {
        return false;
    }
    return EvaluatePointToLine(x, y, x3, y3, x1, y1) >= Fix64::Zero;
}

bool GameUtil::IsCircleIntersectFan(Fix64 x, Fix64 y, Fix64 r, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2,
                                    Fix64 theta) {
    const Fix64 dx = x2 - x1;
    const Fix64 dy = y2 - y1;
    const Fix64 radius = Fix64Math::Sqrt(dx * dx + dy * dy);
    const Fix64 cx = x - x1;
    const Fix64 cy = y - y1;
    if ((r + radius) * (r + radius) < cx * cx + cy * cy) {
        return false;
    }
    const Fix64 h = theta * Fix64::Half;
    const Fix64 c = Fix64Math::Cos(h);
    const Fix64 s = Fix64Math::Sin(h);
    const Fix64 ax = x1 + dx * c - dy * s;
    const Fix64 ay = y1 + dx * s + dy * c;
    const Fix64 bx = x1 + dx * c + dy * s;
    const Fix64 by = y1 + (-dx) * s + dy * c;
    if (EvaluatePointToLine(x, y, x1, y1, ax, ay) >= Fix64::Zero &&
        EvaluatePointToLine(x, y, bx, by, x1, y1) >= Fix64::Zero) {
        return true;
    }
    return IsCircleIntersectLineSeg(x, y, r, x1, y1, ax, ay) ||
           IsCircleIntersectLineSeg(x, y, r, x1, y1, bx, by);
}

// --- rectangles and circles --------------------------------------------------------------------------

bool GameUtil::IsPointInRect(Fix64 x, Fix64 y, Fix64 x1, Fix64 y1, Fix64 x2, Fix64 y2) {
    if (x < x1 || x > x2 || y > y1) {
        return false;
    }
    return y >= y2;
}

bool GameUtil::IsTriangleIntersectRect(Fix64Vector2 triang1, Fix64Vector2 triang2, Fix64Vector2 triang3,
                                       Fix64Vector2 center, Fix64 r) {
    const Fix64 left = center.x - r;
    const Fix64 right = center.x + r;
    const Fix64 top = center.y + r;
    const Fix64 bottom = center.y - r;
    const Fix64Vector2 corners[] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    for (const Fix64Vector2& p : corners) {
        if (IsPointInTriangle(p.x, p.y, triang1.x, triang1.y, triang2.x, triang2.y, triang3.x, triang3.y)) {
            return true;
        }
    }
    for (const Fix64Vector2& v : {triang1, triang2, triang3}) {
        if (IsPointInRect(v.x, v.y, left, top, right, bottom)) {
            return true;
        }
    }
    struct Edge {
        Fix64Vector2 a;
        Fix64Vector2 b;
    };
    const Edge squareEdges[] = {{{left, top}, {left, bottom}},
                                {{left, top}, {right, top}},
                                {{left, bottom}, {right, bottom}},
                                {{right, top}, {right, bottom}}};
    const Edge triangleEdges[] = {{triang1, triang2}, {triang2, triang3}, {triang3, triang1}};
    for (const Edge& s : squareEdges) {
        for (const Edge& t : triangleEdges) {
            if (LineIntersect(s.a.x, s.a.y, s.b.x, s.b.y, t.a.x, t.a.y, t.b.x, t.b.y)) {
                return true;
            }
        }
    }
    return false;
}

bool GameUtil::IsAABBCircleIntersect(Fix64Vector2 aabbCenter, Fix64Vector2 aabbSize,
                                     Fix64Vector2 circleCenter, Fix64 circleRadius) {
    const Fix64 dx = Fix64Math::Abs(circleCenter.x - aabbCenter.x);
    const Fix64 dy = Fix64Math::Abs(circleCenter.y - aabbCenter.y);
    const Fix64Vector2 half = aabbSize * Fix64::Half;
    const Fix64 ux = Fix64Math::Max(dx - half.x, Fix64::Zero);
    const Fix64 uy = Fix64Math::Max(dy - half.y, Fix64::Zero);
    return ux * ux + uy * uy <= circleRadius * circleRadius;
}

bool GameUtil::IsPointInCircle(Fix64 px, Fix64 py, Fix64 cx, Fix64 cy, Fix64 cr) {
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= cr * cr;
}

bool GameUtil::IsOBBCircleIntersect(Fix64Vector2 obbCenter, Fix64Vector2 obbSize, Fix64Vector2 obbAxisX,
                                    Fix64Vector2 obbAxisY, Fix64Vector2 circleCenter, Fix64 circleRadius) {
    const Fix64Vector2 hx = (obbAxisX * obbSize.x) * Fix64::Half;
    const Fix64Vector2 hy = (obbAxisY * obbSize.y) * Fix64::Half;
    const Fix64Vector2 c1 = (obbCenter + hx) + hy;
    const Fix64Vector2 c2 = (obbCenter + hx) - hy;
    const Fix64Vector2 c3 = (obbCenter - hx) - hy;
    const Fix64Vector2 c4 = (obbCenter - hx) + hy;
    if (IsPointInCircle(obbCenter.x, obbCenter.y, circleCenter.x, circleCenter.y, circleRadius)) {
        return true;
    }
    const Fix64 x = circleCenter.x;
    const Fix64 y = circleCenter.y;
    return IsCircleIntersectLineSeg(x, y, circleRadius, c1.x, c1.y, c2.x, c2.y) ||
           IsCircleIntersectLineSeg(x, y, circleRadius, c2.x, c2.y, c3.x, c3.y) ||
           IsCircleIntersectLineSeg(x, y, circleRadius, c3.x, c3.y, c4.x, c4.y) ||
           IsCircleIntersectLineSeg(x, y, circleRadius, c4.x, c4.y, c1.x, c1.y);
}

bool GameUtil::IsTriangleCircleIntersect(Fix64Vector2 a, Fix64Vector2 b, Fix64Vector2 c,
                                         Fix64Vector2 circleCenter, Fix64 circleRadius) {
    const Fix64 x = circleCenter.x;
    const Fix64 y = circleCenter.y;
    return IsPointInTriangle(x, y, a.x, a.y, b.x, b.y, c.x, c.y) ||
           IsCircleIntersectLineSeg(x, y, circleRadius, a.x, a.y, b.x, b.y) ||
           IsCircleIntersectLineSeg(x, y, circleRadius, b.x, b.y, c.x, c.y) ||
           IsCircleIntersectLineSeg(x, y, circleRadius, c.x, c.y, a.x, a.y);
}

// --- Bezier curves ---------------------------------------------------------------------------------------

Fix64Vector3 GameUtil::CalculateQuadraticBezierPoint(Fix64 t, const Fix64Vector3& p0, const Fix64Vector3& p1,
                                                     const Fix64Vector3& p2) {
    const Fix64 u = Fix64::One - t;
    return (u * u) * p0 + ((Fix64(2) * u) * t) * p1 + (t * t) * p2;
}

Fix64Vector3 GameUtil::CalculateCubicBezierPoint(Fix64 t, const Fix64Vector3& p0, const Fix64Vector3& p1,
                                                 const Fix64Vector3& p2, const Fix64Vector3& p3) {
    const Fix64 u = Fix64::One - t;
    const Fix64 uu = u * u;
    const Fix64 tt = t * t;
    return (uu * u) * p0 + ((Fix64(3) * uu) * t) * p1 + ((Fix64(3) * u) * tt) * p2 + (tt * t) * p3;
}

std::vector<Fix64Vector3> GameUtil::GetQuadraticBeizerList(const Fix64Vector3& startPoint,
                                                           const Fix64Vector3& controlPoint,
                                                           const Fix64Vector3& endPoint, int segmentNum) {
    if (segmentNum < 0) {
        Util::LogError("GetQuadraticBeizerList: segmentNum " + std::to_string(segmentNum) + " < 0");
        return {};
    }
    std::vector<Fix64Vector3> points;
    points.reserve(static_cast<std::size_t>(segmentNum));
    for (int i = 1; i <= segmentNum; ++i) {
        const Fix64 t = Fix64(i) / Fix64(segmentNum);
        points.push_back(CalculateQuadraticBezierPoint(t, startPoint, controlPoint, endPoint));
    }
    return points;
}

std::vector<Fix64Vector3> GameUtil::GetCubicBeizerList(const Fix64Vector3& startPoint,
                                                       const Fix64Vector3& controlPoint1,
                                                       const Fix64Vector3& controlPoint2,
                                                       const Fix64Vector3& endPoint, int segmentNum) {
    if (segmentNum < 0) {
        Util::LogError("GetCubicBeizerList: segmentNum " + std::to_string(segmentNum) + " < 0");
        return {};
    }
    std::vector<Fix64Vector3> points;
    points.reserve(static_cast<std::size_t>(segmentNum));
    for (int i = 1; i <= segmentNum; ++i) {
        const Fix64 t = Fix64(i) / Fix64(segmentNum);
        points.push_back(CalculateCubicBezierPoint(t, startPoint, controlPoint1, controlPoint2, endPoint));
    }
    return points;
}

// --- random choices --------------------------------------------------------------------------------------

Fix64Vector2 GameUtil::RandomPointInTriangulate(Fix64Vector2 v1, Fix64Vector2 v2, Fix64Vector2 v3, Fix64 x,
                                                Fix64 y) {
    if (x + y > Fix64::One) {
        x = Fix64::One - x;
        y = Fix64::One - y;
    }
    return v1 + x * (v2 - v1) + y * (v3 - v1);
}

int GameUtil::RandomProbability(Fix64 random, std::span<const Fix64> pros) {
    if (pros.empty()) {
        Util::LogError("RandomProbability: empty probability list");
        return -1;
    }
    if (pros.size() == 1) {
        return 0;
    }
    Fix64 sum = Fix64::Zero;
    for (std::size_t i = 0; i < pros.size(); ++i) {
        sum += pros[i];
        if (sum > random) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(pros.size()) - 1;
}

int GameUtil::WeightsRandom(std::span<const Fix64> weights, Fix64 randomWeights) {
    if (weights.empty()) {
        return 0;
    }
    Fix64 sum = Fix64::Zero;
    for (std::size_t i = 0; i + 1 < weights.size(); ++i) {
        if (sum <= randomWeights && randomWeights < sum + weights[i]) {
            return static_cast<int>(i);
        }
        sum += weights[i];
    }
    return static_cast<int>(weights.size()) - 1;
}
