// The search's answers pinned request by request: robots on every peer must walk the same way, so
// any change to the search (costs, tie-breaks, the pop limit, the thinning) has to leave every point
// of every answer as it was. Each request's answer is folded into one checksum (its point count and
// every point's raw coordinates); the tables below were recorded from the search before it was made
// faster.
//
// Set CSCLIENT_PRINT_PATH_PINS=1 to print the tables from the current search instead of checking.

#include "AsciiMap.h"
#include "combat/pathfinding/AstarPath.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

using FindPath::AstarPath;
using FindPath::Path;
using FindPath::PathData;
using FindPath::PathGrid;
using FindPath::PathMap;

namespace {

#include "PathIdentityPins.inc"

// The map the game ships: the tests run in the repository's root; a source path relative to the build
// folder serves when they are started from there.
PathMap ShippedBattleMap() {
    const std::filesystem::path file = std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" /
                                       "CSResources" / "GVG" / "GVGMap01_FindPathMap.bytes";
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PathMap map;
    map.DeSerializeThis(std::as_bytes(std::span(chars.data(), chars.size())));
    return map;
}

// Base B's centre on the battle map walled in by a ring of cells: the search runs to its pop limit.
PathMap EnclosedBattleMap() {
    PathMap map = ShippedBattleMap();
    map.CreateImpede(Fix64Vector2(Fix64(53), Fix64(57)), Fix64Vector2(Fix64(58), Fix64(52)));
    map.PunctureImpede(Fix64Vector2(Fix64(54), Fix64(56)), Fix64Vector2(Fix64(57), Fix64(53)));
    return map;
}

// The tutorial room: its outer walls and its three blocks, one cell per unit.
PathMap TutorialRoom() {
    return ParseAscii(
               {
                   "########################################", "#......................................#",
                   "#......................................#", "#......................................#",
                   "#............###.......................#", "#............###.......................#",
                   "#............###.......................#", "#......................................#",
                   "#......................................#", "#..................##..................#",
                   "#..................##..................#", "#..................##..................#",
                   "#..................##..................#", "#..................##..................#",
                   "#..................##..................#", "#......................................#",
                   "#......................................#", "#.....................###..............#",
                   "#.....................###..............#", "#.....................###..............#",
                   "#......................................#", "#......................................#",
                   "#......................................#", "########################################",
               },
               -20, -12)
        .map;
}

// A scattered maze: many equal costs and dead ends.
PathMap RandomMaze() {
    std::mt19937 random(2031);
    PathGrid grid(64, 48);
    for (int w = 0; w < 64; ++w) {
        for (int h = 0; h < 48; ++h) {
            grid.Set(w, h, random() % 100 < 30 ? 0 : 1);
        }
    }
    return PathMap(Fix64(0), Fix64Vector2(Fix64(-32), Fix64(-24)), Fix64Vector2(Fix64(32), Fix64(24)), grid);
}

// A point anywhere over the map and one cell beyond its edges, at any fraction of a cell.
Fix64Vector2 RandomPoint(std::mt19937& random, const PathMap& map) {
    const auto coordinate = [&](int low, int cells) {
        const int whole = low - 1 + static_cast<int>(random() % static_cast<std::uint32_t>(cells + 2));
        return Fix64(whole) + Fix64::FromRaw(static_cast<std::int64_t>(random()));
    };
    const Fix64 x = coordinate(map.minX(), map.wide());
    const Fix64 y = coordinate(map.minY(), map.high());
    return {x, y};
}

// A point of a walkable cell, at any fraction of it.
Fix64Vector2 RandomWalkablePoint(std::mt19937& random, const PathMap& map) {
    while (true) {
        const Fix64Vector2 v = RandomPoint(random, map);
        const FindPath::PathCell cell = map.FromFix64Vector2(v);
        if (map.Walk(cell.w, cell.h)) {
            return v;
        }
    }
}

std::uint64_t Fold(std::uint64_t hash, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xffu;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::uint64_t Checksum(const std::optional<PathData>& data) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const int count = data ? data->Count() : 0;
    hash = Fold(hash, static_cast<std::uint64_t>(count));
    if (data) {
        for (const Fix64Vector2& v : *data) {
            hash = Fold(hash, static_cast<std::uint64_t>(v.x.RawValue()));
            hash = Fold(hash, static_cast<std::uint64_t>(v.y.RawValue()));
        }
    }
    return hash;
}

struct Request {
    Fix64Vector2 from;
    Fix64Vector2 to;
};

std::string Describe(const Request& r, const std::optional<PathData>& data) {
    std::string text = "from (" + std::to_string(r.from.x.AsDouble()) + ", " +
                       std::to_string(r.from.y.AsDouble()) + ") to (" + std::to_string(r.to.x.AsDouble()) +
                       ", " + std::to_string(r.to.y.AsDouble()) + "):";
    if (data) {
        for (const Fix64Vector2& v : *data) {
            text += " (" + std::to_string(v.x.AsDouble()) + ", " + std::to_string(v.y.AsDouble()) + ")";
        }
    } else {
        text += " no path";
    }
    return text;
}

void CheckOrPrint(const char* name, const PathMap& map, const std::vector<Request>& requests,
                  std::span<const std::uint64_t> pins) {
    LogCapture capture; // the unreachable requests log their failure
    std::vector<std::uint64_t> sums;
    int noPath = 0;
    int twoOrThree = 0;
    int longer = 0;
    for (const Request& r : requests) {
        const std::optional<PathData> data = AstarPath::CalculatePath(Path(map, r.from, r.to));
        sums.push_back(Checksum(data));
        (data ? data->Count() <= 3 ? twoOrThree : longer : noPath) += 1;
    }
    if (std::getenv("CSCLIENT_PRINT_PATH_PINS") != nullptr) {
        std::printf("// %zu requests: %d without a path, %d of two or three points, %d longer\n",
                    requests.size(), noPath, twoOrThree, longer);
        std::printf("constexpr std::uint64_t k%sPins[] = {\n", name);
        for (std::size_t i = 0; i < sums.size(); ++i) {
            std::printf("%s0x%016llxull,%s", i % 4 == 0 ? "    " : " ",
                        static_cast<unsigned long long>(sums[i]),
                        i % 4 == 3 || i + 1 == sums.size() ? "\n" : "");
        }
        std::printf("};\n");
        return;
    }
    ASSERT_EQ(requests.size(), pins.size());
    int differing = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (sums[i] != pins[i] && ++differing <= 5) {
            ADD_FAILURE() << name << " request " << i << " "
                          << Describe(requests[i],
                                      AstarPath::CalculatePath(Path(map, requests[i].from, requests[i].to)));
        }
    }
    EXPECT_EQ(differing, 0) << name;
}

