#include "foundation/Entrance.h"

#include "LogCapture.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/CoroutineDriverMono.h"
#include "foundation/DestroyDontDestroy.h"
#include "foundation/GameSettings.h"
#include "foundation/SceneLayers.h"
#include "foundation/StartupHooks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* kFirstScene = "Start";

// An engine whose first scene holds the start-up component, and an empty "Login" scene.
class EntranceTest : public ::testing::Test {
protected:
    EntranceTest() {
        StartupHooks::Clear();
        auto& scenes = host.GetEngine().GetSceneManager();
        scenes.Register(kFirstScene, [](engine::Scene& scene) {
            scene.CreateObject("Entrance")->AddComponent<Entrance>();
        });
        scenes.Register("Login", [](engine::Scene&) {});
    }
    ~EntranceTest() override { StartupHooks::Clear(); }

    // Loads the first scene as the process start does, then lets the load of "Login" happen.
    void StartUp() {
        host.GetEngine().GetSceneManager().LoadScene(kFirstScene);
        host.Step(2);
    }

    std::vector<engine::Handle<engine::GameObject>> Persistent(const std::string& name) {
        std::vector<engine::Handle<engine::GameObject>> found;
        for (const auto& root : host.GetEngine().GetSceneManager().GetPersistentScene().GetRootObjects()) {
            if (root && root->GetName() == name) {
                found.push_back(root);
            }
        }
        return found;
    }

    // Passes of the main thread's scheduler during `frames` frames.
    int PassesIn(int frames) {
        int passes = 0;
        auto counter = [](int& count) -> CSRoutine {
            for (;;) {
                ++count;
                co_yield nullptr;
            }
        };
        auto proxy = CSThreadCoroutine::StartCoroutine(counter(passes), CSThreadCoroutine::neverDestroy());
        passes = 0; // the first step ran inside StartCoroutine
        host.Step(frames);
        CSThreadCoroutine::StopCoroutine(proxy);
        host.Step(); // let the scheduler sweep the stopped routine
        return passes;
    }

    engine::TestHost host;
};

TEST_F(EntranceTest, StartUpLeavesTheServicesAndTheLoginScene) {
    StartUp();
    auto& engine = host.GetEngine();
    EXPECT_EQ(engine.GetApplication().GetTargetFrameRate(), 60);
    EXPECT_EQ(engine.GetSceneManager().GetActiveScene().GetName(), "Login");
    for (const char* name : {"LogReporter", "Coroutine", "Network"}) {
        const auto objects = Persistent(name);
        ASSERT_EQ(objects.size(), 1u) << name;
        EXPECT_EQ(objects[0]->GetComponents<DestroyDontDestroy>().size(), 1u) << name;
    }
    EXPECT_EQ(engine::GameObject::Find("Entrance"), nullptr) << "the first scene is gone";
    EXPECT_EQ(PassesIn(5), 5) << "the driver drives the scheduler once per frame";
    EXPECT_EQ(engine.GetAudio().GetVolume(), 1.0f);
    // The layers the presentation casts against and draws on have their names.
    for (const char* layer : {"SceneGround", "SceneObstacle", "Hero", "UI3D"}) {
        EXPECT_GE(engine.GetLayers().NameToLayer(layer), 0) << layer;
    }
    EXPECT_EQ(engine.GetLayers().NameToLayer("UI3D"), SceneLayers::kUI3D);
    EXPECT_FALSE(Entrance::账密登录) << "off unless the build turns it on";
}

TEST_F(EntranceTest, HooksRunInTheStartUpOrderAndSettingsComeLast) {
    std::vector<std::string> trace;
    const std::vector<std::pair<StartupStep, std::string>> steps = {
        {StartupStep::LogReporterInit, "LogReporter"},
        {StartupStep::SceneClearCreateSceneObjectFunc, "Scene.Clear"},
        {StartupStep::HeroInitResources, "Hero"},
        {StartupStep::WeaponInitResources, "Weapon"},
        {StartupStep::SceneObstacleInitResources, "SceneObstacle"},
        {StartupStep::CampBaseInitResources, "CampBase"},
        {StartupStep::HPBagRefreshPointInitResources, "HPBagRefreshPoint"},
        {StartupStep::HPBagInitResources, "HPBag"},
        {StartupStep::AstarFindPathInitResources, "AstarFindPath"},
        {StartupStep::GVGInitResources, "GVG"},
        {StartupStep::GuideCombatInitResources, "GuideCombat"},
        {StartupStep::PerformCombatClearCreateCombatObject, "PerformCombat.Clear"},
        {StartupStep::PerformCombatClearCreateCache, "PerformCombat.sCreateCache"},
        {StartupStep::PerformCombatPlayerInitResources, "PerformCombatPlayer"},
        {StartupStep::PerformHeroInitResources, "PerformHero"},
        {StartupStep::PerformHPBagInitResources, "PerformHPBag"},
        {StartupStep::PerformWeaponInitResources, "PerformWeapon"},
        {StartupStep::MsgInit, "Msg"},
        {StartupStep::NetworkClientInit, "NetworkClient"},
        {StartupStep::SDKMainInit, "SDKMain"},
    };
    // Registered in reverse, so the order comes from the sequence and not from registration.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        StartupStep step = it->first;
        const std::string name = it->second;
        StartupHooks::Set(step, [&trace, name, step, this] {
            trace.push_back(name);
            if (step == StartupStep::GuideCombatInitResources) {
                // The scheduler and its driver exist before the simulation's resources load.
                EXPECT_EQ(Persistent("Coroutine").size(), 1u);
            }
            if (step == StartupStep::SDKMainInit) {
                host.GetEngine().GetAudio().SetVolume(0.25f); // GameSettings::Init comes after
            }
        });
    }
    StartUp();

    std::vector<std::string> expected;
    for (const auto& [step, name] : steps) {
        expected.push_back(name);
    }
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(host.GetEngine().GetAudio().GetVolume(), 1.0f);
    // The hooks of steps 2 and 7 replace the stand-ins, which would make the persistent objects.
    EXPECT_TRUE(Persistent("LogReporter").empty());
    EXPECT_TRUE(Persistent("Network").empty());
}

