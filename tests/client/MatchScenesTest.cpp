// The match scenes as the controller loads them: "GVG" with the presentation binding, the match camera
// and the default input source; the map's art scene with its ground, an obstacle block for every convex
// part of the map's obstacles, and the two bases.
#include "client/MatchScenes.h"

#include "app/AppTestSupport.h"
#include "client/CombatInput.h"
#include "client/PerformCombat.h"
#include "combat/Combat.h"
#include "combat/SceneObstacle.h"
#include "combat/match/GVG.h"
#include "engine/SceneManager.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class NoInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return {}; }
    bool 射击() const override { return false; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
};

std::map<std::string, int> RootNames(const engine::Scene& scene) {
    std::map<std::string, int> names;
    for (const auto& object : scene.GetRootObjects()) {
        ++names[object->GetName()];
    }
    return names;
}

TEST(MatchScenesTest, TheMatchSceneAndTheArtSceneHoldWhatTheMatchNeeds) {
    app_test::LoadRepositoryContent();
    engine::TestHost host;
    engine::SceneManager& scenes = host.GetEngine().GetSceneManager();
    MatchScenes::Register(scenes);
    CombatInput::SetDefaultSourceMaker([](const engine::Handle<engine::GameObject>& object) {
        return engine::Handle<CombatInput>(object->AddComponent<NoInput>());
    });
    const auto main = scenes.LoadScene("GVG");
    const auto art = scenes.LoadScene("GVGMap01_Art", engine::LoadSceneMode::Additive);
    host.Step();
    CombatInput::SetDefaultSourceMaker(nullptr);
    ASSERT_TRUE(main->Succeeded() && art->Succeeded());

    ASSERT_TRUE(PerformCombat::instance());
    ASSERT_TRUE(PerformCombat::instance()->combatCamera());
    EXPECT_TRUE(CombatInput::instance());

    int convexParts = 0;
    for (const auto& obstacle :
         GVG::GetGVGTemplateByName("GVGMap01")->combat()->FindSceneObjectsByType<SceneObstacle>()) {
        convexParts += static_cast<int>(obstacle->convexList().size());
    }
    const auto names = RootNames(*scenes.GetSceneByName("GVGMap01_Art"));
    EXPECT_GT(convexParts, 0);
    EXPECT_EQ(names.count("Obstacle") ? names.at("Obstacle") : 0, convexParts);
    EXPECT_EQ(names.count("BaseA"), 1u);
    EXPECT_EQ(names.count("BaseB"), 1u);
    EXPECT_EQ(names.count("Ground"), 1u);

    // The stand-ins load too.
    EXPECT_TRUE(scenes.IsRegistered("Login"));
    scenes.LoadScene("Main");
    host.Step();
    EXPECT_EQ(scenes.GetActiveScene().GetName(), "Main");
}

} // namespace
