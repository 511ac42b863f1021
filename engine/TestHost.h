#pragma once

// TestHost: an engine for tests that steps one frame at a time on a simulated clock, with its own
// temporary data folder (removed afterwards) and the repository's resource folder.
//
//     engine::TestHost host;
//     auto object = engine::GameObject::Create("Player");
//     object->AddComponent<Mover>();
//     host.Step();        // one frame of 1/60 s
//     host.Step(10);      // ten more

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/EngineConfig.h"
#include "engine/HeadlessBackend.h"

#include <filesystem>
#include <memory>

namespace engine {

class TestHost {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // A fresh temporary data folder; resources from "resources" under the working folder.
    TestHost();
    // `config` as given, except that its clock is replaced by the host's manual clock, an empty data
    // folder by a fresh temporary one, and empty back ends by the host's recording one.
    explicit TestHost(EngineConfig config);
    // Shuts the engine down, then removes the temporary data folder if the host made it.
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    Engine& GetEngine() { return *mEngine; }
    ManualClock& GetClock() { return *mClock; }
    // The headless back end that records what the frames draw and play (the back ends the config left
    // empty).
    HeadlessBackend& GetRecord() { return *mRecord; }
    const std::filesystem::path& GetDataDirectory() const { return mConfig.dataDirectory; }

    // Advances the clock and runs frames of `deltaSeconds` each.
    void Step(float deltaSeconds = kFrameTime);
    void Step(int frames, float deltaSeconds = kFrameTime);

    // Shuts the engine down (saving its preferences) and starts a new one over the same data folder, as a
    // restart of the program would. Registered scenes and prefabs are gone afterwards.
    void Restart();

private:
    EngineConfig mConfig;
    std::shared_ptr<ManualClock> mClock;
    std::shared_ptr<HeadlessBackend> mRecord = std::make_shared<HeadlessBackend>();
    bool mOwnsDataDirectory = false;
    std::unique_ptr<Engine> mEngine;
};

} // namespace engine
