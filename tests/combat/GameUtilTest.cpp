#include "combat/GameUtil.h"

#include "Fix64Printers.h"
#include "foundation/LogCapture.h"
#include "math/Fix64Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Level = Util::LogLevel;

namespace {

Fix64 F(double v) {
    return Fix64(v);
}
Fix64Vector2 V2(double x, double y) {
    return {Fix64(x), Fix64(y)};
}
Fix64Vector3 V3(double x, double y, double z) {
    return {Fix64(x), Fix64(y), Fix64(z)};
}
// Within a few raw steps of the table-driven trigonometry.
void ExpectNear(Fix64 actual, double expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.AsDouble(), expected, tolerance);
}

// --- directions and angles ------------------------------------------------------------------------

TEST(GameUtilAngle, AxisDirectionsGiveExactAngles) {
    EXPECT_EQ(GameUtil::Vector2ToAngle(V2(1, 0)), Fix64(0));
    EXPECT_EQ(GameUtil::Vector2ToAngle(V2(0, 1)), Fix64(90));
    EXPECT_EQ(GameUtil::Vector2ToAngle(V2(-1, 0)), Fix64(180));
    EXPECT_EQ(GameUtil::Vector2ToAngle(V2(0, -1)), Fix64(270));
}

TEST(GameUtilAngle, OtherDirectionsMeasureFromPlusXCounterClockwise) {
    const Fix64Vector2 downRight = V2(1, -1);
    EXPECT_EQ(GameUtil::Vector2ToAngle(downRight),
              Fix64(360) - Fix64Vector2::Angle(Fix64Vector2::right(), downRight));
    ExpectNear(GameUtil::Vector2ToAngle(downRight), 315, 1e-3);
    ExpectNear(GameUtil::Vector2ToAngle(V2(1, 1)), 45, 1e-3);
    ExpectNear(GameUtil::Vector2ToAngle(V2(-2, 2)), 135, 1e-3);
    // Not an axis vector although it points along one: measured, not looked up.
    ExpectNear(GameUtil::Vector2ToAngle(V2(0, 2)), 90, 1e-3);
}

// The angle is measured as Acos of the normalised direction's x; first it was the unsigned angle
// to right(), which must give the same bits.
TEST(GameUtilAngle, MeasuredAnglesMatchTheAngleToTheXAxis) {
    std::mt19937_64 rng(31);
    std::uniform_int_distribution<std::int64_t> raw(-(300LL << 32), 300LL << 32);
    for (int i = 0; i < 100000; ++i) {
        Fix64Vector2 dir(Fix64::FromRaw(raw(rng)), Fix64::FromRaw(raw(rng)));
        if (i % 2 == 1) {
            dir = dir.normalized(); // unit directions, as the bodies' headings are
        }
        if (dir.IsNearlyZero()) {
            continue;
        }
        const Fix64 a = Fix64Vector2::Angle(Fix64Vector2::right(), dir);
        ASSERT_EQ(GameUtil::Vector2ToAngle(dir), dir.y < Fix64::Zero ? Fix64(360) - a : a) << dir.ToString();
    }
}

TEST(GameUtilAngle, NearZeroDirectionWarnsAndGivesZero) {
    LogCapture capture;
    EXPECT_EQ(GameUtil::Vector2ToAngle(V2(0, 0)), Fix64(0));
    EXPECT_EQ(GameUtil::Vector2ToAngle(V2(0.02, 0.02)), Fix64(0)); // squared length 0.0008 < 0.001
    EXPECT_EQ(capture.Count(Level::警告, "非法参数 (0.000, 0.000)"), 1);
    EXPECT_EQ(capture.Count(Level::警告, "非法参数 (0.020, 0.020)"), 1);
}

TEST(GameUtilAngle, AxisAnglesGiveExactDirections) {
    EXPECT_EQ(GameUtil::AngleToVector2(Fix64(0)), Fix64Vector2::right());
    EXPECT_EQ(GameUtil::AngleToVector2(Fix64(90)), Fix64Vector2::up());
    EXPECT_EQ(GameUtil::AngleToVector2(Fix64(180)), Fix64Vector2::left());
    EXPECT_EQ(GameUtil::AngleToVector2(Fix64(270)), Fix64Vector2::down());
}

