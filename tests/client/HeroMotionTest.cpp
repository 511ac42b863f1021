// Hero motion on screen: move samples played back in real time, the path of another player's hero
// walked at the hero's speed and caught up when behind, and the yaw turned at a fixed angular speed.

#include "client/HeroMotion.h"

#include "client/SmoothRotate.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 64.0f; // exact in binary, so the sums below are exact too

Fix64 F(double value) {
    return Fix64::FromDouble(value);
}

Fix64Vector2 Dir(int x, int y) {
    return {Fix64(x), Fix64(y)};
}

// --- move samples ------------------------------------------------------------------------------------

TEST(HeroMoveSamplesTest, SamplesArePlayedInRealTimeAcrossFrames) {
    HeroMoveSamples samples;
    samples.Add(Dir(1, 0), F(0.25));
    samples.Add(Dir(0, 1), F(0.25));
    samples.Add(Dir(-1, 0), F(1.0));
    struct Step {
        double frame;
        Fix64Vector2 shown;
        int left;
    };
    // A sample shorter than the budget is used up and the rest of the frame passes to the next one;
    // the direction shown is that of the last sample examined.
    const std::vector<Step> steps = {
        {0.125, Dir(1, 0), 3}, {0.25, Dir(0, 1), 2}, {0.125, Dir(0, 1), 2}, {0.25, Dir(-1, 0), 1},
        {0.75, Dir(-1, 0), 1}, {0.5, Dir(-1, 0), 0}, {0.5, Dir(0, 0), 0},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Fix64Vector2 shown = samples.Play(F(steps[i].frame));
        EXPECT_EQ(shown.x, steps[i].shown.x);
        EXPECT_EQ(shown.y, steps[i].shown.y);
        EXPECT_EQ(samples.count(), steps[i].left);
    }
}

TEST(HeroMoveSamplesTest, AnOverfullQueueDropsTheOldestAndShowsIt) {
    HeroMoveSamples samples;
    for (int i = 0; i < HeroMoveSamples::MaxSampleCount; ++i) {
        EXPECT_FALSE(samples.Add(Dir(1, 0), F(0.01)).has_value());
    }
    samples.Clear();
    samples.Add(Dir(0, -1), F(0.01));
    for (int i = 1; i < HeroMoveSamples::MaxSampleCount; ++i) {
        samples.Add(Dir(1, 0), F(0.01));
    }
    const auto dropped = samples.Add(Dir(1, 0), F(0.01));
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(dropped->y, Fix64(-1));
    EXPECT_EQ(samples.count(), HeroMoveSamples::MaxSampleCount);
}

// --- the path of another player's hero -----------------------------------------------------------------

class HeroMovePathTest : public ::testing::Test {
protected:
    // A burst of released ticks: `ticks` positions `step` apart along x.
    void Burst(int ticks, float step) {
        for (int i = 1; i <= ticks; ++i) {
            path.Add({step * static_cast<float>(i), 0.0f, 0.0f});
        }
    }
    std::vector<float> Walk(int frames, float speed) {
        std::vector<float> xs;
        for (int i = 0; i < frames; ++i) {
            path.Walk(view->GetTransform(), speed, kFrame);
            xs.push_back(view->GetTransform().GetPosition().x);
        }
        return xs;
    }

    engine::TestHost host;
    engine::Handle<engine::GameObject> view = engine::GameObject::Create("Hero");
    HeroMovePath path;
};

TEST_F(HeroMovePathTest, ABurstWithinReachIsWalkedAtTheHerosSpeed) {
    // Speed 8 covers 0.125 per frame of 1/64 s: one tick's step per frame.
    Burst(23, 0.125f);
    const std::vector<float> xs = Walk(25, 8.0f);
    for (int i = 0; i < 25; ++i) {
        EXPECT_FLOAT_EQ(xs[static_cast<std::size_t>(i)], 0.125f * static_cast<float>(std::min(i + 1, 23)));
    }
    EXPECT_EQ(path.count(), 0);
}

