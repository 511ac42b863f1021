// One rendered frame of a running ten-player team match with presentation bound, headless: the local
// player's submission of its real and prediction frames over the in-process loopback, the lockstep
// client and server, the prediction copy, the match, a pooled presentation for every unit and player,
// its effects and sounds, the match camera and the audio listener. The frames are measured after the
// match's first five seconds (every robot has joined and presentations are bound). Goal: a median and
// 99th percentile under 1 ms, and no allocation in a frame beyond the local player's two frames and
// their commands. Reported: median, 99th percentile and slowest frame, allocations per frame, and the
// share of those made in the engine's frame (the presentation's part). The presentation is the tests'
// plain one, or the game's own: heroes with their prediction copies, motion smoothing, turning, sounds
// and flashes, players and health packs, from their templates. With the heroes' own presentation the
// engine's draw list allocates too: it names every drawn item (its path, materials and picture) in
// strings, frame by frame, so that count grows with what is on screen.

#include "AllocationCount.h"
#include "MatchContent.h"
#include "client/CombatObjectCacher.h"
#include "client/FollowTransform.h"
#include "client/HeroTemplates.h"
#include "client/MatchCamera.h"
#include "client/MyGamePlayer.h"
#include "client/OnlyAudioListener.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHPBag.h"
#include "client/PerformHero.h"
#include "client/PerformWeapon.h"
#include "client/TestPresentation.h" // the tests' presentation
#include "client/UnitPresentationTemplates.h"
#include "client/WeaponTemplates.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/Weapon.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/NetworkClient.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/Msg.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 300;   // the match's first five seconds
constexpr int kMeasuredFrames = 600; // ten seconds

// The main thread's scheduler time, which goes on from one match to the next.
double sTime = 100.0;

std::shared_ptr<CCEnter> Entry() {
    HeroDatas heroes;
    heroes.Set(HeroType::FireWaterfall, 1);
    WeaponDatas weapons;
    weapons.Set(WeaponType::Revolver, 1);
    return std::make_shared<CCEnter>("me", "me", CampId::CampA, heroes, weapons);
}

enum class Shown { Nothing = 0, TestPresentation = 1, Heroes = 2, HeroesAndWeapons = 3 };

// The game's own presentation: the templates in the running engine, then the factories.
void RegisterHeroPresentation(engine::Engine& engine) {
    RegisterUnitPresentationTemplates(engine.GetResources());
    HeroTemplates::Register(engine.GetResources(), engine.GetLayers());
    PerformCombat::ClearCreateCombatObject();
    PerformCombat::ClearCreateCache();
    PerformCombatPlayer::InitResources();
    PerformHero::InitResources();
    PerformHPBag::InitResources();
}

// The running offline match of the sample map: me and nine robots.
class PresentedMatch {
public:
    PresentedMatch(int seed, Shown shown) {
        const bool presentation = shown != Shown::Nothing;
        Msg::ResetRegistry();
        Msg::Init();
        BindLockstepHandlers();
        CSThreadCoroutine::Init();
        CSThreadCoroutine::Drive(sTime, 0.0f);
        if (shown == Shown::Heroes || shown == Shown::HeroesAndWeapons) {
            RegisterHeroPresentation(mHost.GetEngine());
            if (shown == Shown::HeroesAndWeapons) {
                weapon_templates::Register(mHost.GetEngine().GetResources());
                PerformWeapon::InitResources();
            }
        } else {
            TestPerform::Register();
        }
        for (CSRoutine preload = PerformCombat::PreLoading(); preload.MoveNext();) {
            mHost.Step();
        }
        mPerform = engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
        const auto cameraObject = engine::GameObject::Create("CombatCamera");
        BuildMatchCamera(cameraObject);
        mPerform->combatCamera(cameraObject->GetComponent<engine::Camera>());
        Audio::Listener();

        mHolder = CSNew<MyGameMode>();
        mMatch = GVG::CreateGVGByName("GVGMap01", 1, true);
        mHolder->SetGameMode(mMatch);
        if (presentation) {
            mPerform->Init();
        }
        mMatch->Init(seed);
        NetworkClient::Init();
        mPlayer = MyGamePlayer::Create(PlayerId(1), "", 0);
        mPlayer->StartSubmitFrame();
        mRecord = GVG::CreateGVGByName("GVGMap01", 1, false);
        mRecord->Init(seed);
        mHolder->OfflineMode(PlayerId(1), mRecord);
        mHolder->StartDrivePreGameMode();
        const CSRef<FrameSyncService> service = mHolder->offlineFrameSyncService();
        service->SubmitCombatCommand(Entry());
        for (int i = 1; i < 10; ++i) {
            service->SubmitCombatCommand(std::make_shared<CCAddRobot>(
                HeroRobotDifficulty::中等, i % 2 == 0 ? CampId::CampA : CampId::CampB));
        }
    }
    ~PresentedMatch() {
        mHolder->Destroy();
        mPlayer->Destroy();
        PerformCombat::CacheAll();
        NetworkClient::Shutdown(); // the next match makes its hub afresh
        CSThreadCoroutine::StopAllCoroutines();
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
    }

