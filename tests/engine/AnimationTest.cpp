// Animation controllers: parameters, triggers, layer weights, clip events and the parameter log.

#include "ConsoleCapture.h"
#include "engine/AnimationController.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AnimationController;
using engine::GameObject;
using testing::ElementsAre;

namespace {

constexpr const char* kSetup = R"({
  "parameters": [{"name": "DirX", "type": "float"}, {"name": "Kills", "type": "int", "default": 2},
                 {"name": "Moving", "type": "bool"}, {"name": "Damage", "type": "trigger"},
                 {"name": "Die", "type": "trigger"}, {"name": "Idel", "type": "trigger"}],
  "layers": [{"name": "Base"}, {"name": "StandBy", "weight": 1}, {"name": "PrepareAttack"}],
  "clips": [{"name": "Idle", "length": 1, "loop": true},
            {"name": "Walk", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "WalkOnGround"}]},
            {"name": "Hit", "length": 0.2, "next": "Idle", "events": [{"time": 0.1, "function": "Flash", "argument": "white"}]},
            {"name": "Dead", "length": 1},
            {"name": "Aim", "layer": "PrepareAttack", "length": 1, "loop": true}],
  "transitions": [{"to": "Dead", "trigger": "Die"}, {"from": "Dead", "to": "Idle", "trigger": "Idel"},
                  {"from": "Idle", "to": "Hit", "trigger": "Damage"}, {"from": "Walk", "to": "Hit", "trigger": "Damage"},
                  {"from": "Idle", "to": "Walk", "bool": "Moving"}]
})";

// Receives the body's animation events, as a footstep component does.
class Footsteps : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::vector<std::string> heard;
    bool OnAnimationEvent(const engine::AnimationEvent& event) override {
        if (event.function == "WalkOnGround" || event.function == "Flash") {
            heard.push_back(event.function + (event.argument.empty() ? "" : "(" + event.argument + ")"));
            return true;
        }
        return false;
    }
};

class AnimationTest : public testing::Test {
protected:
    AnimationTest() {
        body = GameObject::Create("Hero");
        body = GameObject::Create("身体", body);
        animator = body->AddComponent<AnimationController>();
        animator->SetSetup(engine::AnimatorSetup::Parse("Hero", kSetup, "test"));
        footsteps = body->AddComponent<Footsteps>();
    }

    engine::TestHost host;
    engine::Handle<GameObject> body;
    engine::Handle<AnimationController> animator;
    engine::Handle<Footsteps> footsteps;
};

TEST_F(AnimationTest, ParametersKeepTheirValuesAndDefaults) {
    EXPECT_EQ(animator->GetInteger("Kills"), 2);
    animator->SetFloat("DirX", 0.5f);
    animator->SetInteger("Kills", 3);
    animator->SetBool("Moving", true);
    EXPECT_FLOAT_EQ(animator->GetFloat("DirX"), 0.5f);
    EXPECT_EQ(animator->GetInteger("Kills"), 3);
    EXPECT_TRUE(animator->GetBool("Moving"));
}

TEST_F(AnimationTest, ATriggerStaysSetUntilATransitionTakesItOrItIsReset) {
    animator->SetTrigger("Idel"); // no transition leaves Idle on it
    host.Step();
    EXPECT_TRUE(animator->IsTriggerSet("Idel"));
    animator->ResetTrigger("Idel");
    EXPECT_FALSE(animator->IsTriggerSet("Idel"));

    animator->SetTrigger("Die");
    host.Step();
    EXPECT_FALSE(animator->IsTriggerSet("Die")) << "taken";
    EXPECT_EQ(animator->GetCurrentClip(), "Dead");
    animator->SetTrigger("Damage"); // nothing leaves Dead on Damage: it waits
    host.Step(3);
    EXPECT_EQ(animator->GetCurrentClip(), "Dead");
    EXPECT_TRUE(animator->IsTriggerSet("Damage"));
    // The revival resets the death trigger and sets the idle one.
    animator->ResetTrigger("Die");
    animator->SetTrigger("Idel");
    host.Step();
    EXPECT_EQ(animator->GetCurrentClip(), "Idle");
    host.Step();
    EXPECT_EQ(animator->GetCurrentClip(), "Hit") << "the waiting trigger is taken from Idle";
}

TEST_F(AnimationTest, AClipThatEndsGoesOnToItsNext) {
    animator->SetTrigger("Damage");
    host.Step();
    EXPECT_EQ(animator->GetCurrentClip(), "Hit");
    host.Step(0.25f);
    EXPECT_EQ(animator->GetCurrentClip(), "Idle");
}

