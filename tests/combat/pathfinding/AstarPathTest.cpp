#include "combat/pathfinding/AstarPath.h"

#include "AsciiMap.h"
#include "combat/Fix64Printers.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using FindPath::AstarPath;
using FindPath::Path;
using FindPath::PathCell;
using FindPath::PathData;
using FindPath::PathGrid;
using FindPath::PathMap;
using FindPath::PathNode;

namespace {

PathNode Node(int w, int h) {
    PathNode node;
    node.wide = w;
    node.high = h;
    return node;
}

std::vector<Fix64Vector2> Points(const std::optional<PathData>& data) {
    return data ? data->ToList() : std::vector<Fix64Vector2>{};
}

Fix64Vector2 P(double x, double y) {
    return {Fix64(x), Fix64(y)};
}

// --- neighbours ------------------------------------------------------------------------------------------

struct ConnectCase {
    const char* name;
    std::vector<std::string> rows;            // the node is the centre cell (1, 1)
    std::vector<std::array<int, 3>> connects; // w, h, G in order
};

class GetConnectsOrder : public testing::TestWithParam<ConnectCase> {};

TEST_P(GetConnectsOrder, StraightThenDiagonalWithoutCuttingCorners) {
    const AsciiMap ascii = ParseAscii(GetParam().rows);
    PathNode node = Node(1, 1);
    std::array<PathNode*, 8> connects{};
    const int k = node.GetConnects(ascii.map, connects);
    std::vector<std::array<int, 3>> got;
    for (int i = 0; i < k; ++i) {
        EXPECT_EQ(connects[static_cast<std::size_t>(i)]->parent, &node);
        got.push_back({connects[static_cast<std::size_t>(i)]->wide,
                       connects[static_cast<std::size_t>(i)]->high,
                       connects[static_cast<std::size_t>(i)]->G});
    }
    EXPECT_EQ(got, GetParam().connects);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetConnectsOrder,
    testing::Values(
        ConnectCase{"AllOpen",
                    {"...", "...", "..."},
                    {{0, 1, 4}, {1, 0, 4}, {2, 1, 4}, {1, 2, 4}, {0, 0, 9}, {2, 0, 9}, {0, 2, 9}, {2, 2, 9}}},
        ConnectCase{"BlockedDiagonalCell",
                    {"#..", "...", "..."},
                    {{0, 1, 4}, {1, 0, 4}, {2, 1, 4}, {1, 2, 4}, {2, 0, 9}, {0, 2, 9}, {2, 2, 9}}},
        ConnectCase{"BlockedWestDropsBothWestDiagonals",
                    {"...", "#..", "..."},
                    {{1, 0, 4}, {2, 1, 4}, {1, 2, 4}, {2, 0, 9}, {2, 2, 9}}},
        ConnectCase{"BlockedSouthDropsBothSouthDiagonals",
                    {"...", "...", ".#."},
                    {{0, 1, 4}, {1, 0, 4}, {2, 1, 4}, {0, 0, 9}, {2, 0, 9}}},
        ConnectCase{"Enclosed", {".#.", "#.#", ".#."}, {}}),
    [](const testing::TestParamInfo<ConnectCase>& param) { return std::string(param.param.name); });

TEST(GetConnects, GridEdgesAreBlocked) {
    const AsciiMap ascii = ParseAscii({"..", ".."});
    PathNode corner = Node(0, 0);
    std::array<PathNode*, 8> connects{};
    ASSERT_EQ(corner.GetConnects(ascii.map, connects), 3);
    EXPECT_EQ(connects[0]->wide, 1); // east
    EXPECT_EQ(connects[1]->high, 1); // south
    EXPECT_EQ(connects[2]->G, 9);    // south-east
}

// --- nearest walkable cell -------------------------------------------------------------------------------

TEST(GetNearest, WalkableNodeIsItsOwnAnswer) {
    const AsciiMap ascii = ParseAscii({"...", "..."});
    const auto got = AstarPath::GetNearest(ascii.map, Node(2, 1), Node(0, 0), Fix64(10));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->wide, 2);
    EXPECT_EQ(got->high, 1);
}