TEST(GameUtilAngle, OtherAnglesGoThroughTheTables) {
    for (int degrees : {45, 360, -90, 1}) {
        const Fix64 rad = Fix64(degrees) * Fix64Math::Deg2Rad;
        const Fix64Vector2 v = GameUtil::AngleToVector2(Fix64(degrees));
        EXPECT_EQ(v.x, Fix64Math::Cos(rad)) << degrees;
        EXPECT_EQ(v.y, Fix64Math::Sin(rad)) << degrees;
    }
    const Fix64Vector2 full = GameUtil::AngleToVector2(Fix64(360));
    ExpectNear(full.x, 1, 1e-4);
    ExpectNear(full.y, 0, 1e-4);
}

// --- distances -----------------------------------------------------------------------------------------

TEST(GameUtilDistance, IgnoresHeightAndLeavesItsScratch) {
    EXPECT_EQ(GameUtil::SqrDistance(V3(0, 5, 0), V3(3, -7, 4)), Fix64(25));
    EXPECT_EQ(GameUtil::SqrDistanceX, Fix64(-3));
    EXPECT_EQ(GameUtil::SqrDistanceZ, Fix64(-4));
    EXPECT_EQ(GameUtil::SqrDistanceXX, Fix64(9));
    EXPECT_EQ(GameUtil::SqrDistanceZZ, Fix64(16));
    EXPECT_EQ(GameUtil::SqrDistanceSum, Fix64(25));
    EXPECT_EQ(GameUtil::Distance(V3(0, 5, 0), V3(3, -7, 4)), Fix64(5));

    EXPECT_EQ(GameUtil::SqrDistance(V2(1, 1), V2(4, 5)), Fix64(25));
    EXPECT_EQ(GameUtil::SqrDistanceZ, Fix64(-4));
    EXPECT_EQ(GameUtil::Distance(V2(1, 1), V2(4, 5)), Fix64(5));
}

