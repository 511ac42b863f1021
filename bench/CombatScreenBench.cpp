// One rendered frame of a running ten-player offline match with the whole client around it: started as
// the program starts (the start-up sequence with the services' and the combat client's wiring), the
// local player made as a sign-in makes it, the offline match entered through the client's own road, the
// hero and the first weapon chosen in the combat screen's pickers, nine robots joined. A frame is the
// engine's frame: the scheduler's pass (submission, the in-process lockstep, prediction), the
// presentation of every unit, the combat screen's panels as the combat screen's installer builds them,
// layout, and the draw: into the headless record (arg 0) or by the SDL2 software renderer into an
// offscreen surface of 1280x720 (arg 1, on one core).
// Goals: headless, a median and 99th percentile under 2 ms; drawn by the software renderer, 60 frames a
// second or better. Reported: median, 99th percentile, slowest and mean frame, frames a second from the
// mean and from the median, allocations per frame after the match's first seconds, and the phases of
// the engine's frame that take a tenth of it or allocate, with their share.

#include "AllocationCount.h"
#include "ClientBenchSupport.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "combat/Hero.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FramePhase.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/Util.h"
#include "net/messages/PlayerData.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "services/MyPlayer.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UISelectInitialWeapon.h"

#include <sched.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using client_bench::FrameTimes;

// The offline match draws its map and seed from the clock: pinned, every run plays the same match.
const std::int64_t kPinnedTicks =
    platform::DateTime(2026, 12, 27, 8, 0, 0, 0, platform::DateTimeKind::Utc).Ticks();
constexpr int kPlayers = 10;
constexpr int kWaitFrames = 60 * 30;
constexpr int kWarmUpFrames = 300;   // five seconds after the last robot joined
constexpr int kMeasuredFrames = 600; // ten seconds

// The process's CPUs, given back after a run on one core.
class OneCore {
public:
    OneCore() {
        CPU_ZERO(&mBefore);
        sched_getaffinity(0, sizeof(mBefore), &mBefore);
        cpu_set_t one;
        CPU_ZERO(&one);
        const int cpu = sched_getcpu();
        CPU_SET(cpu < 0 ? 0 : cpu, &one);
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof(mBefore), &mBefore); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t mBefore;
};

// The client started in a test engine (manual clock), inside a running offline match with the combat
// screen, the local player's hero and weapon chosen and every robot joined.
class CombatScreenMatch {
public:
    explicit CombatScreenMatch(engine::EngineConfig config)
        : mHost(std::move(config)) {
        client_bench::StartClient();
        MyPlayer::instance()->LoadServerData("local", "玩家", std::make_shared<PlayerData>());
        {
            const platform::ScopedClock pinned(std::make_shared<platform::ManualClock>(kPinnedTicks));
            MyGVG::OfflineGame();
        }
        Wait("the hero picker", [] {
            const auto picker = UIChangeHero::instance();
            return MyGVG::instance() && MyGVG::instance()->gvg() && picker && picker->界面 &&
                   picker->界面->IsActiveSelf();
        });
        for (const auto& cell : UIChangeHero::instance()->英雄些) {
            if (cell && cell->GetGameObject()->IsActiveSelf() && cell->解锁) {
                cell->Select();
                break;
            }
        }
        Wait("the local hero", [] { return MyGamePlayer::instance() && MyGamePlayer::instance()->hero(); });
        const auto weapons = UISelectInitialWeapon::instance();
        Wait("the weapon picker", [&] { return weapons && weapons->界面->IsActiveSelf(); });
        if (weapons->武器些.empty()) {
            throw std::runtime_error("the weapon picker offers nothing");
        }
        weapons->武器些.front()->Select();
        Wait("every robot",
             [] { return static_cast<int>(MyGVG::instance()->gvg()->gamePlayers().size()) >= kPlayers; });
        mHost.Step(kWarmUpFrames);
    }
    ~CombatScreenMatch() { client_bench::StopClient(); }
    CombatScreenMatch(const CombatScreenMatch&) = delete;
    CombatScreenMatch& operator=(const CombatScreenMatch&) = delete;

