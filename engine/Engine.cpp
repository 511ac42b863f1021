#include "engine/Engine.h"

#include "engine/Console.h"
#include "engine/HeadlessBackend.h"
#include "engine/PresentationPhases.h"
#include "engine/StringMessages.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiPhases.h"

#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

std::atomic<Engine*> sCurrent{nullptr};

std::shared_ptr<Clock> ClockOrDefault(std::shared_ptr<Clock> clock) {
    return clock ? std::move(clock) : std::make_shared<SteadyClock>();
}

// The back ends not given are served by one headless back end.
EngineConfig WithBackends(EngineConfig config) {
    if (!config.renderer || !config.audioDevice || !config.input || !config.window) {
        const auto headless = std::make_shared<HeadlessBackend>();
        if (!config.renderer) {
            config.renderer = headless;
        }
        if (!config.audioDevice) {
            config.audioDevice = headless;
        }
        if (!config.input) {
            config.input = headless;
        }
        if (!config.window) {
            config.window = headless;
        }
    }
    return config;
}

} // namespace

Engine::Registration::Registration(Engine* engine) {
    Engine* expected = nullptr;
    if (!sCurrent.compare_exchange_strong(expected, engine)) {
        throw std::logic_error("an engine is already running; only one may exist at a time");
    }
}

Engine::Registration::~Registration() {
    sCurrent.store(nullptr);
}

Engine::Engine(EngineConfig given)
    : Engine(WithBackends(std::move(given)), 0) {}

Engine::Engine(EngineConfig config, int)
    : mRegistration(this)
    , mClock(ClockOrDefault(std::move(config.clock)))
    , mRenderer(std::move(config.renderer))
    , mAudioDevice(std::move(config.audioDevice))
    , mInputSource(std::move(config.input))
    , mWindow(std::move(config.window))
    , mRandom(config.randomSeed ? Random(*config.randomSeed) : Random())
    , mTime(*mClock)
    , mApplication(config)
    , mPlayerPrefs(mApplication.GetPersistentDataPath() / PlayerPrefs::kFileName)
    , mWorld(mTime)
    , mScenes(mWorld)
    , mResources(config.resourceDirectory, config.presentationDirectory, mWorld) {
    // Texts are measured and drawn in the presentation's font when it has one.
    ui::TextMetrics::UseFontOf(mResources);
}

Engine::~Engine() {
    mScenes.DestroyAll();
    mWorld.DestroySceneContents(mResources.GetTemplateScene());
    mWorld.ProcessDestroyed();
    mPlayerPrefs.Save();
}

Engine& Engine::Current() {
    Engine* engine = sCurrent.load();
    if (engine == nullptr) {
        throw std::logic_error("no engine is running");
    }
    return *engine;
}

Engine* Engine::TryCurrent() {
    return sCurrent.load();
}

void Engine::RunFrame(float deltaSeconds) {
    if (mInFrame) {
        Console::Error("Engine.RunFrame: a frame cannot be run from inside a frame");
        return;
    }
    mInFrame = true;
    mTime.BeginFrame(deltaSeconds);
    for (const FramePhase phase : kFramePhases) {
        mPhase = phase;
        RunPhase(phase);
        RunCallbacks(phase);
    }
    mPhase.reset();
    mInFrame = false;
}

void Engine::RunPhase(FramePhase phase) {
    switch (phase) {
    case FramePhase::PostedMessages:
        StringMessages::DeliverPosted();
        break;
    case FramePhase::Layout:
        ui::RunInterfaceLayout(*this);
        break;
    case FramePhase::Input:
        mInput.ReadFrame(*mInputSource);
        ui::RunInterfaceInput(*this);
        break;
    case FramePhase::Start:
        mWorld.RunStartPass();
        break;
    case FramePhase::Update:
        mWorld.RunUpdatePass();
        break;
    case FramePhase::Routines:
        mWorld.RunRoutinePass();
        break;
    case FramePhase::Tweens:
        mTweens.Step(mTime);
        break;
    case FramePhase::Animation:
        RunAnimationPhase(*this);
        break;
    case FramePhase::LateUpdate:
        mWorld.RunLateUpdatePass();
        break;
    case FramePhase::Destroy:
        mWorld.ProcessDestroyed();
        break;
    case FramePhase::SceneLoads:
        mScenes.ApplyPendingLoads();
        break;
    case FramePhase::Draw:
        RunDrawPhase(*this);
        break;
    case FramePhase::Save:
        mPlayerPrefs.SaveIfChanged();
        break;
    }
}

Engine::FrameCallbackId Engine::AddFrameCallback(FramePhase phase, std::function<void()> callback) {
    if (!callback) {
        Console::Error("Engine.AddFrameCallback: an empty callback for the phase " +
                       std::string(FramePhaseName(phase)) + " is ignored");
        return 0;
    }
    mCallbacks.push_back({++mLastCallbackId, phase, std::move(callback)});
    return mLastCallbackId;
}

void Engine::RemoveFrameCallback(FrameCallbackId id) {
    for (auto& entry : mCallbacks) {
        if (entry.id == id) {
            entry.callback = nullptr; // dropped after the walk, so a callback may remove itself
        }
    }
}

void Engine::RunCallbacks(FramePhase phase) {
    const std::size_t count = mCallbacks.size(); // callbacks added now run from the next frame
    for (std::size_t i = 0; i < count; ++i) {
        if (mCallbacks[i].phase != phase || !mCallbacks[i].callback) {
            continue;
        }
        const std::function<void()> callback = mCallbacks[i].callback; // a copy: the list may grow
        try {
            callback();
        } catch (const std::exception& e) {
            Console::Error("Engine: a callback of the phase " + std::string(FramePhaseName(phase)) +
                           " failed: " + e.what());
        } catch (...) {
            Console::Error("Engine: a callback of the phase " + std::string(FramePhaseName(phase)) +
                           " failed");
        }
    }
    std::erase_if(mCallbacks, [](const FrameCallback& entry) { return !entry.callback; });
}

} // namespace engine
