// What the frames would draw, as the headless back end records it: cameras, renderers in drawing order,
// culling, lines and trails, and effects that restart.

#include "ConsoleCapture.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleEffect.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector3;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class RenderTest : public testing::Test {
protected:
    RenderTest() {
        auto object = GameObject::Create("Main Camera");
        object->GetTransform().SetPosition({0, 10, -10});
        object->GetTransform().LookAt({0, 0, 0});
        camera = object->AddComponent<engine::Camera>();
    }

    std::vector<std::string> DrawnPaths() const {
        std::vector<std::string> paths;
        for (const auto& item : host.GetRecord().GetLastFrame().items) {
            paths.push_back(item.path);
        }
        return paths;
    }

    mutable engine::TestHost host;
    engine::Handle<engine::Camera> camera;
};

TEST_F(RenderTest, ARendererIsRecordedWithItsMaterialColourAndScreenPoint) {
    auto hero = GameObject::Create("Hero");
    auto renderer = hero->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(std::make_shared<engine::Sprite>("HeroIcon", 32, 32));
    auto material = std::make_shared<engine::Material>("Team");
    material->SetColor({1, 0.5f, 0, 1});
    renderer->SetSharedMaterial(material);
    renderer->SetColor({1, 1, 1, 0.5f});
    host.Step();

    const auto& frame = host.GetRecord().GetLastFrame();
    EXPECT_EQ(frame.frame, 1);
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.cameras[0].path, "Main Camera");
    EXPECT_EQ(frame.cameras[0].position, Vector3(0, 10, -10));
    ASSERT_EQ(frame.items.size(), 1u);
    const auto& item = frame.items[0];
    EXPECT_EQ(item.path, "Hero");
    EXPECT_EQ(item.kind, engine::RendererKind::Sprite);
    EXPECT_EQ(item.material, "Team");
    EXPECT_EQ(item.picture, "HeroIcon");
    EXPECT_EQ(item.color, engine::Color(1, 0.5f, 0, 0.5f));
    EXPECT_NEAR(item.screen.x, 640, 1e-3);
    EXPECT_NEAR(item.screen.y, 360, 1e-3);
    EXPECT_NEAR(item.screen.z, std::sqrt(200.0f), 1e-3);

    renderer->SetEnabled(false);
    host.Step();
    EXPECT_THAT(DrawnPaths(), IsEmpty());
}

TEST_F(RenderTest, ARendererWithSeveralMaterialsGivesEachItsOwnCopyByIndex) {
    auto body = std::make_shared<engine::Material>("Body");
    auto shadow = std::make_shared<engine::Material>("PlaneShadow");
    auto hero = GameObject::Create("Hero");
    auto renderer = hero->AddComponent<engine::ShapeRenderer>();
    renderer->SetSharedMaterials({body, shadow});
    ASSERT_EQ(renderer->GetMaterialCount(), 2);
    EXPECT_EQ(renderer->GetSharedMaterial(), body) << "the first is the material";

    // The shadow's own copy takes the matrix; the shared asset and the body stay as they are.
    const auto own = renderer->GetMaterial(1);
    ASSERT_TRUE(own);
    EXPECT_NE(own, shadow);
    EXPECT_EQ(renderer->GetMaterial(1), own) << "made once";
    own->SetMatrix("_ShadowMat", engine::Matrix4x4::Identity());
    EXPECT_FALSE(shadow->GetMatrix("_ShadowMat").has_value());
    EXPECT_EQ(renderer->GetSharedMaterials()[0], body);
    EXPECT_FALSE(renderer->HasOwnMaterial());

    // A copy of the object gets its own copy of the own material and shares the rest.
    auto copy = GameObject::Instantiate(hero);
    const auto copied = copy->GetComponent<engine::ShapeRenderer>();
    EXPECT_EQ(copied->GetSharedMaterials()[0], body);
    EXPECT_NE(copied->GetSharedMaterials()[1], own);
    EXPECT_TRUE(copied->GetSharedMaterials()[1]->GetMatrix("_ShadowMat").has_value());

    host.Step();
    const auto items = host.GetRecord().FindItems("Hero");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].material, "Body");
    EXPECT_THAT(items[0].materials, ElementsAre("Body", "PlaneShadow (Instance)"));

    ConsoleCapture console;
    EXPECT_FALSE(renderer->GetMaterial(2));
    EXPECT_FALSE(renderer->GetMaterial(-1));
    EXPECT_EQ(console.Errors("no material at index"), 2);
}

TEST_F(RenderTest, DrawingOrderIsSortingLayerThenOrderThenHierarchy) {
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("A", root);
    auto b = GameObject::Create("B", root);
    auto bChild = GameObject::Create("Child", b);
    auto top = GameObject::Create("Top");
    for (const auto& object : {top, bChild, b, a, root}) {
        object->AddComponent<engine::ShapeRenderer>();
    }
    top->GetComponent<engine::ShapeRenderer>()->SetSortingLayer(1);
    host.Step();
    EXPECT_THAT(DrawnPaths(), ElementsAre("Root", "Root/A", "Root/B", "Root/B/Child", "Top"));

    b->SetAsFirstSibling();
    a->GetComponent<engine::ShapeRenderer>()->SetSortingOrder(-1);
    host.Step();
    EXPECT_THAT(DrawnPaths(), ElementsAre("Root/A", "Root", "Root/B", "Root/B/Child", "Top"));
}

