// Tweens and delayed calls: easing, completion, binding to objects, cancelling, scaled time; and the wait
// in unscaled time.

#include "engine/Tween.h"

#include "ConsoleCapture.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/WaitForSeconds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using engine::Ease;
using engine::GameObject;
using testing::ElementsAre;

namespace {

class TweenTest : public testing::Test {
protected:
    engine::Tweens& Tweens() { return host.GetEngine().GetTweens(); }

    engine::TestHost host;
};

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_NEAR(engine::Evaluate(ease, 0.0f), 0.0f, 1e-3f) << e;
        EXPECT_NEAR(engine::Evaluate(ease, 1.0f), 1.0f, 1e-3f) << e;
    }
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_NEAR(engine::Evaluate(Ease::OutQuart, 0.5f), 1 - 0.0625f, 1e-4f);
    EXPECT_NEAR(engine::Evaluate(Ease::InQuart, 0.5f), 0.0625f, 1e-4f);
    EXPECT_GT(engine::Evaluate(Ease::OutExpo, 0.2f), 0.7f);
    EXPECT_NEAR(engine::Evaluate(Ease::InOutQuad, 0.5f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(engine::Evaluate(Ease::Linear, 2.0f), 1.0f) << "progress is clamped";
}

TEST_F(TweenTest, AValueTweenRunsToExactlyOneThenCompletes) {
    std::vector<float> values;
    std::vector<std::string> order;
    auto window = GameObject::Create("Window");
    const auto tween = Tweens().Value(window, 0.1f, Ease::OutQuart);
    tween
        ->OnUpdate([&](float v) {
            values.push_back(v);
            order.push_back("update");
        })
        .OnComplete([&] { order.push_back("complete"); });
    host.Step(4, 0.03f);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], engine::Evaluate(Ease::OutQuart, 0.3f), 1e-5f);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_THAT(order, ElementsAre("update", "update", "update", "update", "complete"));
    EXPECT_TRUE(tween->IsCompleted());
    host.Step(3, 0.03f);
    EXPECT_EQ(values.size(), 4u) << "finished tweens are gone";
    EXPECT_TRUE(tween->IsDone()) << "a kept tween can still be asked";
    EXPECT_EQ(Tweens().GetCount(), 0u);
}

TEST_F(TweenTest, BoundTweensRunWhileInactiveAndVanishSilentlyWithTheirObject) {
    auto panel = GameObject::Create("Panel");
    panel->SetActive(false);
    int updates = 0;
    bool completed = false;
    Tweens().Value(panel, 1.0f)->OnUpdate([&](float) { ++updates; }).OnComplete([&] { completed = true; });
    host.Step(0.1f);
    EXPECT_EQ(updates, 1) << "inactive objects keep their tweens";

    panel->Destroy();
    host.Step(0.1f); // the destruction comes at the end of this frame; the tween still ran in it
    const int before = updates;
    host.Step(2, 0.5f);
    EXPECT_EQ(updates, before);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens().GetCount(), 0u);

    // A tween bound to an object that is already gone never runs.
    Tweens().DelayedCall(panel, 0.0f, [&] { completed = true; });
    host.Step();
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, CancellingAnObjectsTweensCallsNothing) {
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    std::vector<std::string> calls;
    Tweens().Value(a, 0.5f)->OnComplete([&] { calls.push_back("a1"); });
    Tweens().DelayedCall(a, 0.2f, [&] { calls.push_back("a2"); });
    Tweens().DelayedCall(b, 0.2f, [&] { calls.push_back("b"); });
    EXPECT_TRUE(Tweens().IsTweening(*a));
    EXPECT_EQ(Tweens().Cancel(*a), 2);
    EXPECT_FALSE(Tweens().IsTweening(*a));
    host.Step(3, 0.25f);
    EXPECT_THAT(calls, ElementsAre("b"));
}

TEST_F(TweenTest, DelayedCallsWaitInScaledTimeUnlessToldOtherwise) {
    auto owner = GameObject::Create("Owner");
    std::vector<std::string> calls;
    Tweens().DelayedCall(owner, 1.0f, [&] { calls.push_back("scaled"); });
    Tweens().DelayedCall(owner, 1.0f, [&] { calls.push_back("unscaled"); })->SetUnscaledTime();
    Tweens().DelayedCall(nullptr, 1.0f, [&] { calls.push_back("unbound"); });
    host.GetEngine().GetTime().SetTimeScale(0.5f);
    host.Step(3, 0.4f); // 0.6 s scaled, 1.2 s unscaled
    EXPECT_THAT(calls, ElementsAre("unscaled"));
    host.Step(2, 0.4f); // 1.0 s scaled
    EXPECT_THAT(calls, ElementsAre("unscaled", "scaled", "unbound"));
}

TEST_F(TweenTest, MovesAlongOneAxisAndInThePlane) {
    auto marker = GameObject::Create("Marker");
    marker->GetTransform().SetPosition({1, 2, 3});
    Tweens().MoveAxis(marker, engine::Axis::Y, 10, 0.2f);
    auto label = GameObject::Create("Label");
    label->GetTransform().SetLocalPosition({0, 0, 7});
    Tweens().MoveLocal2D(label, {100, -50}, 0.2f, Ease::OutExpo);
    host.Step(0.1f);
    EXPECT_NEAR(marker->GetTransform().GetPosition().y, 6, 1e-4);
    EXPECT_EQ(marker->GetTransform().GetPosition().x, 1);
    host.Step(0.1f);
    EXPECT_EQ(marker->GetTransform().GetPosition(), engine::Vector3(1, 10, 3));
    EXPECT_EQ(label->GetTransform().GetLocalPosition(), engine::Vector3(100, -50, 7));
}

TEST_F(TweenTest, AFailingCallbackEndsOnlyItsTween) {
    ConsoleCapture console;
    auto owner = GameObject::Create("Owner");
    bool other = false;
    Tweens().Value(owner, 1.0f)->OnUpdate([](float) { throw std::runtime_error("bad update"); });
    Tweens().DelayedCall(owner, 0.1f, [&] { other = true; });
    host.Step(0.2f);
    EXPECT_TRUE(other);
    EXPECT_EQ(console.Errors("bad update"), 1);
    EXPECT_EQ(Tweens().GetCount(), 0u);
}

class Waiter : public engine::Component {
public:
    std::vector<std::string> log;

protected:
    void Start() override { StartCoroutine(Wait()); }

private:
    engine::Routine Wait() {
        co_yield engine::WaitForUnscaledSeconds(0.5f);
        log.push_back("unscaled");
    }
};

TEST_F(TweenTest, AWaitInUnscaledTimeIsNotHeldByAPause) {
    auto waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    host.GetEngine().GetTime().SetTimeScale(0.0f);
    host.Step(5, 0.1f);
    EXPECT_TRUE(waiter->log.empty());
    host.Step(0.1f);
    EXPECT_THAT(waiter->log, ElementsAre("unscaled"));
}

} // namespace
