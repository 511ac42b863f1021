// Presentation physics: ray casts against hit volumes, and ballistic bodies.

#include "engine/Physics.h"

#include "engine/GameObject.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::Physics;
using engine::Ray;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_LT(Vector3::Distance(actual, expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

class PhysicsTest : public testing::Test {
protected:
    template <class C>
    engine::Handle<C> Place(const std::string& name, Vector3 position, int layer = 0) {
        auto object = GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->SetLayer(layer);
        return object->AddComponent<C>();
    }

    engine::TestHost host;
};

TEST_F(PhysicsTest, EachVolumeReportsPointNormalAndDistance) {
    auto sphere = Place<engine::SphereCollider>("Sphere", {0, 0, 10});
    sphere->SetRadius(1);
    auto box = Place<engine::BoxCollider>("Box", {10, 0, 10});
    box->SetSize({2, 2, 2});
    box->GetTransform().SetLocalScale({2, 1, 1}); // 4 wide
    auto capsule = Place<engine::CapsuleCollider>("Capsule", {-10, 0, 10});
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3);

    const auto s = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->collider, sphere.Get());
    EXPECT_NEAR(s->distance, 9, 1e-4);
    ExpectNear(s->normal, {0, 0, -1});

    const auto b = Physics::Raycast(Ray({0, 0, 10}, {1, 0, 0}), 100, engine::Layers::MaskOf(0));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->collider, box.Get());
    ExpectNear(b->point, {8, 0, 10});
    ExpectNear(b->normal, {-1, 0, 0});

    // The capsule's side, and its rounded top from above.
    const auto side = Physics::Raycast(Ray({-20, 0.5f, 10}, {1, 0, 0}));
    ASSERT_TRUE(side);
    EXPECT_EQ(side->collider, capsule.Get());
    ExpectNear(side->point, {-10.5f, 0.5f, 10});
    const auto top = Physics::Raycast(Ray({-10, 20, 10}, {0, -1, 0}));
    ASSERT_TRUE(top);
    ExpectNear(top->point, {-10, 1.5f, 10});
    ExpectNear(top->normal, {0, 1, 0});
}

TEST_F(PhysicsTest, RaycastAllIsInDistanceOrderAndHonoursTheMaskAndLength) {
    for (int i : {3, 1, 2}) {
        Place<engine::SphereCollider>("S" + std::to_string(i), {0, 0, 10.0f * i}, i == 2 ? 8 : 0);
    }
    const Ray ray({0, 0, 0}, {0, 0, 1});
    std::vector<std::string> names;
    for (const auto& hit : Physics::RaycastAll(ray)) {
        names.push_back(hit.collider->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"S1", "S2", "S3"}));
    const auto masked = Physics::RaycastAll(ray, Physics::kInfinity, engine::Layers::MaskOf(8));
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(masked[0].collider->GetName(), "S2");
    EXPECT_EQ(Physics::RaycastAll(ray, 15).size(), 1u) << "only what lies within the length";
    EXPECT_FALSE(Physics::Raycast(ray, 5));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, 1}), 5))
        << "a ray from inside a volume does not hit it";
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, 0, 1}))) << "passing beside";
}

TEST_F(PhysicsTest, InactiveOrDisabledVolumesAreNotHit) {
    auto sphere = Place<engine::SphereCollider>("S", {0, 0, 5});
    const Ray ray({0, 0, 0}, {0, 0, 1});
    sphere->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(ray));
    sphere->SetEnabled(true);
    sphere->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray));
    sphere->GetGameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(ray));
}

TEST_F(PhysicsTest, ABodyFallsToTheGroundAndComesToRest) {
    auto body = Place<engine::Rigidbody>("Case", {0, 2, 0});
    body->SetVelocity({3, 0, 0});
    host.Step(0.1f);
    EXPECT_NEAR(body->GetVelocity().y, -0.981f, 1e-4);
    EXPECT_FALSE(body->IsGrounded());
    host.Step(60, 0.05f);
    const Vector3 p = body->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(p.y, 0.0f) << "the ground is at height 0";
    EXPECT_TRUE(body->IsGrounded());
    EXPECT_LT(body->GetVelocity().Magnitude(), 0.05f) << "friction brings it to rest";
    EXPECT_GT(p.x, 0.5f);
}

TEST_F(PhysicsTest, AForceAtAPointAsAnAccelerationIgnoresMassAndSpins) {
    auto light = Place<engine::Rigidbody>("Light", {0, 5, 0});
    auto heavy = Place<engine::Rigidbody>("Heavy", {0, 5, 0});
    heavy->SetMass(50);
    for (const auto& body : {light, heavy}) {
        body->SetUseGravity(false);
        body->AddForceAtPosition({0, 0, 100}, {0, 5.5f, 0}, engine::ForceMode::Acceleration);
    }
    host.Step(0.1f);
    EXPECT_NEAR(light->GetVelocity().z, 10, 1e-4);
    EXPECT_NEAR(heavy->GetVelocity().z, 10, 1e-4) << "mass does not count";
    EXPECT_GT(light->GetAngularVelocity().x, 0) << "pushed above its centre it tips forward";
    host.Step(0.1f);
    EXPECT_NEAR(light->GetVelocity().z, 10, 1e-4) << "the force acts once";
    auto impulse = Place<engine::Rigidbody>("Impulse", {0, 5, 0});
    impulse->SetMass(2);
    impulse->SetUseGravity(false);
    impulse->AddForce({4, 0, 0}, engine::ForceMode::Impulse);
    host.Step(0.1f);
    EXPECT_NEAR(impulse->GetVelocity().x, 2, 1e-4);
}

} // namespace