TEST_F(RenderTest, EachCameraSeesTheLayersOfItsMask) {
    auto& layers = host.GetEngine().GetLayers();
    layers.SetName(8, "Hero");
    auto ui = GameObject::Create("UICamera");
    auto uiCamera = ui->AddComponent<engine::Camera>();
    uiCamera->SetDepth(10);
    uiCamera->SetCullingMask(layers.GetMask({"UI"}));
    camera->SetCullingMask(engine::kEverything & ~layers.GetMask({"UI"}));

    auto hero = GameObject::Create("Hero");
    hero->SetLayer(8);
    hero->AddComponent<engine::ShapeRenderer>();
    auto button = GameObject::Create("Button");
    button->SetLayer(5);
    button->AddComponent<engine::SpriteRenderer>();
    host.Step();

    const auto& frame = host.GetRecord().GetLastFrame();
    ASSERT_EQ(frame.cameras.size(), 2u);
    EXPECT_EQ(frame.cameras[1].path, "UICamera");
    ASSERT_EQ(frame.items.size(), 2u);
    EXPECT_EQ(frame.items[0].path, "Hero");
    EXPECT_EQ(frame.items[0].camera, 0u);
    EXPECT_EQ(frame.items[1].path, "Button");
    EXPECT_EQ(frame.items[1].camera, 1u);
}

TEST_F(RenderTest, LinePointsInOwnOrWorldSpace) {
    auto laser = GameObject::Create("Laser");
    laser->GetTransform().SetPosition({5, 0, 0});
    auto line = laser->AddComponent<engine::LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {0, 0, 3});
    line->SetPosition(7, {9, 9, 9});
    line->SetWidthMultiplier(0.2f);
    host.Step();
    EXPECT_THAT(host.GetRecord().FindItems("Laser").at(0).points,
                ElementsAre(Vector3(0, 0, 0), Vector3(0, 0, 3)));
    line->SetUseWorldSpace(false);
    host.Step();
    EXPECT_THAT(host.GetRecord().FindItems("Laser").at(0).points,
                ElementsAre(Vector3(5, 0, 0), Vector3(5, 0, 3)));
}

TEST_F(RenderTest, ATrailKeepsThePathOfItsTimeAndClears) {
    auto bullet = GameObject::Create("Bullet");
    auto trail = bullet->AddComponent<engine::TrailRenderer>();
    trail->SetTime(0.1f);
    for (int i = 0; i < 4; ++i) {
        bullet->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        host.Step(0.04f);
    }
    // Points of the last 0.1 s: made at 0.08, 0.12 and 0.16 s.
    EXPECT_THAT(host.GetRecord().FindItems("Bullet").at(0).points,
                ElementsAre(Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)));
    host.Step(0.04f);
    EXPECT_EQ(trail->GetPoints().size(), 2u) << "standing still adds nothing";
    trail->SetEmitting(false);
    trail->Clear();
    bullet->GetTransform().SetPosition({9, 0, 0});
    host.Step(0.04f);
    EXPECT_THAT(trail->GetPoints(), IsEmpty());
}

TEST_F(RenderTest, AnEffectRestartsOnEveryActivation) {
    auto effect = GameObject::Create("Hit");
    auto particles = effect->AddComponent<engine::ParticleEffect>();
    particles->SetDuration(0.5f);
    EXPECT_TRUE(particles->IsPlaying());
    host.Step();
    EXPECT_THAT(host.GetRecord().GetLastFrame().particleRestarts, ElementsAre("Hit"));

    host.Step(10, 0.1f);
    EXPECT_FALSE(particles->IsPlaying()) << "a one-shot effect ends after its duration";
    EXPECT_THAT(host.GetRecord().FindItems("Hit"), IsEmpty());
    EXPECT_THAT(host.GetRecord().GetLastFrame().particleRestarts, IsEmpty());

    // Pools replay an effect by deactivating and reactivating it, also within one frame.
    effect->SetActive(false);
    effect->SetActive(true);
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_FLOAT_EQ(particles->GetTime(), 0.0f);
    host.Step();
    EXPECT_THAT(host.GetRecord().GetLastFrame().particleRestarts, ElementsAre("Hit"));
    EXPECT_EQ(particles->GetRestartCount(), 2);

    particles->SetLooping(true);
    host.Step(20, 0.1f);
    EXPECT_TRUE(particles->IsPlaying());
    particles->Stop();
    particles->Clear();
    EXPECT_FALSE(particles->IsAlive());
}

TEST_F(RenderTest, CopiesOfAPrefabShareItsAssetsAndPlayTheirOwnEffects) {
    auto& resources = host.GetEngine().GetResources();
    const auto sprite = std::make_shared<engine::Sprite>("Muzzle", 16, 16);
    resources.RegisterPrefab("Effects/Muzzle", [&sprite](const engine::Handle<GameObject>& root) {
        root->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
        root->AddComponent<engine::ParticleEffect>();
    });
    auto prefab = resources.LoadPrefab("Effects/Muzzle");
    host.Step();
    EXPECT_THAT(host.GetRecord().FindItems("Muzzle"), IsEmpty()) << "templates draw nothing";

    auto first = GameObject::Instantiate(prefab);
    auto second = GameObject::Instantiate(prefab);
    EXPECT_EQ(first->GetComponent<engine::SpriteRenderer>()->GetSprite(), sprite);
    EXPECT_EQ(second->GetComponent<engine::SpriteRenderer>()->GetSprite(), sprite);
    host.Step();
    EXPECT_THAT(host.GetRecord().GetLastFrame().particleRestarts,
                ElementsAre("Muzzle(Clone)", "Muzzle(Clone)"));
    EXPECT_EQ(host.GetRecord().FindItems("Muzzle(Clone)").size(), 4u);
}

} // namespace