TEST_F(EntranceTest, ALineLoggedWhileGameResourcesLoadReachesTheLogForwarder) {
    std::vector<std::string> forwarded;
    auto forward = [&forwarded](Util::LogLevel, std::string_view text) {
        forwarded.emplace_back(text);
    };
    Util::LogMessageEvent::Callback listener;
    StartupHooks::Set(StartupStep::LogReporterInit, [&] {
        DestroyDontDestroy::Create("LogReporter");
        listener = Util::logMessageReceived().Add(forward);
    });
    StartupHooks::Set(StartupStep::HeroInitResources, [] { Util::LogError("英雄模板加载失败"); });
    LogCapture log;
    StartUp();
    Util::logMessageReceived().Remove(listener);

    ASSERT_FALSE(forwarded.empty());
    EXPECT_NE(forwarded.front().find("英雄模板加载失败"), std::string::npos);
}

TEST_F(EntranceTest, ASecondStartUpMakesNothingTwice) {
    int heroLoads = 0;
    // Wiring twice replaces the hook instead of adding one.
    StartupHooks::Set(StartupStep::HeroInitResources, [&heroLoads] { ++heroLoads; });
    StartupHooks::Set(StartupStep::HeroInitResources, [&heroLoads] { ++heroLoads; });
    StartUp();
    StartUp();

    EXPECT_EQ(host.GetEngine().GetSceneManager().GetActiveScene().GetName(), "Login");
    EXPECT_EQ(heroLoads, 2) << "one load per start-up";
    for (const char* name : {"LogReporter", "Coroutine", "Network"}) {
        const auto objects = Persistent(name);
        ASSERT_EQ(objects.size(), 1u) << name;
        EXPECT_EQ(objects[0]->GetComponents<DestroyDontDestroy>().size(), 1u) << name;
    }
    EXPECT_EQ(Persistent("Coroutine")[0]->GetComponents<CoroutineDriverMono>().size(), 1u);
    EXPECT_EQ(PassesIn(4), 4);
}

TEST_F(EntranceTest, AFailingBridgeIsLoggedAndStartUpGoesOn) {
    StartupHooks::Set(StartupStep::SDKMainInit, [] { throw std::runtime_error("支付宝初始化失败"); });
    host.GetEngine().GetPlayerPrefs().SetInt("Audio", 0);
    LogCapture log;
    StartUp();

    EXPECT_EQ(log.Count(Util::LogLevel::异常, "支付宝初始化失败"), 1);
    EXPECT_EQ(host.GetEngine().GetAudio().GetVolume(), 0.0f) << "the settings step still ran";
    EXPECT_EQ(host.GetEngine().GetSceneManager().GetActiveScene().GetName(), "Login");
}

TEST_F(EntranceTest, AFailingStepEndsTheStartUpThere) {
    StartupHooks::Set(StartupStep::MsgInit, [] { throw std::runtime_error("duplicate message number"); });
    std::vector<std::string> console;
    engine::ScopedConsoleSink sink(
        [&console](engine::ConsoleLevel, std::string_view text) { console.emplace_back(text); });
    StartUp();

    EXPECT_TRUE(Persistent("Network").empty()) << "the later steps did not run";
    EXPECT_NE(host.GetEngine().GetSceneManager().GetActiveScene().GetName(), "Login");
    bool reported = false;
    for (const auto& line : console) {
        reported = reported || line.find("duplicate message number") != std::string::npos;
    }
    EXPECT_TRUE(reported) << "the engine logs the failed start-up";
}

} // namespace