TEST(GameUtilDistance, SurelyFartherOnlyWhenTheSquareIsAboveTheReach) {
    // Just past the reach on either axis and sign, at it, inside it, and differences whose squares
    // would wrap (never "surely" then).
    const Fix64 step = Fix64::FromRaw(1);
    struct Case {
        Fix64Vector3 a, b;
        bool surely;
    };
    const Fix64 two(2);
    const Case cases[] = {
        {V3(0, 0, 0), Fix64Vector3(two + step, Fix64::Zero, Fix64::Zero), true},
        {V3(0, 0, 0), Fix64Vector3(Fix64::Zero, Fix64(9), -(two + step)), true},
        {V3(0, 0, 0), Fix64Vector3(two, Fix64::Zero, two), false},
        {V3(5, 0, 5), V3(6, 0, 6.5), false},
        {V3(0, 0, 0), V3(40000, 0, 0), false},
        {V3(-20000, 0, 0), V3(20000, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtil::SurelyFartherThan(c.a, c.b, two), c.surely)
            << c.b.x.AsDouble() << " " << c.b.z.AsDouble();
    }
    // Whenever it says so, the distance agrees, for both reaches in use.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::int64_t> raw(-(std::int64_t{6} << 32), std::int64_t{6} << 32);
    for (const int reach : {2, 4}) {
        const Fix64 r(reach);
        for (int i = 0; i < 20000; ++i) {
            const Fix64Vector3 a(Fix64::FromRaw(raw(rng)), Fix64::Zero, Fix64::FromRaw(raw(rng)));
            const Fix64Vector3 b(Fix64::FromRaw(raw(rng)), Fix64::Zero, Fix64::FromRaw(raw(rng)));
            if (GameUtil::SurelyFartherThan(a, b, r)) {
                ASSERT_GT(GameUtil::SqrDistance(a, b), r * r);
            }
        }
    }
}

TEST(GameUtilDistance, ScratchIsPerThread) {
    GameUtil::SqrDistance(V2(0, 0), V2(1, 2));
    std::thread other([] { GameUtil::SqrDistance(V2(0, 0), V2(30, 40)); });
    other.join();
    EXPECT_EQ(GameUtil::SqrDistanceSum, Fix64(5));
    EXPECT_EQ(GameUtil::SqrDistanceX, Fix64(-1));
}

// --- points, segments, triangles -------------------------------------------------------------------

TEST(GameUtilSide, PositiveRightOfTheDirectedLine) {
    // Line from (0, 0) up to (0, 1): +x lies to its right.
    EXPECT_GT(GameUtil::EvaluatePointToLine(F(1), F(0), F(0), F(0), F(0), F(1)), Fix64(0));
    EXPECT_LT(GameUtil::EvaluatePointToLine(F(-1), F(0), F(0), F(0), F(0), F(1)), Fix64(0));
    EXPECT_EQ(GameUtil::EvaluatePointToLine(F(0), F(7), F(0), F(0), F(0), F(1)), Fix64(0));
    // Equals the cross product (p - p1) x (p2 - p1).
    EXPECT_EQ(GameUtil::EvaluatePointToLine(F(3), F(1), F(1), F(2), F(5), F(4)), Fix64(2 * 2 - (-1) * 4));
}

struct TriangleCase {
    double x, y;
    bool inside;
};

TEST(GameUtilTriangle, PointInTriangleEitherWinding) {
    // Triangle (0, 0), (4, 0), (0, 4).
    const TriangleCase cases[] = {
        {1, 1, true},    // inside
        {0, 0, true},    // a vertex
        {2, 0, true},    // on an edge
        {2, 2, true},    // on the hypotenuse
        {3, 3, false},   // outside
        {6, 0, false},   // on the extension of edge 1-2
        {-2, 0, false},  // on the extension of edge 1-2, the other way
        {0, -3, false},  // on the extension of edge 3-1
        {6, -2, false},  // on the extension of edge 2-3
        {-1, 5, false},  // on the extension of edge 2-3, the other way
        {-1, -1, false}, // outside, past the first vertex
    };
    for (const TriangleCase& c : cases) {
        EXPECT_EQ(GameUtil::IsPointInTriangle(F(c.x), F(c.y), F(0), F(0), F(4), F(0), F(0), F(4)), c.inside)
            << c.x << ", " << c.y;
        EXPECT_EQ(GameUtil::IsPointInTriangle(F(c.x), F(c.y), F(0), F(4), F(4), F(0), F(0), F(0)), c.inside)
            << c.x << ", " << c.y << " (other winding)";
    }
}

struct SegmentCase {
    const char* name;
    double ax, ay, bx, by, cx, cy, dx, dy;
    bool meets;
};

TEST(GameUtilSegment, LineIntersectTable) {
    const SegmentCase cases[] = {
        {"crossing", 0, 0, 2, 2, 0, 2, 2, 0, true},
        {"shared end point", 0, 0, 1, 1, 1, 1, 2, 0, true},
        {"end touching the other's middle", 0, 0, 2, 0, 1, 0, 1, 3, true},
        {"disjoint collinear", 0, 0, 1, 0, 2, 0, 3, 0, true},
        {"parallel apart", 0, 0, 1, 0, 0, 1, 1, 1, false},
        {"would cross beyond an end", 0, 0, 1, 1, 3, 0, 0, 3, false},
        {"apart", 0, 0, 1, 0, 5, 5, 6, 6, false},
    };
    for (const SegmentCase& c : cases) {
        EXPECT_EQ(
            GameUtil::LineIntersect(F(c.ax), F(c.ay), F(c.bx), F(c.by), F(c.cx), F(c.cy), F(c.dx), F(c.dy)),
            c.meets)
            << c.name;
        EXPECT_EQ(
            GameUtil::LineIntersect(F(c.cx), F(c.cy), F(c.dx), F(c.dy), F(c.ax), F(c.ay), F(c.bx), F(c.by)),
            c.meets)
            << c.name << " (swapped)";
    }
}

TEST(GameUtilSegment, CircleAgainstSegment) {
    // Segment (0, 0)-(4, 0).
    const auto meets = [](double x, double y, double r) {
        return GameUtil::IsCircleIntersectLineSeg(F(x), F(y), F(r), F(0), F(0), F(4), F(0));
    };
    EXPECT_TRUE(meets(2, 1, 1));      // touching the middle
    EXPECT_FALSE(meets(2, 1.01, 1));  // just clear of it
    EXPECT_TRUE(meets(5, 0, 1));      // touching the far end
    EXPECT_FALSE(meets(5.5, 0.5, 1)); // beyond the end: measured to the end point
    EXPECT_TRUE(meets(-0.5, 0.5, 1)); // before the start: measured to the start point
}

TEST(GameUtilSegment, ZeroLengthSegmentIsThePointInCircleTest) {
    for (double x : {0.0, 0.5, 1.0, 1.5, -1.0}) {
        const bool expected = GameUtil::IsPointInCircle(F(2), F(3), F(2 + x), F(3), F(1));
        EXPECT_EQ(GameUtil::IsCircleIntersectLineSeg(F(2 + x), F(3), F(1), F(2), F(3), F(2), F(3)), expected)
            << x;
    }
}

// --- fans -------------------------------------------------------------------------------------------------

TEST(GameUtilFan, CalcFanTurnsTheAxisBothWays) {
    Fix64 x1, y1, x2, y2;
    GameUtil::CalcFan(F(1), F(1), F(3), F(1), Fix64::PiOver2, x1, y1, x2, y2);
    ExpectNear(x1, 1 + std::sqrt(2.0), 1e-5);
    ExpectNear(y1, 1 + std::sqrt(2.0), 1e-5);
    ExpectNear(x2, 1 + std::sqrt(2.0), 1e-5);
    ExpectNear(y2, 1 - std::sqrt(2.0), 1e-5);
}

TEST(GameUtilFan, PointInFan) {
    // Centre (0, 0), axis (2, 0), opening 90 degrees.
    Fix64 x1, y1, x2, y2;
    GameUtil::CalcFan(F(0), F(0), F(2), F(0), Fix64::PiOver2, x1, y1, x2, y2);
    const auto in = [&](double x, double y) {
        return GameUtil::IsPointIntersectFan(F(x), F(y), F(0), F(0), x1, y1, x2, y2);
    };
    EXPECT_TRUE(in(1, 0));
    EXPECT_TRUE(in(1, 0.9));
    EXPECT_TRUE(in(1, -0.9));
    EXPECT_FALSE(in(1, 1.1));  // outside the opening
    EXPECT_FALSE(in(1, -1.1)); // outside the opening, clockwise side
    EXPECT_FALSE(in(2.1, 0));  // beyond the radius
    EXPECT_FALSE(in(-1, 0));   // behind the centre
}

TEST(GameUtilFan, CircleAgainstFan) {
    // Centre (0, 0), axis end (2, 0), opening 90 degrees.
    const auto meets = [](double x, double y, double r) {
        return GameUtil::IsCircleIntersectFan(F(x), F(y), F(r), F(0), F(0), F(2), F(0), Fix64::PiOver2);
    };
    EXPECT_TRUE(meets(1, 0, 0.1));   // centre inside the sector
    EXPECT_FALSE(meets(5, 0, 1));    // too far away
    EXPECT_TRUE(meets(0, 1, 0.75));  // beside the counter-clockwise edge, touching it
    EXPECT_FALSE(meets(0, 1, 0.5));  // beside it, clear of it
    EXPECT_TRUE(meets(0, -1, 0.75)); // beside the clockwise edge, touching it
    EXPECT_FALSE(meets(-1, 0, 0.5)); // behind the centre
}

// --- rectangles and circles ----------------------------------------------------------------------------

TEST(GameUtilRect, PointInRectTakesTheUpperLeftCornerFirst) {
    EXPECT_TRUE(GameUtil::IsPointInRect(F(0), F(0), F(-1), F(1), F(1), F(-1)));
    EXPECT_TRUE(GameUtil::IsPointInRect(F(1), F(-1), F(-1), F(1), F(1), F(-1))); // bounds included
    EXPECT_FALSE(GameUtil::IsPointInRect(F(0), F(0), F(1), F(-1), F(-1), F(1)));
    EXPECT_FALSE(GameUtil::IsPointInRect(F(0), F(1.5), F(-1), F(1), F(1), F(-1)));
    EXPECT_FALSE(GameUtil::IsPointInRect(F(0), F(-1.5), F(-1), F(1), F(1), F(-1)));
}

TEST(GameUtilRect, TriangleAgainstSquare) {
    const Fix64Vector2 center = V2(0, 0);
    const Fix64 r = F(1);
    // A square corner inside a big triangle.
    EXPECT_TRUE(GameUtil::IsTriangleIntersectRect(V2(0, 0), V2(5, 0), V2(0, 5), center, r));
    // A triangle wholly inside the square.
    EXPECT_TRUE(GameUtil::IsTriangleIntersectRect(V2(-0.5, -0.5), V2(0.5, -0.5), V2(0, 0.5), center, r));
    // A thin triangle through the square: only edges cross.
    EXPECT_TRUE(GameUtil::IsTriangleIntersectRect(V2(-3, 0), V2(3, 0.1), V2(3, -0.1), center, r));
    // Apart.
    EXPECT_FALSE(GameUtil::IsTriangleIntersectRect(V2(2, 2), V2(3, 2), V2(2, 3), center, r));
}

TEST(GameUtilRect, AxisAlignedBoxAgainstCircle) {
    // Box centred at (0, 0), 4 wide and 2 high.
    const auto meets = [](double x, double y, double r) {
        return GameUtil::IsAABBCircleIntersect(V2(0, 0), V2(4, 2), V2(x, y), F(r));
    };
    EXPECT_TRUE(meets(0, 0, 0.1));
    EXPECT_TRUE(meets(3, 0, 1)); // touching the right side
    EXPECT_FALSE(meets(3.1, 0, 1));
    EXPECT_TRUE(meets(5, 5, 5)); // corner (2, 1) at distance 5
    EXPECT_FALSE(meets(5, 5, 4.9));
}

TEST(GameUtilRect, OrientedBoxAgainstCircle) {
    // Box centred at (0, 0), 4 by 2, axes along x and y.
    const auto meets = [](double x, double y, double r) {
        return GameUtil::IsOBBCircleIntersect(V2(0, 0), V2(4, 2), V2(1, 0), V2(0, 1), V2(x, y), F(r));
    };
    EXPECT_TRUE(meets(0.5, 0, 1));   // covers the box's centre
    EXPECT_TRUE(meets(2.5, 0, 0.5)); // touching the right edge
    EXPECT_FALSE(meets(3, 0, 0.5));
    EXPECT_FALSE(meets(1.5, 0, 0.2)); // wholly inside, away from the centre and the edges
}

TEST(GameUtilRect, TriangleAgainstCircle) {
    const auto meets = [](double x, double y, double r) {
        return GameUtil::IsTriangleCircleIntersect(V2(0, 0), V2(4, 0), V2(0, 4), V2(x, y), F(r));
    };
    EXPECT_TRUE(meets(1, 1, 0.1)); // centre inside
    EXPECT_TRUE(meets(2, -1, 1));  // touching edge a-b
    EXPECT_TRUE(meets(-1, 2, 1));  // touching edge c-a
    EXPECT_FALSE(meets(4, 4, 1));  // beyond the hypotenuse
}

// --- Bezier curves ---------------------------------------------------------------------------------------

TEST(GameUtilBezier, QuadraticPoints) {
    const Fix64Vector3 p0 = V3(0, 0, 0), p1 = V3(2, 4, 0), p2 = V3(4, 0, 2);
    EXPECT_EQ(GameUtil::CalculateQuadraticBezierPoint(F(0), p0, p1, p2), p0);
    EXPECT_EQ(GameUtil::CalculateQuadraticBezierPoint(F(1), p0, p1, p2), p2);
    EXPECT_EQ(GameUtil::CalculateQuadraticBezierPoint(F(0.5), p0, p1, p2), V3(2, 2, 0.5));
}

TEST(GameUtilBezier, CubicPoints) {
    const Fix64Vector3 p0 = V3(0, 0, 0), p1 = V3(0, 4, 0), p2 = V3(4, 4, 0), p3 = V3(4, 0, 8);
    EXPECT_EQ(GameUtil::CalculateCubicBezierPoint(F(0), p0, p1, p2, p3), p0);
    EXPECT_EQ(GameUtil::CalculateCubicBezierPoint(F(1), p0, p1, p2, p3), p3);
    EXPECT_EQ(GameUtil::CalculateCubicBezierPoint(F(0.5), p0, p1, p2, p3), V3(2, 3, 1));
}

TEST(GameUtilBezier, ListsLeaveOutTheStartAndEndOnTheEnd) {
    const Fix64Vector3 a = V3(0, 0, 0), b = V3(1, 2, 3), c = V3(4, 0, 0), d = V3(8, 8, 8);
    const auto one = GameUtil::GetQuadraticBeizerList(a, b, c, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], c);
    EXPECT_TRUE(GameUtil::GetQuadraticBeizerList(a, b, c, 0).empty());

    const auto quadratic = GameUtil::GetQuadraticBeizerList(a, b, c, 4);
    ASSERT_EQ(quadratic.size(), 4u);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(quadratic[static_cast<std::size_t>(i - 1)],
                  GameUtil::CalculateQuadraticBezierPoint(Fix64(i) / Fix64(4), a, b, c));
    }
    const auto cubic = GameUtil::GetCubicBeizerList(a, b, c, d, 3);
    ASSERT_EQ(cubic.size(), 3u);
    EXPECT_EQ(cubic[0], GameUtil::CalculateCubicBezierPoint(Fix64(1) / Fix64(3), a, b, c, d));
    EXPECT_EQ(cubic[2], d);
}

