// The match camera: a fixed offset from the followed object, mirrored in depth for the second camp,
// still when there is nothing to follow or following is off; and the audio listener on the same hooks.

#include "client/CameraFollow.h"

#include "client/FollowTransform.h"
#include "client/MatchCamera.h"
#include "client/OnlyAudioListener.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SoundSource.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Puts a hero at (3, 0, 4) and a match camera with an offset of 10 up and 6 back in depth. No hook
// is set here, so a test starts with nothing to follow until it calls Follow.
class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero = engine::GameObject::Create("Hero");
        hero->GetTransform().SetPosition({3.0f, 0.0f, 4.0f});
        camera = engine::GameObject::Create("CombatCamera");
        follow = BuildMatchCamera(camera);
        follow->offsetPosition = {0.0f, 10.0f, -6.0f};
    }
    // The hooks are static and the first one captures this fixture, so they must be cleared before
    // it is destroyed, or a later call would reach a dead object.
    void TearDown() override { FollowTransform::Clear(); }

    void Follow(bool campB) {
        FollowTransform::SetFollowTransform([this] { return hero; });
        FollowTransform::SetOppositeZ([campB] { return campB; });
    }
    // Whether the camera looks straight at `target`.
    void ExpectLooksAt(engine::Vector3 target) {
        // Compares unit directions, so the distance to the target does not matter.
        const engine::Transform& t = camera->GetTransform();
        const engine::Vector3 toTarget = (target - t.GetPosition()).Normalized();
        ExpectNear(t.GetForward(), toTarget);
    }

    // Declared first so that the host exists before SetUp creates objects and is destroyed after
    // the handles below.
    engine::TestHost host;
    engine::Handle<engine::GameObject> hero;
    engine::Handle<engine::GameObject> camera;
    engine::Handle<CameraFollow> follow;
};

TEST_F(CameraFollowTest, TheOffsetIsMirroredInDepthForTheSecondCamp) {
    ASSERT_TRUE(camera->GetComponent<engine::Camera>());
    EXPECT_EQ(CameraFollow::instance(), follow);
    for (const bool campB : {false, true}) {
        Follow(campB);
        host.Step();
        // The hero is at depth 4: the first camp gets 4 - 6 = -2, the second, with the offset's
        // sign turned, 4 + 6 = 10. Height and sideways position are the same for both.
        ExpectNear(camera->GetTransform().GetPosition(), {3.0f, 10.0f, campB ? 10.0f : -2.0f});
        ExpectLooksAt({3.0f, 0.0f, 4.0f});
        ExpectNear(follow->GetOffsetPosition(), {0.0f, 10.0f, campB ? 6.0f : -6.0f});
    }
    // The loop ended with the second camp, so the mirrored offset still applies: 1 + 6 = 7.
    hero->GetTransform().SetPosition({-5.0f, 0.0f, 1.0f});
    host.Step();
    ExpectNear(camera->GetTransform().GetPosition(), {-5.0f, 10.0f, 7.0f});
}

TEST_F(CameraFollowTest, WithNothingToFollowTheCameraStaysAtTheBase) {
    // The base point takes the place of the followed object, and the offset is added to it: 30 - 6
    // = 24 in depth.
    follow->SetLookAtPosition({20.0f, 0.0f, 30.0f});
    host.Step(3);
    ExpectNear(camera->GetTransform().GetPosition(), {20.0f, 10.0f, 24.0f});
    ExpectLooksAt({20.0f, 0.0f, 30.0f});
    // A hook that throws counts as nothing to follow.
    FollowTransform::SetFollowTransform(
        []() -> engine::Handle<engine::GameObject> { throw std::runtime_error("x"); });
    // The exception must not escape the step, and the camera must keep its place rather than jump.
    host.Step();
    ExpectNear(camera->GetTransform().GetPosition(), {20.0f, 10.0f, 24.0f});
}

TEST_F(CameraFollowTest, NotFollowingKeepsTheCameraUntilFollowingAgainPlacesItAtOnce) {
    Follow(false);
    host.Step();
    follow->following(false);
    // Moved while following is off, so the camera should still show the hero's old place: 4 - 6 =
    // -2.
    hero->GetTransform().SetPosition({50.0f, 0.0f, 50.0f});
    host.Step(2);
    ExpectNear(camera->GetTransform().GetPosition(), {3.0f, 10.0f, -2.0f});
    follow->following(true);
    // There is no step between the call and this check, so switching following on has to place the
    // camera itself: 50 - 6 = 44.
    ExpectNear(camera->GetTransform().GetPosition(), {50.0f, 10.0f, 44.0f});
}

TEST_F(CameraFollowTest, TheOnlyAudioListenerIsPersistentAndFollowsTheSameObject) {
    const auto listener = Audio::Listener();
    ASSERT_TRUE(listener);
    EXPECT_EQ(Audio::Listener(), listener); // made once
    EXPECT_EQ(listener->GetGameObject()->GetName(), "OnlyAudioListener");
    EXPECT_EQ(listener->GetGameObject()->GetScene()->GetKind(), engine::Scene::Kind::Persistent);
    EXPECT_TRUE(listener->GetGameObject()->GetComponent<engine::SoundListener>());
    host.Step();
    // Without a hook the listener rests at the origin.
    ExpectNear(listener->GetTransform().GetPosition(), engine::Vector3::Zero());
    Follow(false);
    host.Step();
    // The listener sits on the hero itself; the camera's offset is not added.
    ExpectNear(listener->GetTransform().GetPosition(), {3.0f, 0.0f, 4.0f});
    Audio::SetHasAudio(false);
    // Muting shows as the engine's overall volume, which goes to 0 and back to 1.
    EXPECT_EQ(host.GetEngine().GetAudio().GetVolume(), 0.0f);
    Audio::SetHasAudio(true);
    EXPECT_EQ(host.GetEngine().GetAudio().GetVolume(), 1.0f);
}

} // namespace
