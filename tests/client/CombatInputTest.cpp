/*
 * Puts hero, starting-weapon and purchase choices into an input component through setters and
 * reads them back through getters of the same names, which must all give None after Clear. The
 * component is also registered as the shared instance, which must read as empty once its object is
 * destroyed and a step has run.
 */
#include "client/CombatInput.h"

#include "engine/GameObject.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

namespace {

// A source whose flags the test sets directly.
class ScriptedInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return {}; }
    bool 射击() const override { return false; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
};

TEST(CombatInputTest, ClearForgetsEveryPendingChoiceAndTheInstanceFollowsItsObject) {
    engine::TestHost host;
    auto object = engine::GameObject::Create("Input");
    const auto input = object->AddComponent<ScriptedInput>();
    CombatInput::SetInstance(input);
    ASSERT_EQ(CombatInput::instance(), input);

    input->选择英雄(HeroType::KillerX);
    input->选择初始武器(WeaponType::Rifle);
    input->买武器(WeaponType::SniperGun);
    // Read before Clear, so the None checked later cannot come from a setter that stored nothing.
    EXPECT_EQ(input->买武器(), WeaponType::SniperGun);
    input->Clear();
    EXPECT_EQ(input->选择英雄(), HeroType::None);
    EXPECT_EQ(input->选择初始武器(), WeaponType::None);
    EXPECT_EQ(input->买武器(), WeaponType::None);

    object->Destroy();
    host.Step();
    EXPECT_FALSE(CombatInput::instance());
}

} // namespace