TEST_F(AnimationTest, LayersAreFoundByNameAndTheirWeightsStayBetweenZeroAndOne) {
    ConsoleCapture console;
    const int standBy = animator->GetLayerIndex("StandBy");
    const int aim = animator->GetLayerIndex("PrepareAttack");
    EXPECT_EQ(standBy, 1);
    EXPECT_EQ(aim, 2);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(standBy), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(aim), 0.0f);
    animator->SetLayerWeight(aim, 1.5f);
    animator->SetLayerWeight(standBy, -1.0f);
    animator->SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(aim), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(standBy), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f) << "the base layer stays at full weight";
    EXPECT_EQ(animator->GetCurrentClip(aim), "Aim");

    EXPECT_EQ(animator->GetLayerIndex("Missing"), -1);
    animator->SetLayerWeight(animator->GetLayerIndex("Missing"), 1.0f);
    EXPECT_EQ(console.Warnings("the layer 'Missing' does not exist"), 1);
}

TEST_F(AnimationTest, AnUnknownParameterWarnsOnceAndChangesNothing) {
    ConsoleCapture console;
    animator->SetFloat("DirZ", 1.0f);
    animator->SetFloat("DirZ", 2.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("DirZ"), 0.0f);
    animator->SetTrigger("DirX"); // a float, not a trigger
    EXPECT_FLOAT_EQ(animator->GetFloat("DirX"), 0.0f);
    EXPECT_EQ(console.Warnings("the parameter 'DirZ' does not exist"), 1);
    EXPECT_EQ(console.Warnings("the parameter 'DirX' does not exist"), 1);
}

TEST_F(AnimationTest, ClipEventsCallTheNamedMethodWhenTheirTimePasses) {
    ConsoleCapture console;
    animator->SetBool("Moving", true);
    host.Step(0.1f); // Idle to Walk
    EXPECT_EQ(animator->GetCurrentClip(), "Walk");
    host.Step(0.1f);
    EXPECT_TRUE(footsteps->heard.empty());
    host.Step(0.1f); // passes 0.25
    EXPECT_THAT(footsteps->heard, ElementsAre("WalkOnGround"));
    host.Step(0.5f); // one whole round of the looping clip
    EXPECT_THAT(footsteps->heard, ElementsAre("WalkOnGround", "WalkOnGround"));

    animator->SetTrigger("Damage");
    host.Step(0.15f);
    EXPECT_EQ(footsteps->heard.back(), "Flash(white)");

    // An event nobody receives is warned about once.
    footsteps->SetEnabled(false); // disabled components still receive: the event is the clip's
    animator->Play("Walk");
    footsteps->Destroy();
    host.Step(0.3f);
    host.Step(0.5f);
    EXPECT_EQ(console.Warnings("the receiver of the animation event 'WalkOnGround' does not exist"), 1);
}

TEST_F(AnimationTest, ChangesGoToTheFramesParameterLog) {
    animator->SetFloat("DirX", 0.25f);
    animator->SetTrigger("Damage");
    animator->SetLayerWeight(animator->GetLayerIndex("StandBy"), 0.5f);
    animator->SetBool("Moving", false);
    host.Step();
    const auto& log = host.GetRecord().GetLastFrame().animationLog;
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].path, "Hero/身体");
    EXPECT_EQ(log[0].parameter, "DirX");
    EXPECT_EQ(log[0].value, "0.25");
    EXPECT_EQ(log[1].value, "trigger");
    EXPECT_EQ(log[2].parameter, "Layer:StandBy");
    EXPECT_EQ(log[2].value, "0.5");
    EXPECT_EQ(log[3].value, "false");
    host.Step();
    EXPECT_TRUE(host.GetRecord().GetLastFrame().animationLog.empty());
}

TEST(AnimatorSetupTest, BrokenSetUpsAreRefused) {
    ConsoleCapture console;
    EXPECT_EQ(engine::AnimatorSetup::Parse("A", R"({"parameters": [{"name": "X", "type": "vector"}]})",
                                           "a.controller"),
              nullptr);
    EXPECT_EQ(
        engine::AnimatorSetup::Parse("B", R"({"clips": [{"name": "C", "layer": "Nope"}]})", "b.controller"),
        nullptr);
    EXPECT_EQ(engine::AnimatorSetup::Parse("C", R"({"transitions": [{"to": "Nowhere"}]})", "c.controller"),
              nullptr);
    EXPECT_EQ(engine::AnimatorSetup::Parse("D", "{", "d.controller"), nullptr);
    EXPECT_EQ(console.Errors("cannot be read"), 4);
}

} // namespace
