// From a cold start of the client to the login screen's first drawn frame, in one process: the engine
// (and, with arg 1, the SDL2 software renderer into an offscreen surface of 1280x720), the content, the
// start-up wiring of the simulation, the services and the combat client as the program runs it, the
// start-up sequence, then frames until one draws the login screen. Every start runs in a fresh child
// process (forked before anything is loaded), so nothing of a previous start is warm but the machine's
// file cache. Goal: under 1 s. Reported: the whole start and each of its phases, in milliseconds.

#include "ClientBenchSupport.h"
#include "app/ClientStartup.h"
#include "app/CombatStartup.h"
#include "app/ServicesStartup.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/Entrance.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"
#include "ui/menus/LoginScene.h"

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

constexpr int kMaxFrames = 10;

// What a child reports through its pipe: each phase's milliseconds, the frames run and whether one of
// them drew the login screen.
struct Phases {
    double renderer = 0; // the software renderer's surface (arg 1 only)
    double engine = 0;   // the engine
    double content = 0;  // the content folder, the simulation's wiring and its tables
    double wiring = 0;   // the services' and the combat client's wiring
    double entrance = 0; // the start-up sequence
    double login = 0;    // the scene "Login" asked for, the frames up to its first drawing
    double total = 0;
    int frames = 0;
    bool drawn = false;
};

// Passes the frames on, noting whether one drew the login screen.
class LoginWatch final : public engine::RenderBackend {
public:
    explicit LoginWatch(std::shared_ptr<engine::RenderBackend> next)
        : mNext(std::move(next)) {}
    void Submit(const engine::DrawList& frame) override {
        for (const engine::UiDrawItem& item : frame.ui) {
            if (std::string_view(item.path).starts_with(LoginScene::kRoot)) {
                mDrawn = true;
                break;
            }
        }
        if (mNext) {
            mNext->Submit(frame);
        }
    }
    bool drawn() const { return mDrawn; }

private:
    std::shared_ptr<engine::RenderBackend> mNext;
    bool mDrawn = false;
};

// The start, in the child.
Phases ColdStart(bool software, const std::filesystem::path& dataFolder) {
    using Clock = std::chrono::steady_clock;
    Phases phases;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    const auto lap = [&](double& phase) {
        const Clock::time_point now = Clock::now();
        phase = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
    };
    // The log stays out of the benchmark table (on the desktop the phone's plugins log their absence).
    Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
    const engine::ScopedConsoleSink quiet([](engine::ConsoleLevel, std::string_view) {});
    engine::EngineConfig config = client_bench::ClientConfig();
    config.dataDirectory = dataFolder;
    std::shared_ptr<engine::sdl::SdlBackend> backend;
    if (software) {
        backend = client_bench::OffscreenRenderer({1280, 720});
        client_bench::UseBackend(config, backend);
    }
    lap(phases.renderer);
    const auto watch = std::make_shared<LoginWatch>(config.renderer);
    config.renderer = watch;
    // The headless record serves what is left empty (a renderer was put in, so the rest is filled).
    Resource::Init(client_bench::ContentFolder().string(), std::make_unique<FileSystemResourceLoader>());
    engine::Engine engine(config);
    lap(phases.engine);
    WireCombatStartupHooks();
    InitGameResources::Init();
    lap(phases.content);
    WireServicesStartupHooks();
    WireClientStartupHooks();
    lap(phases.wiring);
    Entrance::Init();
    lap(phases.entrance);
    engine.GetSceneManager().LoadScene(LoginScene::kName);
    while (!watch->drawn() && phases.frames < kMaxFrames) {
        engine.RunFrame(1.0f / 60.0f);
        ++phases.frames;
    }
    lap(phases.login);
    phases.drawn = watch->drawn();
    phases.total = std::chrono::duration<double, std::milli>(last - start).count();
    return phases;
}

// One start in a fresh child; false when the child did not report.
bool StartInChild(bool software, Phases& phases) {
    std::array<int, 2> pipeEnds{};
    if (pipe(pipeEnds.data()) != 0) {
        return false;
    }
    char folder[] = "/tmp/csclient-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const Phases measured = ColdStart(software, folder);
        const bool written = write(pipeEnds[1], &measured, sizeof(measured)) == sizeof(measured);
        _exit(written ? 0 : 1); // nothing taken down: the process ends here
    }
    close(pipeEnds[1]);
    bool read = false;
    if (child > 0) {
        read = ::read(pipeEnds[0], &phases, sizeof(phases)) == sizeof(phases);
        int status = 0;
        waitpid(child, &status, 0);
        read = read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(pipeEnds[0]);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return read;
}

void BM_ColdStartToLoginScreen(benchmark::State& state) {
    const bool software = state.range(0) == 1;
    Phases sum;
    double slowest = 0;
    int starts = 0;
    for (auto _ : state) {
        Phases phases;
        if (!StartInChild(software, phases)) {
            state.SkipWithError("the start-up child did not report");
            break;
        }
        if (!phases.drawn) {
            state.SkipWithError("no frame drew the login screen");
            break;
        }
        state.SetIterationTime(phases.total / 1000.0);
        sum.renderer += phases.renderer;
        sum.engine += phases.engine;
        sum.content += phases.content;
        sum.wiring += phases.wiring;
        sum.entrance += phases.entrance;
        sum.login += phases.login;
        sum.total += phases.total;
        sum.frames += phases.frames;
        slowest = std::max(slowest, phases.total);
        ++starts;
    }
    if (starts == 0) {
        return;
    }
    const auto mean = [&](double value) {
        return value / starts;
    };
    state.counters["total_ms"] = mean(sum.total);
    state.counters["slowest_ms"] = slowest;
    state.counters["renderer_ms"] = mean(sum.renderer);
    state.counters["engine_ms"] = mean(sum.engine);
    state.counters["content_ms"] = mean(sum.content);
    state.counters["wiring_ms"] = mean(sum.wiring);
    state.counters["entrance_ms"] = mean(sum.entrance);
    state.counters["login_ms"] = mean(sum.login);
    state.counters["frames"] = static_cast<double>(sum.frames) / starts;
}
// Arg 0: headless (the engine's record); arg 1: the SDL2 software renderer at 1280x720.
BENCHMARK(BM_ColdStartToLoginScreen)
    ->ArgName("software")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