std::vector<Request> RandomRequests(const PathMap& map, std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::vector<Request> requests;
    for (int i = 0; i < count; ++i) {
        const Fix64Vector2 from = RandomPoint(random, map);
        requests.push_back({from, RandomPoint(random, map)});
    }
    return requests;
}

TEST(PathIdentity, BattleMapRequestsKeepTheirPinnedAnswers) {
    const PathMap map = ShippedBattleMap();
    std::vector<Request> requests = RandomRequests(map, 31, 480);
    // Base to base, both ways, between the birth points.
    for (const double ax : {-58.5, -55.5, -52.5}) {
        for (const double bx : {52.5, 55.5, 58.5}) {
            const Fix64Vector2 a(Fix64(ax), Fix64(-51.5));
            const Fix64Vector2 b(Fix64(bx), Fix64(58.5));
            requests.push_back({a, b});
            requests.push_back({b, a});
        }
    }
    CheckOrPrint("BattleMap", map, requests, kBattleMapPins);
}

TEST(PathIdentity, TutorialRoomRequestsKeepTheirPinnedAnswers) {
    const PathMap map = TutorialRoom();
    std::vector<Request> requests = RandomRequests(map, 126, 300);
    // Across the room through its centre, so that most of these meet the middle wall or a block.
    for (int x = -18; x <= 18; x += 3) {
        for (int y = -10; y <= 10; y += 3) {
            const Fix64Vector2 v(Fix64(x) + Fix64::Half, Fix64(y) + Fix64::Half);
            requests.push_back({v, -v});
        }
    }
    CheckOrPrint("TutorialRoom", map, requests, kTutorialRoomPins);
}

TEST(PathIdentity, MazeRequestsKeepTheirPinnedAnswers) {
    const PathMap map = RandomMaze();
    CheckOrPrint("Maze", map, RandomRequests(map, 77, 300), kMazePins);
}

// The walled-in end is walkable but unreachable, and the reachable part of the map is large enough
// that the search stops at its pop limit rather than running out of cells.
TEST(PathIdentity, PopLimitRequestsKeepTheirPinnedAnswers) {
    const PathMap map = EnclosedBattleMap();
    std::mt19937 random(19999);
    std::vector<Request> requests;
    for (int i = 0; i < 6; ++i) {
        const Fix64Vector2 from = RandomWalkablePoint(random, map);
        // Drawn in separate statements: the order of the draws is part of the pinned requests.
        const auto yFraction = static_cast<std::int64_t>(random());
        const auto xFraction = static_cast<std::int64_t>(random());
        const Fix64Vector2 to(Fix64(55) + Fix64::FromRaw(xFraction), Fix64(54) + Fix64::FromRaw(yFraction));
        requests.push_back({from, to});
    }
    CheckOrPrint("PopLimit", map, requests, kPopLimitPins);
}

} // namespace
