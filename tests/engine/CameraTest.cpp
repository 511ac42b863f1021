// Cameras: projection to the screen and back, viewports, and the list of cameras.

#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_LT(Vector3::Distance(actual, expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

class CameraTest : public testing::Test {
protected:
    engine::Handle<Camera> MakeCamera(Vector3 position, Vector3 lookAt) {
        auto object = GameObject::Create("Camera");
        object->GetTransform().SetPosition(position);
        object->GetTransform().LookAt(lookAt);
        return object->AddComponent<Camera>();
    }

    engine::TestHost host; // a 1280 x 720 screen
};

TEST_F(CameraTest, ThePointLookedAtIsAtTheCentreAndAboveIsHigher) {
    auto camera = MakeCamera({0, 10, -6}, {0, 0, 0});
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    ExpectNear(centre, {640, 360, std::sqrt(136.0f)}, 1e-3f);
    EXPECT_GT(camera->WorldToScreenPoint({0, 0, 1}).y, 360)
        << "farther on the ground is higher on the screen";
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 640) << "x is to the right";
    EXPECT_LT(camera->WorldToScreenPoint({0, 10, -10}).z, 0) << "behind the camera the depth is negative";
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
    auto camera = MakeCamera({3, 8, -5}, {1, 0, 2});
    for (const bool orthographic : {false, true}) {
        camera->SetOrthographic(orthographic);
        camera->SetViewport({0.25f, 0.1f, 0.5f, 0.8f});
        const Vector3 points[] = {{1, 0, 2}, {-4, 1, 7}, {6, -2, 0}, {3, 7.5f, -4}};
        for (const Vector3 p : points) {
            const Vector3 screen = camera->WorldToScreenPoint(p);
            ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f);
            // The ray through the point's pixel passes through the point.
            const engine::Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
            const float along = Vector3::Dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0.0f);
            ExpectNear(ray.GetPoint(along), p, 2e-3f);
        }
    }
}

TEST_F(CameraTest, ViewportAndOrthographicSizeSetThePixels) {
    auto camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    camera->SetViewport({0.5f, 0.0f, 0.5f, 1.0f});
    EXPECT_EQ(camera->GetPixelRect(), engine::Rect(640, 0, 640, 720));
    // Half the height is 5 units: a point 5 up is at the top edge; the centre is the viewport's centre.
    ExpectNear(camera->WorldToScreenPoint({0, 5, 0}), {960, 720, 10}, 1e-3f);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {960, 360, 10}, 1e-3f);
    host.GetRecord().SetSize({640, 480});
    EXPECT_EQ(camera->GetPixelRect(), engine::Rect(320, 0, 320, 480)) << "the screen size is read each time";
}

TEST_F(CameraTest, TheListOfCamerasIsByDepthAndHoldsEnabledOnes) {
    auto far = MakeCamera({0, 0, 0}, {0, 0, 1});
    far->SetDepth(5);
    auto near = MakeCamera({0, 0, 0}, {0, 0, 1});
    near->SetDepth(-1);
    auto off = MakeCamera({0, 0, 0}, {0, 0, 1});
    off->SetEnabled(false);
    const auto cameras = Camera::GetAllCameras();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0], near.Get());
    EXPECT_EQ(cameras[1], far.Get());
}

} // namespace
