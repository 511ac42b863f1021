#pragma once

// Engine: one running instance of the engine and the services it owns. At most one exists at a time;
// game code reaches it through Engine::Current().
//
// A frame (RunFrame) advances time by the frame's delta and then runs the phases of
// engine/FramePhase.h in their order: posted messages, input, Start, Update, routines, tweens and delayed
// calls, animation and effects, LateUpdate, layout, the end-of-frame destruction, scene loads, drawing
// and sound, saving the preferences.
// Destroying the engine destroys every object (their OnDisable and OnDestroy run) and saves the
// preferences.

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Backends.h"
#include "engine/Clock.h"
#include "engine/EngineConfig.h"
#include "engine/FrameLog.h"
#include "engine/FramePhase.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Engine {
public:
    // Throws std::logic_error when another engine exists.
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. Throws std::logic_error when there is none.
    static Engine& Current();
    static Engine* TryCurrent();

    // One frame that follows the previous one by `deltaSeconds` (unscaled). Calling it from inside a
    // frame is refused with an error.
    void RunFrame(float deltaSeconds);

    // Calls `callback` in every frame's `phase`, after the engine's own work of that phase, in the order
    // of registration. The answer removes it again; removing one during a frame takes effect at once.
    using FrameCallbackId = std::uint64_t;
    FrameCallbackId AddFrameCallback(FramePhase phase, std::function<void()> callback);
    void RemoveFrameCallback(FrameCallbackId id);
    // The phase running now, or nothing between frames.
    std::optional<FramePhase> GetCurrentPhase() const { return mPhase; }

    Clock& GetClock() { return *mClock; }
    Time& GetTime() { return mTime; }
    Application& GetApplication() { return mApplication; }
    Audio& GetAudio() { return mAudio; }
    PlayerPrefs& GetPlayerPrefs() { return mPlayerPrefs; }
    SceneManager& GetSceneManager() { return mScenes; }
    Resources& GetResources() { return mResources; }
    World& GetWorld() { return mWorld; }
    Input& GetInput() { return mInput; }
    Random& GetRandom() { return mRandom; }
    Tweens& GetTweens() { return mTweens; }
    Layers& GetLayers() { return mLayers; }
    // What this frame hands to the back ends in its draw phase.
    FrameLog& GetFrameLog() { return mFrameLog; }

    // The back ends the engine was started with (engine/Backends.h).
    RenderBackend& GetRenderBackend() { return *mRenderer; }
    AudioDevice& GetAudioDevice() { return *mAudioDevice; }
    InputSource& GetInputSource() { return *mInputSource; }
    Window& GetWindow() { return *mWindow; }

private:
    // Makes this engine the current one for exactly its lifetime (also when a later member fails).
    class Registration {
    public:
        explicit Registration(Engine* engine);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
    };

    struct FrameCallback {
        FrameCallbackId id;
        FramePhase phase;
        std::function<void()> callback;
    };
    // The constructor proper, with every back end present.
    Engine(EngineConfig config, int);
    void RunPhase(FramePhase phase);
    void RunCallbacks(FramePhase phase);

    Registration mRegistration;
    std::shared_ptr<Clock> mClock;
    std::shared_ptr<RenderBackend> mRenderer;
    std::shared_ptr<AudioDevice> mAudioDevice;
    std::shared_ptr<InputSource> mInputSource;
    std::shared_ptr<Window> mWindow;
    Input mInput;
    Random mRandom;
    Layers mLayers;
    Tweens mTweens;
    FrameLog mFrameLog;
    Time mTime;
    Application mApplication;
    Audio mAudio;
    PlayerPrefs mPlayerPrefs;
    World mWorld;
    SceneManager mScenes;
    Resources mResources;
    std::vector<FrameCallback> mCallbacks;
    FrameCallbackId mLastCallbackId = 0;
    std::optional<FramePhase> mPhase;
    bool mInFrame = false;
};

} // namespace engine
