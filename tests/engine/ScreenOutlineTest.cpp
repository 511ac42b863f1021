// Where drawn world items lie on the screen: the recorded camera projects as the camera does, the draw
// list carries each item's transform, texture frame, line width and effect progress, and the unit solids'
// outlines have the right size, their upper face when they stand, and are cut at the near plane.

#include "engine/ScreenOutline.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/Material.h"
#include "engine/ParticleEffect.h"
#include "engine/Quaternion.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using engine::CameraRecord;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::ScreenOutline;
using engine::Vector2;
using engine::Vector3;
using Shape = engine::ShapeRenderer::Shape;

namespace {

// Straight down from 10 units above the origin, 10 pixels a unit on a 100 by 100 screen; screen up is
// world +z.
CameraRecord TopDown() {
    CameraRecord camera;
    camera.position = {0.0f, 10.0f, 0.0f};
    camera.rotation = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    camera.orthographic = true;
    camera.orthographicSize = 5.0f;
    camera.pixelRect = {0.0f, 0.0f, 100.0f, 100.0f};
    return camera;
}

struct Bounds {
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = -std::numeric_limits<float>::max();
    float maxY = -std::numeric_limits<float>::max();
};

Bounds BoundsOf(const std::vector<Vector2>& points) {
    Bounds b;
    for (const Vector2 p : points) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

TEST(ScreenOutlineTest, TheRecordedCameraProjectsAsTheCameraItself) {
    engine::TestHost host;
    auto object = GameObject::Create("Camera");
    object->GetTransform().SetPosition({3.0f, 10.0f, -6.0f});
    object->GetTransform().LookAt({3.0f, 0.0f, 0.0f});
    const auto camera = object->AddComponent<engine::Camera>();
    camera->SetFieldOfView(50.0f);
    GameObject::Create("Box")->AddComponent<engine::ShapeRenderer>();
    for (const bool orthographic : {false, true}) {
        camera->SetOrthographic(orthographic);
        host.Step();
        const auto& record = host.GetRecord().GetLastFrame().cameras.at(0);
        for (const Vector3 world :
             {Vector3{0, 0, 0}, Vector3{5, 1, 4}, Vector3{-7, 2, 12}, Vector3{3, 0, -2}}) {
            const Vector3 expected = camera->WorldToScreenPoint(world);
            const Vector3 actual = engine::WorldToScreen(record, world);
            EXPECT_NEAR(actual.x, expected.x, 1e-2f) << orthographic;
            EXPECT_NEAR(actual.y, expected.y, 1e-2f) << orthographic;
            EXPECT_NEAR(actual.z, expected.z, 1e-4f) << orthographic;
        }
        EXPECT_FLOAT_EQ(record.nearClip, camera->GetNearClipPlane());
    }
}

TEST(ScreenOutlineTest, TheDrawListCarriesTransformTextureFrameWidthAndProgress) {
    engine::TestHost host;
    GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    parent->GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    auto child = GameObject::Create("Child", parent);
    child->GetTransform().SetLocalScale({2.0f, 1.0f, 0.5f});
    const auto sprite = child->AddComponent<engine::SpriteRenderer>();
    auto material = std::make_shared<engine::Material>("Frames");
    material->SetTextureScale({0.25f, 0.5f});
    material->SetTextureOffset({0.75f, 0.5f});
    sprite->SetSharedMaterial(material);
    sprite->SetSprite(std::make_shared<engine::Sprite>("Ring", 8, 8, "/pictures/Ring.png"));
    const auto line = GameObject::Create("Line")->AddComponent<engine::LineRenderer>();
    line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
    line->SetWidthMultiplier(0.3f);
    auto burst = GameObject::Create("Burst")->AddComponent<engine::ParticleEffect>();
    burst->SetDuration(1.0f);
    burst->SetRadius(0.8f);
    burst->Play();
    host.Step(30); // half a second

    const auto& record = host.GetRecord();
    const auto childItem = record.FindItems("Parent/Child").at(0);
    EXPECT_EQ(childItem.world, child->GetTransform().GetLocalToWorldMatrix());
    EXPECT_EQ(childItem.textureScale, Vector2(0.25f, 0.5f));
    EXPECT_EQ(childItem.textureOffset, Vector2(0.75f, 0.5f));
    EXPECT_EQ(childItem.picture, "Ring");
    EXPECT_EQ(childItem.pictureFile, "/pictures/Ring.png") << "the window reads the picture from its file";
    EXPECT_FLOAT_EQ(record.FindItems("Line").at(0).width, 0.3f);
    const auto burstItem = record.FindItems("Burst").at(0);
    EXPECT_FLOAT_EQ(burstItem.width, 0.8f);
    EXPECT_NEAR(burstItem.progress, 0.5f, 0.02f);
}

TEST(ScreenOutlineTest, SolidsHaveTheirSizeAndTheirUpperFaceWhenTheyStand) {
    const CameraRecord camera = TopDown();
    struct Case {
        const char* what;
        Shape shape;
        Matrix4x4 world;
        float halfWidth;  // pixels, of the silhouette along x
        float halfHeight; // along y
        bool capped;
        float lowest;
        float highest;
    };
    const Case cases[] = {
        {"a box 2 by 1 by 4", Shape::Cube, Matrix4x4::TRS({0, 0.5f, 0}, {}, {2, 1, 4}), 10, 20, true, 0, 1},
        {"a standing cylinder", Shape::Cylinder, Matrix4x4::TRS({0, 1, 0}, {}, {1, 1, 1}), 5, 5, true, 0, 2},
        {"a cylinder on its side", Shape::Cylinder,
         Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::Euler(0, 0, 90), {1, 1, 1}), 10, 5, false, 0, 1},
        {"a capsule", Shape::Capsule, Matrix4x4::TRS({0, 1, 0}, {}, {1, 1, 1}), 5, 5, true, 0, 2},
        {"a sphere", Shape::Sphere, Matrix4x4::TRS({0, 1, 0}, {}, {2, 2, 2}), 10, 10, true, 0, 2},
        {"a quad on the ground", Shape::Quad,
         Matrix4x4::TRS({0, 0.01f, 0}, Quaternion::Euler(90, 0, 0), {3, 3, 1}), 15, 15, false, 0.01f, 0.01f},
    };
    ScreenOutline outline;
    for (const Case& c : cases) {
        engine::OutlineShape(camera, c.shape, c.world, outline);
        ASSERT_GE(outline.hull.size(), 3u) << c.what;
        const Bounds b = BoundsOf(outline.hull);
        EXPECT_NEAR((b.maxX - b.minX) / 2, c.halfWidth, 0.3f) << c.what;
        EXPECT_NEAR((b.maxY - b.minY) / 2, c.halfHeight, 0.3f) << c.what;
        EXPECT_NEAR((b.maxX + b.minX) / 2, 50.0f, 0.3f) << c.what << ": centred";
        EXPECT_EQ(!outline.cap.empty(), c.capped) << c.what;
        EXPECT_NEAR(outline.lowest, c.lowest, 1e-3f) << c.what;
        EXPECT_NEAR(outline.highest, c.highest, 1e-3f) << c.what;
    }
}

TEST(ScreenOutlineTest, TheUpperFaceIsTheOneTurnedUpAfterTheTurn) {
    // A perspective camera above and behind: a standing cylinder's top end shows nearer the camera, so
    // larger than the bottom; upside down, the same end is at the bottom and the other one is the cap.
    CameraRecord camera = TopDown();
    camera.orthographic = false;
    camera.fieldOfView = 50.0f;
    camera.position = {0.0f, 6.0f, 0.0f};
    ScreenOutline upright;
    engine::OutlineShape(camera, Shape::Cylinder, Matrix4x4::TRS({0, 1, 0}, {}, {1, 1, 1}), upright);
    ScreenOutline flipped;
    engine::OutlineShape(camera, Shape::Cylinder,
                         Matrix4x4::TRS({0, 1, 0}, Quaternion::Euler(180, 0, 0), {1, 1, 1}), flipped);
    ASSERT_FALSE(upright.cap.empty());
    ASSERT_FALSE(flipped.cap.empty());
    const float top = BoundsOf(upright.cap).maxX - BoundsOf(upright.cap).minX;
    const float flippedTop = BoundsOf(flipped.cap).maxX - BoundsOf(flipped.cap).minX;
    EXPECT_NEAR(top, flippedTop, 0.1f);
    // The end 4 units from the camera against the silhouette's widest: the cap is the top's full size.
    EXPECT_NEAR(top, BoundsOf(upright.hull).maxX - BoundsOf(upright.hull).minX, 0.1f);
}

TEST(ScreenOutlineTest, ASolidReachingBehindTheCameraIsCutAtTheNearPlane) {
    // The match camera's view: from behind and above; the ground runs far behind the camera.
    CameraRecord camera;
    camera.position = {0.0f, 10.0f, -6.0f};
    camera.rotation = Quaternion::LookRotation(Vector3{0.0f, -10.0f, 6.0f});
    camera.fieldOfView = 50.0f;
    camera.pixelRect = {0.0f, 0.0f, 1280.0f, 720.0f};
    ScreenOutline ground;
    engine::OutlineShape(camera, Shape::Cube, Matrix4x4::TRS({0, 0.005f, 0}, {}, {200, 0.01f, 200}), ground);
    ASSERT_GE(ground.hull.size(), 3u);
    for (const Vector2 p : ground.hull) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    const Bounds b = BoundsOf(ground.hull);
    EXPECT_LT(b.minX, 0.0f);
    EXPECT_GT(b.maxX, 1280.0f);
    EXPECT_LT(b.minY, 0.0f) << "the ground runs under the camera, below the screen";
    EXPECT_GT(b.maxY, 0.0f);

    ScreenOutline behind;
    engine::OutlineShape(camera, Shape::Cube, Matrix4x4::TRS({0, 10, -20}, {}, {1, 1, 1}), behind);
    EXPECT_TRUE(behind.hull.empty());
    EXPECT_FALSE(engine::SpriteCorners(camera, Matrix4x4::TRS({0, 10, -20}, {}, {1, 1, 1})).has_value());

    ScreenOutline broken;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::OutlineShape(camera, Shape::Cube, Matrix4x4::TRS({nan, 0, 0}, {}, {1, 1, 1}), broken);
    EXPECT_TRUE(broken.hull.empty()) << "a broken transform draws nothing";
}

TEST(ScreenOutlineTest, PolygonsAreCutToAnArea) {
    const engine::Rect area{0.0f, 0.0f, 100.0f, 100.0f};
    std::vector<Vector2> square{{-1.0e6f, -50.0f}, {50.0f, -50.0f}, {50.0f, 50.0f}, {-1.0e6f, 50.0f}};
    engine::ClipConvex(square, area);
    const Bounds b = BoundsOf(square);
    EXPECT_FLOAT_EQ(b.minX, 0.0f);
    EXPECT_FLOAT_EQ(b.maxX, 50.0f);
    EXPECT_FLOAT_EQ(b.minY, 0.0f);
    EXPECT_FLOAT_EQ(b.maxY, 50.0f);
    std::vector<Vector2> outside{{200, 200}, {300, 200}, {300, 300}};
    engine::ClipConvex(outside, area);
    EXPECT_TRUE(outside.empty());
}

TEST(ScreenOutlineTest, ShapesAreKnownByTheirNames) {
    EXPECT_EQ(engine::ShapeFromName("Capsule"), Shape::Capsule);
    EXPECT_EQ(engine::ShapeFromName("Quad"), Shape::Quad);
    EXPECT_FALSE(engine::ShapeFromName("").has_value());
    EXPECT_FALSE(engine::ShapeFromName("cube").has_value());
}

} // namespace
