// The grid search on the shipped 128 x 128 battle map, one request per benchmark:
// - straight: an open row across the whole map (the shortcut test's straight line);
// - one_turn: a request answered by the shortcut test's single corner;
// - full: base to base, a full search with tracing;
// - worst: the end walled in, so the search runs into its pop limit (19,999 pops).
// Every search is timed on its own: p50_ns, p99_ns and mean_ns are per search. allocs_per_search counts
// the allocations of the process during the timed searches, after a warm-up (steady state).
// Goals: base to base p50 at most 20 us, and no allocation in any of them.

#include "AllocationCount.h"
#include "combat/pathfinding/AstarPath.h"
#include "foundation/Util.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

using FindPath::AstarPath;
using FindPath::Path;
using FindPath::PathMap;

// The map the game ships, read from the repository this file belongs to.
const PathMap& BattleMap() {
    static const PathMap map = [] {
        const auto root = std::filesystem::path(CSCLIENT_SOURCE_DIR);
        const auto file = root / "resources" / "CSResources" / "GVG" / "GVGMap01_FindPathMap.bytes";
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot read " + file.string());
        }
        const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PathMap m;
        m.DeSerializeThis(std::span(reinterpret_cast<const std::byte*>(chars.data()), chars.size()));
        return m;
    }();
    return map;
}

// Base B's centre walled in by a ring of cells.
const PathMap& EnclosedMap() {
    static const PathMap map = [] {
        PathMap m = BattleMap();
        m.CreateImpede(Fix64Vector2(Fix64(53), Fix64(57)), Fix64Vector2(Fix64(58), Fix64(52)));
        m.PunctureImpede(Fix64Vector2(Fix64(54), Fix64(56)), Fix64Vector2(Fix64(57), Fix64(53)));
        return m;
    }();
    return map;
}

void IgnoreConsole(Util::ConsoleEntry, std::string_view) {}

void Search(benchmark::State& state, const PathMap& map, Fix64Vector2 from, Fix64Vector2 to) {
    Util::SetConsoleWriter(&IgnoreConsole);
    FindPath::PathNode::InitPool();
    const Path request(map, from, to);
    for (int i = 0; i < 20; ++i) {
        benchmark::DoNotOptimize(AstarPath::CalculatePath(request));
    }
    std::vector<std::int64_t> times;
    times.reserve(1 << 20);
    int points = 0;
    const std::int64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto data = AstarPath::CalculatePath(request);
        const auto stop = std::chrono::steady_clock::now();
        points = data ? data->Count() : 0;
        benchmark::DoNotOptimize(points);
        if (times.size() < times.capacity()) {
            times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
        }
    }
    const std::int64_t allocations = AllocationCount() - allocationsBefore;
    Util::SetConsoleWriter(nullptr);

    std::sort(times.begin(), times.end());
    const double mean = static_cast<double>(std::accumulate(times.begin(), times.end(), std::int64_t{0})) /
                        static_cast<double>(std::max<std::size_t>(times.size(), 1));
    const auto percentile = [&](std::size_t p) {
        return times.empty() ? 0.0
                             : static_cast<double>(times[std::min(times.size() - 1, times.size() * p / 100)]);
    };
    state.counters["p50_ns"] = percentile(50);
    state.counters["p99_ns"] = percentile(99);
    state.counters["mean_ns"] = mean;
    state.counters["allocs_per_search"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["points"] = points;
}

Fix64Vector2 At(double x, double y) {
    return {Fix64(x), Fix64(y)};
}

void BM_PathStraight(benchmark::State& state) {
    Search(state, BattleMap(), At(-62.5, -62.5), At(62.5, -62.5));
}
void BM_PathOneTurn(benchmark::State& state) {
    Search(state, BattleMap(), At(-50.5, -30.5), At(-20.5, -50.5));
}
void BM_PathFull(benchmark::State& state) {
    Search(state, BattleMap(), At(-55.5, -54.5), At(55.5, 54.5));
}
void BM_PathWorst(benchmark::State& state) {
    Search(state, EnclosedMap(), At(-55.5, -54.5), At(55.5, 54.5));
}

BENCHMARK(BM_PathStraight);
BENCHMARK(BM_PathOneTurn);
BENCHMARK(BM_PathFull);
BENCHMARK(BM_PathWorst);

} // namespace
