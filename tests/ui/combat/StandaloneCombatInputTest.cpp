#include "ui/combat/StandaloneCombatInput.h"

#include "engine/GameObject.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

namespace {

TEST(StandaloneCombatInputTest, NoKeyHeldGivesNoMoveAndNoAction) {
    engine::TestHost host;
    auto object = engine::GameObject::Create("Input");
    const auto input = object->AddComponent<StandaloneCombatInput>();
    host.Step();
    EXPECT_EQ(input->移动方向(), engine::Vector2::Zero());
    EXPECT_FALSE(input->射击());
    EXPECT_FALSE(input->换弹匣());
    EXPECT_FALSE(input->拾取武器());
}

} // namespace