    // One rendered frame: the scheduler's pass (submission, lockstep, prediction) and the engine's
    // frame (presentation, pools, camera, listener).
    void Frame() {
        sTime += kFrameSeconds;
        mClock->Advance(platform::TimeSpan::FromSeconds(kFrameSeconds));
        CSThreadCoroutine::Drive(sTime, kFrameSeconds);
        const std::int64_t beforeEngine = AllocationCount();
        mHost.Step(kFrameSeconds);
        mEngineAllocations += AllocationCount() - beforeEngine;
    }
    // Allocations made in the engine's frames so far (the presentation's share of a frame).
    std::int64_t engineAllocations() const { return mEngineAllocations; }

    // Gives the heroes every weapon kind in turn (the match's own copy only: the server's record keeps
    // its weapons, which changes nothing that is measured).
    void ArmEveryKind() {
        int kind = static_cast<int>(WeaponType::Revolver);
        for (const CSRef<CombatObject>& cobj : mMatch->combat()->combatObjects()) {
            if (const CSRef<Hero> hero = CSDynamicCast<Hero>(cobj)) {
                hero->SetShootWeapon(
                    Weapon::CreateWeaponByType(static_cast<WeaponType>(kind), mMatch->combat()),
                    hero->position());
                kind = kind % static_cast<int>(WeaponType::GuardShotgun) + 1;
            }
        }
    }

    int units() const { return mMatch->gamePlayerCount(); }
    std::size_t presentations() const { return CombatObjectCacher::UsedCountOfAll(); }

private:
    std::shared_ptr<platform::ManualClock> mClock =
        std::make_shared<platform::ManualClock>(platform::DateTime(2026, 12, 1, 12).Ticks());
    platform::ScopedClock mScopedClock{mClock};
    engine::TestHost mHost;
    engine::Handle<PerformCombat> mPerform;
    CSRef<MyGameMode> mHolder;
    CSRef<GameMode> mMatch;
    CSRef<GameMode> mRecord;
    CSRef<MyGamePlayer> mPlayer;
    std::int64_t mEngineAllocations = 0;
};

void BM_PresentedMatchFrame(benchmark::State& state) {
    LoadMatchContent();
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameNanos;
    frameNanos.reserve(static_cast<std::size_t>(kMeasuredFrames) * 8);
    std::int64_t allocations = 0;
    std::int64_t engineAllocations = 0;
    std::int64_t frames = 0;
    int seed = 1;
    double players = 0;
    double bound = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto match = std::make_unique<PresentedMatch>(seed++, static_cast<Shown>(state.range(0)));
        for (int i = 0; i < kWarmUpFrames; ++i) {
            if (static_cast<Shown>(state.range(0)) == Shown::HeroesAndWeapons && i == kWarmUpFrames / 2) {
                match->ArmEveryKind();
            }
            match->Frame();
        }
        state.ResumeTiming();
        const std::int64_t before = AllocationCount();
        const std::int64_t engineBefore = match->engineAllocations();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const Clock::time_point start = Clock::now();
            match->Frame();
            frameNanos.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        }
        allocations += AllocationCount() - before;
        engineAllocations += match->engineAllocations() - engineBefore;
        frames += kMeasuredFrames;
        players = match->units();
        bound = static_cast<double>(match->presentations());
        state.PauseTiming();
        match.reset();
        state.ResumeTiming();
    }
    std::sort(frameNanos.begin(), frameNanos.end());
    const auto at = [&](double f) {
        return frameNanos.empty() ? 0.0
                                  : frameNanos[static_cast<std::size_t>(f * double(frameNanos.size() - 1))];
    };
    state.counters["frame_median_us"] = at(0.5) / 1000.0;
    state.counters["frame_p99_us"] = at(0.99) / 1000.0;
    state.counters["frame_max_us"] = frameNanos.empty() ? 0.0 : frameNanos.back() / 1000.0;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    // Of those, the engine frame's: the presentation, its pools, the camera and the listener.
    state.counters["allocs_per_frame_engine"] =
        frames > 0 ? static_cast<double>(engineAllocations) / static_cast<double>(frames) : 0;
    state.counters["players"] = players;
    state.counters["presentations"] = bound;
}
// Arg 3: the heroes' own presentation with the weapon presentation and every weapon kind in the
// heroes' hands; arg 2: the heroes' own presentation, the case of the goal; arg 1: the tests' plain
// presentation; arg 0: the same match without any, for comparison.
BENCHMARK(BM_PresentedMatchFrame)
    ->ArgName("presentation")
    ->Arg(3)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
