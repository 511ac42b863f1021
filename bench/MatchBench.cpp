// The whole offline team match: ten robots on the sample map for 300 s of logic time, as fast as one
// core allows. Goal: 1,000 times real time (the match in under 0.3 s) and no allocation per tick once
// the robots are playing. Reported per match: ticks per second, the real-time factor, the mean, 99th
// percentile and slowest tick, each both by the clock and by the thread's CPU time (on a shared machine
// a tick's wall time also holds the time the thread waited for a core), and the allocations (the program's,
// and the physics engine's from the system heap) per tick after the match's first second (when the robots
// have joined and started their routines): over every match, the first included, and over the matches after
// the first (whose recycled blocks are already there, as in a client that has played before). The allocations
// after the first second of each of the first three matches are reported on their own.

#include "AllocationCount.h"
#include "MatchContent.h"
#include "app/HeadlessMatch.h"
#include "combat/Combat.h"
#include "combat/physics/Box2DHooks.h"

#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

// The first tick after the match's first second.
const int SteadyFrom = (Fix64(1) / Combat::deltaTime).AsInt() + 1;

std::int64_t Allocations() {
    return AllocationCount() + Box2DHooks::HeapAllocations();
}

// The CPU time the calling thread has used, in nanoseconds.
double ThreadCpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The mean, the 99th percentile and the maximum of `nanos` (sorted here), in microseconds.
struct Spread {
    double mean = 0;
    double p99 = 0;
    double max = 0;
};
Spread SpreadOf(std::vector<double>& nanos) {
    Spread spread;
    if (nanos.empty()) {
        return spread;
    }
    std::sort(nanos.begin(), nanos.end());
    double sum = 0;
    for (const double n : nanos) {
        sum += n;
    }
    spread.mean = sum / static_cast<double>(nanos.size()) / 1000.0;
    spread.p99 = nanos[static_cast<std::size_t>(0.99 * static_cast<double>(nanos.size() - 1))] / 1000.0;
    spread.max = nanos.back() / 1000.0;
    return spread;
}

void BM_TenRobotMatch(benchmark::State& state) {
    LoadMatchContent();
    using Clock = std::chrono::steady_clock;
    std::vector<double> tickNanos;
    std::vector<double> tickCpuNanos;
    double matchSeconds = 0;
    double wallSeconds = 0;
    std::int64_t steadyAllocations = 0;
    std::int64_t steadyTicks = 0;
    std::int64_t warmAllocations = 0;
    std::int64_t warmTicks = 0;
    std::int64_t ticks = 0;
    std::array<std::int64_t, 3> firstMatchAllocations{};
    int seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        MatchOptions options;
        options.seed = seed++;
        std::unique_ptr<HeadlessMatch> match = HeadlessMatch::Create(options);
        // The benchmark's own record of the ticks takes its room before the match runs.
        const auto room = static_cast<std::size_t>(std::clamp(match->tickLimit(), 0, 1 << 20)) + 1;
        tickNanos.reserve(tickNanos.size() + room);
        tickCpuNanos.reserve(tickCpuNanos.size() + room);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        Clock::time_point before = start;
        double cpuBefore = ThreadCpuNanos();
        std::int64_t allocationsAtSteady = 0;
        bool more = true;
        while (more) {
            if (match->ticks() == SteadyFrom) {
                allocationsAtSteady = Allocations();
            }
            more = match->Step() && match->ticks() < match->tickLimit();
            const Clock::time_point after = Clock::now();
            const double cpuAfter = ThreadCpuNanos();
            tickNanos.push_back(std::chrono::duration<double, std::nano>(after - before).count());
            tickCpuNanos.push_back(cpuAfter - cpuBefore);
            before = after;
            cpuBefore = cpuAfter;
        }
        const std::int64_t matchAllocations = Allocations() - allocationsAtSteady;
        if (seed - 2 < static_cast<int>(std::size(firstMatchAllocations))) {
            firstMatchAllocations[static_cast<std::size_t>(seed - 2)] = matchAllocations;
        }
        steadyAllocations += matchAllocations;
        steadyTicks += match->ticks() - SteadyFrom;
        if (seed > 2) {
            warmAllocations += Allocations() - allocationsAtSteady;
            warmTicks += match->ticks() - SteadyFrom;
        }
        wallSeconds += std::chrono::duration<double>(before - start).count();
        matchSeconds += match->match().currentTime().AsDouble();
        ticks += match->ticks();
        state.PauseTiming();
        match.reset();
        state.ResumeTiming();
    }
    const Spread wall = SpreadOf(tickNanos);
    const Spread cpu = SpreadOf(tickCpuNanos);
    state.counters["ticks_per_s"] = static_cast<double>(ticks) / wallSeconds;
    state.counters["x_real_time"] = matchSeconds / wallSeconds;
    state.counters["tick_mean_us"] = wallSeconds * 1e6 / static_cast<double>(ticks);
    state.counters["tick_p99_us"] = wall.p99;
    state.counters["tick_max_us"] = wall.max;
    state.counters["tick_cpu_mean_us"] = cpu.mean;
    state.counters["tick_cpu_p99_us"] = cpu.p99;
    state.counters["tick_cpu_max_us"] = cpu.max;
    state.counters["allocs_per_tick"] =
        steadyTicks > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyTicks) : 0.0;
    state.counters["allocs_per_tick_warm"] =
        warmTicks > 0 ? static_cast<double>(warmAllocations) / static_cast<double>(warmTicks) : 0.0;
    for (std::size_t i = 0; i < firstMatchAllocations.size(); ++i) {
        state.counters["allocs_match" + std::to_string(i + 1)] =
            static_cast<double>(firstMatchAllocations[i]);
    }
}
BENCHMARK(BM_TenRobotMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
