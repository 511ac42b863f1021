// One rendered frame of a running offline ten-player match with the whole combat screen, drawn by the
// SDL2 software renderer at 1280x720 into an offscreen surface on one core (the dummy video driver):
// the world as the window draws it (ground, obstacles, heroes, weapons, effects) and the interface
// over it. Goal: 60 frames a second or better. Reported: the drawing of a captured frame's list alone
// (Submit: whole, its world alone and its interface alone), and whole engine frames with the match running
// (simulation, presentation and drawing), as frames per second.

#include "app/ClientStartup.h"
#include "app/CombatStartup.h"
#include "app/ServicesStartup.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "combat/match/GVG.h"
#include "engine/Engine.h"
#include "engine/TestHost.h"
#include "engine/sdl/SdlBackend.h"
#include "foundation/Entrance.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"
#include "net/messages/PlayerData.h"
#include "services/MyPlayer.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UISelectInitialWeapon.h"
#include "ui/common/UILoading.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr engine::ScreenSize kSize{1280, 720};
constexpr int kMaxWaitFrames = 60 * 60;

// Draws into the SDL back end and keeps a copy of the last frame's list.
class Recording final : public engine::RenderBackend {
public:
    explicit Recording(std::shared_ptr<engine::sdl::SdlBackend> backend)
        : mBackend(std::move(backend)) {}
    void Submit(const engine::DrawList& frame) override {
        mLast = frame;
        mBackend->Submit(frame);
    }
    const engine::DrawList& Last() const { return mLast; }

private:
    std::shared_ptr<engine::sdl::SdlBackend> mBackend;
    engine::DrawList mLast;
};

// The client in an offscreen window, in an offline match with the local hero and every robot in.
struct RunningMatch {
    std::shared_ptr<engine::sdl::SdlBackend> backend;
    std::shared_ptr<Recording> recording;
    std::unique_ptr<engine::TestHost> host;

    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxWaitFrames; ++i) {
            if (done()) {
                return true;
            }
            host->Step();
        }
        return false;
    }

    RunningMatch() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::sdl::SdlOptions options;
        options.size = kSize;
        options.offscreen = true;
        options.audio = false;
        backend = std::make_shared<engine::sdl::SdlBackend>(options);
        recording = std::make_shared<Recording>(backend);
        const std::filesystem::path resources =
            std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources";
        Resource::Init(resources.string(), std::make_unique<FileSystemResourceLoader>());
        engine::EngineConfig config;
        config.resourceDirectory = resources.parent_path();
        config.presentationDirectory = resources.parent_path() / "Presentation";
        config.renderer = recording;
        config.window = backend;
        config.audioDevice = backend;
        host = std::make_unique<engine::TestHost>(config);
        WireCombatStartupHooks();
        InitGameResources::Init();
        WireServicesStartupHooks();
        WireClientStartupHooks();
        Entrance::Init();
        MyPlayer::instance()->LoadServerData("local", "玩家", std::make_shared<PlayerData>());
        MyGVG::OfflineGame();
        const bool picker = StepUntil([] {
            const auto loading = UILoading::instance();
            const auto cells = UIChangeHero::instance();
            return !(loading && loading->加载 && loading->加载->IsActiveInHierarchy()) && cells &&
                   cells->界面 && cells->界面->IsActiveSelf();
        });
        if (!picker) {
            throw std::runtime_error("the hero picker did not show");
        }
        for (const auto& cell : UIChangeHero::instance()->英雄些) {
            if (cell && cell->GetGameObject()->IsActiveSelf() && cell->解锁) {
                cell->Select();
                break;
            }
        }
        const auto weapons = UISelectInitialWeapon::instance();
        if (!StepUntil([&] { return weapons->界面->IsActiveSelf(); }) || weapons->武器些.empty()) {
            throw std::runtime_error("the starting weapons did not show");
        }
        weapons->武器些.front()->Select();
        const bool full = StepUntil([] {
            const auto holder = MyGVG::instance();
            return holder && holder->gvg() &&
                   static_cast<int>(holder->gvg()->robots().size()) >= GVG::common().玩家数量上限 - 1;
        });
        if (!full) {
            throw std::runtime_error("the robots did not all join");
        }
        host->Step(120);
    }
};

RunningMatch& Match() {
    static RunningMatch sMatch;
    return sMatch;
}

// The captured frame whole (0), its world alone (1) or its interface alone (2).
void BM_SoftwareDrawingOfACapturedFrame(benchmark::State& state) {
    RunningMatch& match = Match();
    engine::DrawList frame = match.recording->Last();
    if (state.range(0) == 1) {
        frame.ui.clear();
    } else if (state.range(0) == 2) {
        frame.items.clear();
    }
    for (auto _ : state) {
        match.backend->Submit(frame);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["world_items"] = static_cast<double>(frame.items.size());
    state.counters["ui_items"] = static_cast<double>(frame.ui.size());
}
BENCHMARK(BM_SoftwareDrawingOfACapturedFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WholeFrameOfTheRunningMatchDrawnBySoftware(benchmark::State& state) {
    RunningMatch& match = Match();
    for (auto _ : state) {
        match.host->Step();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeFrameOfTheRunningMatchDrawnBySoftware)->Unit(benchmark::kMillisecond);

} // namespace