TEST(GameUtilBezier, NegativeSegmentCountLogsAndGivesNothing) {
    LogCapture capture;
    EXPECT_TRUE(GameUtil::GetQuadraticBeizerList(V3(0, 0, 0), V3(1, 1, 1), V3(2, 2, 2), -1).empty());
    EXPECT_TRUE(GameUtil::GetCubicBeizerList(V3(0, 0, 0), V3(1, 1, 1), V3(2, 2, 2), V3(3, 3, 3), -2).empty());
    EXPECT_EQ(capture.Count(Level::错误, "segmentNum"), 2);
}

// --- random choices --------------------------------------------------------------------------------------

TEST(GameUtilRandom, PointInTriangleFoldsBackPastTheDiagonal) {
    const Fix64Vector2 v1 = V2(0, 0), v2 = V2(4, 0), v3 = V2(0, 8);
    EXPECT_EQ(GameUtil::RandomPointInTriangulate(v1, v2, v3, F(0.75), F(0.75)),
              GameUtil::RandomPointInTriangulate(v1, v2, v3, F(0.25), F(0.25)));
    EXPECT_EQ(GameUtil::RandomPointInTriangulate(v1, v2, v3, F(0.25), F(0.25)), V2(1, 2));
    EXPECT_EQ(GameUtil::RandomPointInTriangulate(v1, v2, v3, F(0.5), F(0.5)), V2(2, 4)); // sum 1: kept
}