TEST_F(HeroMovePathTest, AViewThreeUnitsBehindCatchesUpAtTenTimesTheSpeed) {
    Burst(24, 0.125f); // exactly 3.0 behind
    const std::vector<float> xs = Walk(8, 8.0f);
    // Frame: x after it (first 10 x 0.125 while 3.0 or more behind, then the hero's own speed).
    const std::vector<float> expected = {1.25f, 1.375f, 1.5f, 1.625f, 1.75f, 1.875f, 2.0f, 2.125f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(xs[i], expected[i]) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(path.SpeedFrom({0.0f, 0.0f, 0.0f}, 8.0f), 8.0f * HeroMovePath::CatchUpFactor);
}

TEST_F(HeroMovePathTest, TheThirtyFirstPointPlacesTheViewOnTheDroppedPoint) {
    std::optional<engine::Vector3> jump;
    for (int i = 1; i <= HeroMovePath::MaxSampleCount + 1; ++i) {
        jump = path.Add({static_cast<float>(i), 0.0f, 0.0f});
        if (i <= HeroMovePath::MaxSampleCount) {
            EXPECT_FALSE(jump.has_value());
        }
    }
    ASSERT_TRUE(jump.has_value());
    EXPECT_FLOAT_EQ(jump->x, 1.0f);
    EXPECT_EQ(path.count(), HeroMovePath::MaxSampleCount);
    EXPECT_FLOAT_EQ(path.points().front().x, 2.0f);
}

// --- turning -------------------------------------------------------------------------------------------

class SmoothRotateTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.Step(kFrame); // the frame duration a turn's first step reads
    }
    void Face(float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        turner->GetTransform().SetRotation(
            engine::Quaternion::LookRotation({std::cos(r), 0.0f, std::sin(r)}));
    }
    static engine::Vector2 Towards(float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        return {std::cos(r), std::sin(r)};
    }
    // Frames until the turn ends (the first step runs in the call).
    int FramesToFinish() {
        int frames = 0;
        while (rotate->isRotating() && frames < 1000) {
            host.Step(kFrame);
            ++frames;
        }
        return frames;
    }

    engine::TestHost host;
    engine::Handle<engine::GameObject> turner = engine::GameObject::Create("Hero");
    engine::Handle<SmoothRotate> rotate = turner->AddComponent<SmoothRotate>();
};

TEST_F(SmoothRotateTest, TurnsAtTheFixedSpeed) {
    struct Case {
        float speed;
        int frames; // after the call's own step
    };
    // A half turn: 0.25 s at 720 degrees per second (16 frames of 1/64 s), 0.1 s at 1800 (7 frames).
    for (const Case c : {Case{720.0f, 15}, Case{1800.0f, 6}}) {
        SCOPED_TRACE(c.speed);
        Face(90.0f);
        rotate->RotateBySpeed(Towards(270.0f), c.speed);
        EXPECT_TRUE(rotate->isRotating());
        EXPECT_EQ(FramesToFinish(), c.frames);
        EXPECT_NEAR(rotate->CurrentAngle(), 270.0f, 0.05f);
    }
}

TEST_F(SmoothRotateTest, TurnsTheShortWayThroughZero) {
    Face(350.0f);
    rotate->RotateBySpeed(Towards(10.0f), 720.0f);
    for (int i = 0; i < 5 && rotate->isRotating(); ++i) {
        const float a = rotate->CurrentAngle();
        EXPECT_TRUE(a >= 349.0f || a <= 10.5f) << a;
        host.Step(kFrame);
    }
    EXPECT_FALSE(rotate->isRotating()); // 20 degrees, not 340: 2 frames at 720
    EXPECT_NEAR(rotate->CurrentAngle(), 10.0f, 0.05f);
}

TEST_F(SmoothRotateTest, GoalsWithinADegreeStartNothing) {
    Face(90.0f);
    rotate->RotateBySpeed(Towards(90.5f), 720.0f);
    EXPECT_FALSE(rotate->isRotating());
    rotate->RotateBySpeed({0.0f, 0.0005f}, 720.0f); // too short a direction
    EXPECT_FALSE(rotate->isRotating());
    EXPECT_EQ(rotate->lastToAngle(), SmoothRotate::kNoGoal);

    rotate->RotateBySpeed(Towards(270.0f), 720.0f);
    host.Step(4, kFrame);
    rotate->RotateBySpeed(Towards(270.6f), 720.0f); // within a degree of the running goal
    EXPECT_NEAR(rotate->lastToAngle(), 270.0f, 0.05f);
    EXPECT_EQ(FramesToFinish(), 11);
    rotate->RotateBySpeed(Towards(0.0f), 720.0f);
    EXPECT_NEAR(rotate->lastToAngle(), 0.0f, 0.05f);
    rotate->ResetState();
    EXPECT_FALSE(rotate->isRotating());
    EXPECT_EQ(rotate->lastToAngle(), SmoothRotate::kNoGoal);
}

} // namespace