struct NearestCase {
    const char* name;
    std::vector<std::string> rows;
    PathCell node;
    PathCell target;
    int maxDist;
    std::optional<PathCell> found;
};

class GetNearestChoice : public testing::TestWithParam<NearestCase> {};

TEST_P(GetNearestChoice, SmallestSquareThenSmallestSumThenLaterCell) {
    const NearestCase& c = GetParam();
    const AsciiMap ascii = ParseAscii(c.rows);
    const auto got = AstarPath::GetNearest(ascii.map, Node(c.node.w, c.node.h), Node(c.target.w, c.target.h),
                                           Fix64(c.maxDist));
    ASSERT_EQ(got.has_value(), c.found.has_value());
    if (got) {
        EXPECT_EQ((PathCell{got->wide, got->high}), *c.found);
        EXPECT_EQ(got->G, 0);
        EXPECT_EQ(got->parent, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetNearestChoice,
    testing::Values(
        // The sum of squared distances to the node and to the target decides within a square.
        NearestCase{"SmallerSumWins",
                    {"#####", "#####", ".###.", "#####", "#####"},
                    {2, 2},
                    {4, 2},
                    100,
                    PathCell{4, 2}},
        NearestCase{"TieGoesToTheLaterColumn",
                    {"#####", "#####", ".###.", "#####", "#####"},
                    {2, 2},
                    {2, 2},
                    100,
                    PathCell{4, 2}},
        NearestCase{"TieGoesToTheLaterRow",
                    {"##.##", "#####", "#####", "#####", "##.##"},
                    {2, 2},
                    {2, 2},
                    100,
                    PathCell{2, 4}},
        // A farther cell with a smaller sum is not considered once a nearer square has a candidate.
        NearestCase{"NearerSquareFirst",
                    {"#######", "#######", "##.###.", "#######", "#######"},
                    {3, 2},
                    {6, 2},
                    100,
                    PathCell{2, 2}},
        NearestCase{"BoundIsInclusive", {"###", "#.#", "###"}, {0, 0}, {0, 0}, 4, PathCell{1, 1}},
        NearestCase{"BoundRefusesEverything", {"###", "#.#", "###"}, {0, 0}, {0, 0}, 3, std::nullopt},
        NearestCase{"NodeOutsideTheGrid", {"...", "..."}, {-40, 1}, {-40, 1}, 100000, PathCell{0, 1}},
        NearestCase{"FullyBlocked", {"###", "###"}, {1, 1}, {0, 0}, 9999999, std::nullopt}),
    [](const testing::TestParamInfo<NearestCase>& param) { return std::string(param.param.name); });

// The search stops once its square covers the grid: on a blocked map it ends at once.
TEST(GetNearest, FullyBlockedLargeMapEndsWithNothing) {
    const PathMap map(Fix64(0), Fix64Vector2(), Fix64Vector2(Fix64(512), Fix64(512)), PathGrid(512, 512));
    EXPECT_FALSE(AstarPath::GetNearest(map, Node(3, 500), Node(0, 0), Fix64(9999999)));
    EXPECT_FALSE(AstarPath::GetNearest(map, Node(-2000000000, 2000000000), Node(0, 0), Fix64(9999999)));
}

// The squares scanned in full, cell by cell, as the search is defined, compared on random maps.
std::optional<PathCell> LiteralNearest(const PathMap& map, PathCell node, PathCell n, Fix64 maxDist) {
    if (map.Walk(node.w, node.h)) {
        return node;
    }
    std::optional<PathCell> candidate;
    // Nodes lie at most 4 cells outside the grid, so this square covers it.
    const int cover = std::max(map.wide(), map.high()) + 5;
    for (int i = 1; i <= cover && !candidate; ++i) {
        for (int w = node.w - i; w <= node.w + i; ++w) {
            for (int h = node.h - i; h <= node.h + i; ++h) {
                if (map.Walk(w, h)) {
                    const int d = (n.h - h) * (n.h - h) + (n.w - w) * (n.w - w) +
                                  (node.w - w) * (node.w - w) + (node.h - h) * (node.h - h);
                    if (Fix64(d) <= maxDist) {
                        maxDist = Fix64(d);
                        candidate = PathCell{w, h};
                    }
                }
            }
        }
    }
    return candidate;
}

TEST(GetNearest, MatchesTheFullSquareScanOnRandomMaps) {
    std::mt19937 random(2024);
    for (int round = 0; round < 400; ++round) {
        const int wide = 1 + static_cast<int>(random() % 14);
        const int high = 1 + static_cast<int>(random() % 11);
        const unsigned density = random() % 100;
        PathGrid grid(wide, high);
        for (int w = 0; w < wide; ++w) {
            for (int h = 0; h < high; ++h) {
                grid.Set(w, h, random() % 100 >= density + 5 ? 1 : 0);
            }
        }
        const PathMap map(Fix64(0), Fix64Vector2(), Fix64Vector2(Fix64(wide), Fix64(high)), grid);
        const auto pick = [&](int size) {
            return static_cast<int>(random() % static_cast<unsigned>(size + 8)) - 4;
        };
        const PathCell node{pick(wide), pick(high)};
        const PathCell target{pick(wide), pick(high)};
        const Fix64 maxDist(static_cast<int>(random() % 3 == 0 ? random() % 40 : 9999999));
        const auto expected = LiteralNearest(map, node, target, maxDist);
        const auto got = AstarPath::GetNearest(map, Node(node.w, node.h), Node(target.w, target.h), maxDist);
        ASSERT_EQ(got.has_value(), expected.has_value()) << "round " << round;
        if (got) {
            ASSERT_EQ((PathCell{got->wide, got->high}), *expected) << "round " << round;
        }
    }
}

// --- shortcut test ---------------------------------------------------------------------------------------

struct ThroughCase {
    const char* name;
    std::vector<std::string> rows;
    PathCell from;
    PathCell to;
    bool through;
    std::optional<PathCell> waypoint;
};

class CanThroughCases : public testing::TestWithParam<ThroughCase> {};

TEST_P(CanThroughCases, StraightLineOrOneCornerOfTheBlockedBlock) {
    const ThroughCase& c = GetParam();
    const AsciiMap ascii = ParseAscii(c.rows);
    for (bool reversed : {false, true}) {
        const PathCell a = reversed ? c.to : c.from;
        const PathCell b = reversed ? c.from : c.to;
        std::optional<PathNode> n;
        EXPECT_EQ(AstarPath::CanThrough(ascii.map, Node(a.w, a.h), Node(b.w, b.h), n), c.through) << reversed;
        ASSERT_EQ(n.has_value(), c.waypoint.has_value()) << reversed;
        if (n) {
            EXPECT_EQ((PathCell{n->wide, n->high}), *c.waypoint) << reversed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanThroughCases,
    testing::Values(ThroughCase{"OpenBox", {".....", ".....", "....."}, {0, 0}, {4, 2}, true, std::nullopt},
                    ThroughCase{"SameCell", {"."}, {0, 0}, {0, 0}, true, std::nullopt},
                    ThroughCase{"BlockedRow", {"..#.."}, {0, 0}, {4, 0}, false, std::nullopt},
                    ThroughCase{"BlockedColumn", {".", "#", "."}, {0, 0}, {0, 2}, false, std::nullopt},
                    ThroughCase{"LinePassesBeside",
                                {".....", "...#.", ".....", ".....", "....."},
                                {0, 0},
                                {4, 4},
                                true,
                                std::nullopt},
                    ThroughCase{"LineCrossesTheBlock",
                                {".....", ".....", "..#..", ".....", "....."},
                                {0, 0},
                                {4, 4},
                                true,
                                PathCell{1, 3}},
                    ThroughCase{"OtherDiagonalCrossesTheBlock",
                                {".....", ".....", "..#..", ".....", "....."},
                                {0, 4},
                                {4, 0},
                                true,
                                PathCell{1, 1}},
                    ThroughCase{
                        "NoCornerInsideTheBox", {"...", "...", "#.."}, {0, 0}, {2, 2}, false, std::nullopt}),
    [](const testing::TestParamInfo<ThroughCase>& param) { return std::string(param.param.name); });

// --- whole searches ------------------------------------------------------------------------------------

struct SearchCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<PathCell> corners; // the cells whose corners lie between the exact start and end
};

class CalculatePathCases : public testing::TestWithParam<SearchCase> {};

TEST_P(CalculatePathCases, GivesTheseWaypoints) {
    const SearchCase& c = GetParam();
    const AsciiMap ascii = ParseAscii(c.rows, -3, 2);
    std::vector<Fix64Vector2> expected{ascii.start};
    for (const PathCell& cell : c.corners) {
        expected.push_back(ascii.map.ToFix64Vector2(cell.w, cell.h));
    }
    expected.push_back(ascii.end);
    const auto data = AstarPath::CalculatePath(Path(ascii.map, ascii.start, ascii.end));
    EXPECT_EQ(Points(data), expected);
    if (data) {
        EXPECT_EQ(data->Count(), static_cast<int>(expected.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatePathCases,
    testing::Values(
        SearchCase{"StraightAcrossOpenGround", {"S.....", "......", ".....E"}, {}},
        SearchCase{"OneCornerAroundABlock", {"S....", ".....", "..#..", ".....", "....E"}, {{1, 3}}},
        SearchCase{"UnderAWall", {"S#E", "..."}, {{0, 0}, {0, 1}, {1, 1}, {2, 1}}},
        // The shortcut test's corner waypoint: the door of the room.
        SearchCase{"IntoARoomThroughItsDoor",
                   {"........", ".######.", ".#....#.", ".#.E..#.", ".#....#.", ".##.###.", "S......."},
                   {{3, 6}}},
        // A column past the grid counts as blocked, so the shortcut test fails and the search
        // runs; its chain is thinned and shortened to three corners.
        SearchCase{"AroundTheEndOfAWall",
                   {"S...#...", "....#...", "....#...", "........", "...#####", ".......E"},
                   {{0, 0}, {2, 5}, {3, 5}}},
        SearchCase{"Corridors",
                   {"S..#....", "##.#.##.", "...#..#.", ".###.##.", "......#E"},
                   {{0, 0},
                    {2, 0},
                    {2, 1},
                    {2, 2},
                    {1, 2},
                    {0, 2},
                    {0, 3},
                    {0, 4},
                    {1, 4},
                    {4, 4},
                    {4, 3},
                    {4, 0},
                    {5, 0},
                    {7, 0},
                    {7, 1}}}),
    [](const testing::TestParamInfo<SearchCase>& param) { return std::string(param.param.name); });

TEST(CalculatePath, EnclosedEndFailsWithALogLine) {
    LogCapture capture;
    const AsciiMap ascii = ParseAscii({"S.....", ".###..", ".#E#..", ".###..", "......"});
    EXPECT_FALSE(AstarPath::CalculatePath(Path(ascii.map, ascii.start, ascii.end)));
    EXPECT_EQ(capture.Count(Util::LogLevel::日志, "失败"), 1);
    EXPECT_TRUE(AstarPath::GetOpenListMap(ascii.map).IsClear());
}

TEST(CalculatePath, SameCellGivesTheExactPoints) {
    const AsciiMap ascii = ParseAscii({"...", ".S.", "..."});
    const Fix64Vector2 from = ascii.start - Fix64Vector2(Fix64::Half, Fix64(0.25));
    const Fix64Vector2 to = ascii.start + Fix64Vector2(Fix64(0.25), Fix64(0.25));
    EXPECT_EQ(Points(AstarPath::CalculatePath(Path(ascii.map, from, to))),
              (std::vector<Fix64Vector2>{from, to}));
}

TEST(CalculatePath, BlockedStartAndEndMoveToNearbyCorners) {
    // x 0..4, y 0..4. The start lies on the wall cell (0, 1), the end on the wall cell (1, 3).
    const AsciiMap ascii = ParseAscii({"....", "#...", "##..", "###."});
    const Fix64Vector2 start = CellCentre(ascii.map, {0, 1});
    const Fix64Vector2 end = CellCentre(ascii.map, {1, 3});
    // The start's first square offers (0, 0), (1, 0) and (1, 1); (1, 1) has the smallest sum. The
    // end's offers (2, 2) only. The shortcut test fails, the search pops (2, 1) and then the end:
    // a chain of three, whose middle node is dropped.
    const std::vector<Fix64Vector2> expected = {P(1, 3), P(1, 3), P(2, 2)};
    EXPECT_EQ(Points(AstarPath::CalculatePath(Path(ascii.map, start, end))), expected);
}

TEST(CalculatePath, NoWalkableCellGivesNothing) {
    const AsciiMap ascii = ParseAscii({"S##", "##E"});
    PathMap blocked = ascii.map;
    blocked.CreateImpede(Fix64Vector2(Fix64(-100), Fix64(100)), Fix64Vector2(Fix64(100), Fix64(-100)));
    EXPECT_FALSE(AstarPath::CalculatePath(Path(blocked, ascii.start, ascii.end)));
    EXPECT_FALSE(AstarPath::CalculatePath(Path(PathMap(), ascii.start, ascii.end)));
}

// A wide cup faces the start and hides the end: the greedy search fills the cup and gives up after
// the pop limit, tracing from its last pop straight to the end.
TEST(CalculatePath, PopLimitTracesFromTheLastPop) {
    const int size = 260;
    PathGrid grid(size, size);
    for (int w = 0; w < size; ++w) {
        for (int h = 0; h < size; ++h) {
            const bool cupWall =
                (h == 200 && w >= 20 && w <= 240) || ((w == 20 || w == 240) && h >= 10 && h <= 200);
            grid.Set(w, h, cupWall ? 0 : 1);
        }
    }
    const PathMap map(Fix64(0), Fix64Vector2(), Fix64Vector2(Fix64(size), Fix64(size)), grid);
    const Fix64Vector2 start = map.ToFix64Vector2(130, 0) + Fix64Vector2(Fix64::Half, -Fix64::Half);
    const Fix64Vector2 end = map.ToFix64Vector2(130, 250) + Fix64Vector2(Fix64::Half, -Fix64::Half);
    const auto points = Points(AstarPath::CalculatePath(Path(map, start, end)));
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front(), start);
    EXPECT_EQ(points.back(), end);
    // The point before the end lies still inside the cup.
    const PathCell last = map.FromFix64Vector2(points[points.size() - 2]);
    EXPECT_GT(last.w, 20);
    EXPECT_LT(last.w, 241);
    EXPECT_LE(last.h, 201);
}

TEST(CalculatePath, ScratchGridsAreKeptPerMapSizeAndLeftClear) {
    const std::vector<std::string> rows = {"S.#...", "..#.#.", "....#E"};
    std::thread([&] {
        EXPECT_EQ(AstarPath::OpenListMapCount(), 0);
        const AsciiMap a = ParseAscii(rows);
        const AsciiMap b = ParseAscii(rows, 10, 10);
        const PathMap copy = a.map;
        for (int match = 0; match < 20; ++match) {
            const PathMap perMatch = copy;
            EXPECT_TRUE(AstarPath::CalculatePath(Path(perMatch, a.start, a.end)));
        }
        EXPECT_TRUE(AstarPath::CalculatePath(Path(b.map, b.start, b.end)));
        EXPECT_EQ(AstarPath::OpenListMapCount(), 1);
        EXPECT_TRUE(AstarPath::GetOpenListMap(a.map).IsClear());
        const AsciiMap wider = ParseAscii({"S.#....", "..#.#..", "....#.E"});
        EXPECT_TRUE(AstarPath::CalculatePath(Path(wider.map, wider.start, wider.end)));
        EXPECT_EQ(AstarPath::OpenListMapCount(), 2);
    }).join();
}

// The search keeps copies of the grids it searched last, found by their cells: a grid edited in place
// and more grids than it keeps, taken in turns, are searched as they are now, as a thread that never
// searched before sees them, and as one that made its working room for the grid before searching.
TEST(CalculatePath, EditedAndAlternatingGridsAreSearchedAsTheyAreNow) {
    LogCapture capture;
    std::vector<PathMap> maps;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(seed);
        PathGrid grid(40, 30);
        for (int w = 0; w < 40; ++w) {
            for (int h = 0; h < 30; ++h) {
                grid.Set(w, h, random() % 100 < 25 ? 0 : 1);
            }
        }
        maps.emplace_back(Fix64(0), Fix64Vector2(Fix64(-20), Fix64(-15)), Fix64Vector2(Fix64(20), Fix64(15)),
                          grid);
    }
    std::vector<std::pair<Fix64Vector2, Fix64Vector2>> requests;
    for (int i = 0; i < 12; ++i) {
        requests.emplace_back(P(-19.5 + i, -14.5 + 2 * i), P(19.5 - 2 * i, 14.5 - i));
    }
    const auto answers = [&](const PathMap& map) {
        std::vector<std::vector<Fix64Vector2>> out;
        for (const auto& [from, to] : requests) {
            out.push_back(Points(AstarPath::CalculatePath(Path(map, from, to))));
        }
        return out;
    };
    const auto answersOfANewThread = [&](const PathMap& map) {
        std::vector<std::vector<Fix64Vector2>> out;
        std::thread([&] { out = answers(map); }).join();
        return out;
    };
    const auto answersOfAPreparedThread = [&](const PathMap& map) {
        std::vector<std::vector<Fix64Vector2>> out;
        std::thread([&] {
            AstarPath::Prepare(map);
            out = answers(map);
        }).join();
        return out;
    };

    for (int round = 0; round < 2; ++round) {
        for (const PathMap& map : maps) {
            EXPECT_EQ(answers(map), answersOfANewThread(map)) << round;
            EXPECT_EQ(answers(map), answersOfAPreparedThread(map)) << round;
        }
    }
    const auto before = answers(maps[0]);
    // A wall across the middle with one gap at its top.
    maps[0].CreateImpede(P(-0.5, 11.5), P(0.5, -14.5));
    const auto after = answers(maps[0]);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, answersOfANewThread(maps[0]));
    EXPECT_EQ(after, answersOfAPreparedThread(maps[0]));
}

TEST(CalculatePath, ParallelSearchesAgreeWithSerialOnes) {
    LogCapture capture;
    std::mt19937 random(77);
    PathGrid grid(64, 48);
    for (int w = 0; w < 64; ++w) {
        for (int h = 0; h < 48; ++h) {
            grid.Set(w, h, random() % 100 < 28 ? 0 : 1);
        }
    }
    const PathMap map(Fix64(0), Fix64Vector2(Fix64(-32), Fix64(-24)), Fix64Vector2(Fix64(32), Fix64(24)),
                      grid);
    std::vector<std::pair<Fix64Vector2, Fix64Vector2>> requests;
    for (int i = 0; i < 60; ++i) {
        requests.emplace_back(
            P(static_cast<int>(random() % 64) - 32 + 0.25, static_cast<int>(random() % 48) - 24 + 0.5),
            P(static_cast<int>(random() % 64) - 32 + 0.75, static_cast<int>(random() % 48) - 24 + 0.5));
    }
    const auto runAll = [&] {
        std::vector<std::vector<Fix64Vector2>> out;
        for (const auto& [from, to] : requests) {
            out.push_back(Points(AstarPath::CalculatePath(Path(map, from, to))));
        }
        return out;
    };
    const auto serial = runAll();
    std::vector<std::vector<std::vector<Fix64Vector2>>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&] { result = runAll(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (const auto& result : results) {
        EXPECT_EQ(result, serial);
    }
}

} // namespace
