// The foundation's hot paths: one scheduler pass, event dispatch, object creation, a log line.

#include "AllocationCount.h"
#include "foundation/CSCoroutine.h"
#include "foundation/CSRef.h"
#include "foundation/ConcurrentListenEvent.h"
#include "foundation/DelaySeconds.h"
#include "foundation/ListenEvent.h"
#include "foundation/Util.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

CSRoutine WaitForever() {
    DelaySeconds delay(1.0e9f);
    co_yield delay;
}

CSRoutine ResumeEveryPass() {
    for (;;) {
        co_yield nullptr;
    }
}

template <CSRoutine (*Body)()>
void SchedulerPass(benchmark::State& state) {
    const auto routines = static_cast<int>(state.range(0));
    CSCoroutine scheduler;
    auto owner = CSNew<CSObject>();
    for (int i = 0; i < routines; ++i) {
        scheduler.StartCoroutine(Body(), owner);
    }
    double time = 0.0;
    scheduler.Drive(time, 0.016f); // the first pass, outside the measurement
    const long before = static_cast<long>(AllocationCount());
    for (auto _ : state) {
        time += 0.016;
        scheduler.Drive(time, 0.016f);
    }
    const long allocations = static_cast<long>(AllocationCount()) - before;
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * routines,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    owner->Destroy();
    scheduler.Drive(time, 0.016f);
}

// Routines waiting on a delay: one poll each per pass.
void BM_SchedulerPassWaiting(benchmark::State& state) {
    SchedulerPass<&WaitForever>(state);
}
BENCHMARK(BM_SchedulerPassWaiting)->Arg(1000)->Arg(10000);

// Routines that yield nothing: one resumption each per pass.
void BM_SchedulerPassResuming(benchmark::State& state) {
    SchedulerPass<&ResumeEveryPass>(state);
}
BENCHMARK(BM_SchedulerPassResuming)->Arg(1000)->Arg(10000);

struct Counter {
    long total = 0;
    void OnValue(int v) { total += v; }
};

template <typename Event>
void Fire(benchmark::State& state) {
    const auto listeners = static_cast<std::size_t>(state.range(0));
    Event event;
    std::vector<Counter> counters(listeners);
    for (auto& c : counters) {
        event.Add({&c, &Counter::OnValue});
    }
    const long before = static_cast<long>(AllocationCount());
    int v = 0;
    for (auto _ : state) {
        event.Fire(++v);
    }
    state.counters["allocs_per_fire"] =
        benchmark::Counter(static_cast<double>(static_cast<long>(AllocationCount()) - before),
                           benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(counters.front().total);
}

void BM_Fire(benchmark::State& state) {
    Fire<ListenEvent<int>>(state);
}
BENCHMARK(BM_Fire)->Arg(1)->Arg(16);

// The form any thread may fire (the log-message event).
void BM_ConcurrentFire(benchmark::State& state) {
    Fire<ConcurrentListenEvent<int>>(state);
}
BENCHMARK(BM_ConcurrentFire)->Arg(1)->Arg(16);

void BM_CSObjectCreateDestroy(benchmark::State& state) {
    for (auto _ : state) {
        auto object = CSNew<CSObject>();
        object->Destroy();
        benchmark::DoNotOptimize(object.get());
    }
}
BENCHMARK(BM_CSObjectCreateDestroy);

// A log line of a match (the game-over line is logged inside a tick): it should take nothing from
// the heap. The console writer is swapped for one that drops the line.
void BM_LogLine(benchmark::State& state) {
    Util::SetConsoleWriter(
        [](Util::ConsoleEntry, std::string_view line) { benchmark::DoNotOptimize(line.data()); });
    Util::Log("结束"); // the first line, outside the measurement
    const long before = static_cast<long>(AllocationCount());
    for (auto _ : state) {
        Util::Log("结束");
    }
    const long allocations = static_cast<long>(AllocationCount()) - before;
    state.counters["allocs_per_line"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    Util::SetConsoleWriter(nullptr);
}
BENCHMARK(BM_LogLine);

} // namespace
