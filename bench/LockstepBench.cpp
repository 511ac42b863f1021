// The lockstep's hot paths: encoding and decoding a release of 200 frames (raw: empty frames, under
// the 1024-byte threshold; gzip: two moves a frame), and a client catching up 500 queued frames into
// a match of the sample map. Reported with the allocations per operation of the whole process.

#include "AllocationCount.h"
#include "MatchContent.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/FrameList.h"
#include "combat/match/GVG.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/MemoryStream.h"
#include "foundation/Util.h"
#include "net/ConnAgent.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/Msg.h"

#include <benchmark/benchmark.h>

namespace {

void LoadContent() {
    static const bool loaded = [] {
        LoadMatchContent();
        Msg::Init();
        CSThreadCoroutine::Init();
        return true;
    }();
    static_cast<void>(loaded);
}

// 200 frames: empty (raw), or with two moves each (compressed).
Msgs::CmdReleaseFrames Release(bool withMoves) {
    auto list = std::make_shared<FrameList>();
    for (int i = 0; i < 200; ++i) {
        auto f = std::make_shared<Frame>();
        if (withMoves) {
            f->AddCommand(std::make_shared<CCMove>(Fix64Vector2(Fix64(1), Fix64(i % 7)),
                                                   Fix64::FromRaw(std::int64_t{1} << 30)));
            f->AddCommand(std::make_shared<CCMove>(Fix64Vector2(Fix64(i % 3), Fix64(1)),
                                                   Fix64::FromRaw(std::int64_t{1} << 29)));
        }
        list->AddFrame(f);
    }
    return Msgs::CmdReleaseFrames(1000, list);
}

void BM_EncodeRelease(benchmark::State& state) {
    LoadContent();
    const Msgs::CmdReleaseFrames release = Release(state.range(0) != 0);
    MemoryStream stream;
    const auto before = AllocationCount();
    for (auto _ : state) {
        stream.SetPosition(0);
        Msg::Serialize(stream, release);
        benchmark::DoNotOptimize(stream.Bytes().data());
    }
    state.counters["bytes"] = static_cast<double>(stream.Bytes().size());
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EncodeRelease)->ArgName("gzip")->Arg(0)->Arg(1);

void BM_DecodeRelease(benchmark::State& state) {
    LoadContent();
    MemoryStream encoded;
    Msg::Serialize(encoded, Release(state.range(0) != 0));
    const std::vector<std::uint8_t> bytes = encoded.ToArray();
    const auto before = AllocationCount();
    for (auto _ : state) {
        std::size_t consumed = 0;
        const std::shared_ptr<Msg> msg = Msg::Deserialize(bytes, consumed);
        benchmark::DoNotOptimize(msg.get());
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecodeRelease)->ArgName("gzip")->Arg(0)->Arg(1);

// One release of 500 frames (a backlog after a stall) queued and driven to the end, pass by pass.
void BM_CatchUp500Frames(benchmark::State& state) {
    LoadContent();
    const Msgs::CmdReleaseFrames run = Release(true);
    std::int64_t allocs = 0;
    double passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CSRef<GVG> match = GVG::CreateGVGByName("GVGMap01", 1, true);
        match->Init(3);
        const auto agent = CSNew<ConnAgent>();
        const auto client = CSNew<FrameSyncClient>(match, agent);
        auto release = std::make_shared<Msgs::CmdReleaseFrames>(0, std::make_shared<FrameList>());
        for (int i = 0; i < 500; ++i) {
            release->frameList->AddFrame(run.frameList->frames[static_cast<std::size_t>(i % 200)]);
        }
        const auto before = AllocationCount();
        state.ResumeTiming();
        client->ReleaseFrames(release);
        double t = 0.0;
        while (client->isDriving()) {
            t += 1.0 / 60.0;
            CSThreadCoroutine::Drive(t, 1.0f / 60.0f);
            passes += 1;
        }
        state.PauseTiming();
        allocs += AllocationCount() - before;
        client->Destroy();
        agent->Destroy();
        match->Destroy();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / 500.0, benchmark::Counter::kAvgIterations);
    state.counters["extra_passes"] = benchmark::Counter(passes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CatchUp500Frames)->Unit(benchmark::kMillisecond);

} // namespace