TEST(GameUtilRandom, RandomProbabilityTakesTheFirstRunningSumAbove) {
    const std::vector<Fix64> pros = {3, 3, 3};
    const struct {
        double random;
        int index;
    } cases[] = {{0, 0}, {2.9, 0}, {3, 1}, {5, 1}, {8.9, 2}, {9, 2}, {100, 2}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameUtil::RandomProbability(F(c.random), pros), c.index) << c.random;
    }
    EXPECT_EQ(GameUtil::RandomProbability(F(100), std::vector<Fix64>{1}), 0);
}

TEST(GameUtilRandom, RandomProbabilityOfAnEmptyListLogs) {
    LogCapture capture;
    EXPECT_EQ(GameUtil::RandomProbability(F(1), {}), -1);
    EXPECT_EQ(capture.Count(Level::错误, "RandomProbability"), 1);
}

TEST(GameUtilRandom, WeightsRandomFindsTheWeightInterval) {
    const std::vector<Fix64> weights = {3, 3, 3};
    const struct {
        double random;
        int index;
    } cases[] = {{0, 0}, {2.9, 0}, {3, 1}, {5.9, 1}, {6, 2}, {9, 2}, {-1, 2}, {100, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameUtil::WeightsRandom(weights, F(c.random)), c.index) << c.random;
    }
    EXPECT_EQ(GameUtil::WeightsRandom({}, F(1)), 0);
}

} // namespace