    void Frame() {
        mLast = {AllocationCount(), std::chrono::steady_clock::now()};
        mHost.Step();
    }
    // From here on, each frame's allocations and time by phase (the engine's work of a phase and its
    // callbacks up to the end of it) are added up.
    void CountPhases() {
        for (const engine::FramePhase phase : engine::kFramePhases) {
            mHost.GetEngine().AddFrameCallback(phase, [this, phase] {
                const Mark now{AllocationCount(), std::chrono::steady_clock::now()};
                PhaseSum& sum = mPhases[static_cast<std::size_t>(phase)];
                sum.allocations += now.allocations - mLast.allocations;
                sum.micros += std::chrono::duration<double, std::micro>(now.at - mLast.at).count();
                mLast = now;
            });
        }
    }
    struct PhaseSum {
        std::int64_t allocations = 0;
        double micros = 0.0;
    };
    const std::array<PhaseSum, engine::kFramePhases.size()>& phases() const { return mPhases; }
    int players() const { return static_cast<int>(MyGVG::instance()->gvg()->gamePlayers().size()); }
    bool running() const {
        const auto gvg = MyGVG::instance() ? MyGVG::instance()->gvg() : nullptr;
        return gvg && MyGamePlayer::instance() && MyGamePlayer::instance()->gamePlayer();
    }

private:
    void Wait(const char* what, const std::function<bool()>& done) {
        for (int frame = 0; !done(); ++frame) {
            if (frame >= kWaitFrames) {
                throw std::runtime_error(std::string("the offline match never showed ") + what);
            }
            mHost.Step();
        }
    }

    struct Mark {
        std::int64_t allocations = 0;
        std::chrono::steady_clock::time_point at;
    };
    engine::TestHost mHost;
    Mark mLast;
    std::array<PhaseSum, engine::kFramePhases.size()> mPhases{};
};

void BM_CombatScreenFrame(benchmark::State& state) {
    // The log stays out of the benchmark table (the pools' growth is logged as it happens).
    Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
    const engine::ScopedConsoleSink quiet([](engine::ConsoleLevel, std::string_view) {});
    const bool software = state.range(0) == 1;
    std::unique_ptr<OneCore> oneCore;
    if (software) {
        oneCore = std::make_unique<OneCore>();
    }
    using Clock = std::chrono::steady_clock;
    FrameTimes times;
    times.Reserve(static_cast<std::size_t>(kMeasuredFrames) * 4);
    std::int64_t allocations = 0;
    std::int64_t frames = 0;
    int players = 0;
    bool running = true;
    std::array<CombatScreenMatch::PhaseSum, engine::kFramePhases.size()> phases{};
    for (auto _ : state) {
        engine::EngineConfig config = client_bench::ClientConfig();
        if (software) {
            client_bench::UseBackend(config, client_bench::OffscreenRenderer({1280, 720}));
        }
        std::unique_ptr<CombatScreenMatch> match;
        try {
            match = std::make_unique<CombatScreenMatch>(std::move(config));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        match->CountPhases();
        const std::int64_t before = AllocationCount();
        double seconds = 0.0;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const Clock::time_point start = Clock::now();
            match->Frame();
            const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            times.Add(micros);
            seconds += micros / 1e6;
        }
        allocations += AllocationCount() - before;
        frames += kMeasuredFrames;
        players = match->players();
        for (std::size_t i = 0; i < phases.size(); ++i) {
            phases[i].allocations += match->phases()[i].allocations;
            phases[i].micros += match->phases()[i].micros;
        }
        running = running && match->running();
        state.SetIterationTime(seconds);
    }
    state.counters["frame_median_us"] = times.At(0.5);
    state.counters["frame_p99_us"] = times.At(0.99);
    state.counters["frame_max_us"] = times.Max();
    state.counters["frame_mean_us"] = times.Mean();
    state.counters["fps_mean"] = times.Mean() > 0 ? 1e6 / times.Mean() : 0;
    state.counters["fps_median"] = times.At(0.5) > 0 ? 1e6 / times.At(0.5) : 0;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["players"] = players;
    // Where a frame's time and allocations go: the phases that take a tenth of a frame or allocate.
    const double perFrame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0.0;
    for (const engine::FramePhase phase : engine::kFramePhases) {
        const auto& sum = phases[static_cast<std::size_t>(phase)];
        const std::string name(engine::FramePhaseName(phase));
        if (sum.micros * perFrame > 0.1 * times.Mean()) {
            state.counters[name + "_us"] = sum.micros * perFrame;
        }
        if (sum.allocations > 0) {
            state.counters[name + "_allocs"] = static_cast<double>(sum.allocations) * perFrame;
        }
    }
    if (!running) {
        state.SkipWithError("the match ended before its frames were measured");
    }
}
// Arg 0: headless (the engine's record of draws, elements and sounds); arg 1: the SDL2 software
// renderer into an offscreen surface of 1280x720, the process held on one core.
BENCHMARK(BM_CombatScreenFrame)
    ->ArgName("software")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
