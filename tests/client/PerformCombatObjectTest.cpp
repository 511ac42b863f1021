// The base of pooled presentation objects: returning with and without a pool, and the one handle type
// that a simulation object's user data holds for every kind of presentation.

#include "client/PerformCombatObject.h"

#include "combat/SceneObject.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class UnitView final : public PerformCombatObject {};
class WeaponView final : public PerformCombatObject {};

TEST(PerformCombatObjectTest, WithoutAPoolAnObjectIsDestroyedOrLeftAloneAsItSays) {
    engine::TestHost host;
    const auto destroyed = engine::GameObject::Create("A")->AddComponent<UnitView>();
    const auto kept = engine::GameObject::Create("B")->AddComponent<UnitView>();
    kept->noCacherDestroy(false);
    EXPECT_TRUE(destroyed->noCacherDestroy());
    destroyed->SetToCache();
    kept->SetToCache();
    host.Step();
    EXPECT_FALSE(destroyed->GetGameObject());
    EXPECT_TRUE(kept->GetGameObject());
}

TEST(PerformCombatObjectTest, UserDataHoldsOneHandleTypeNarrowedOnReading) {
    engine::TestHost host;
    LogCapture log;
    SceneObject sobj; // a template object: no scene needed to hold user data
    const auto unit = engine::GameObject::Create("Unit")->AddComponent<UnitView>();
    const auto weapon = engine::GameObject::Create("Weapon")->AddComponent<WeaponView>();
    EXPECT_FALSE(PerformOf(sobj));
    ASSERT_TRUE(BindPerform(sobj, unit));
    EXPECT_EQ(PerformOf(sobj), unit);
    EXPECT_EQ(PerformOf<UnitView>(sobj), unit);
    EXPECT_FALSE(PerformOf<WeaponView>(sobj)); // another kind reads nothing

    // A second binding is refused and the first stays.
    EXPECT_FALSE(BindPerform(sobj, weapon));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "已经绑定了表现"), 1);
    EXPECT_EQ(PerformOf(sobj), unit);

    UnbindPerform(sobj, weapon); // not the one bound: nothing changes
    EXPECT_EQ(PerformOf(sobj), unit);
    UnbindPerform(sobj, unit);
    EXPECT_FALSE(PerformOf(sobj));

    // A destroyed presentation reads as none, and a new one may bind.
    ASSERT_TRUE(BindPerform(sobj, unit));
    unit->GetGameObject()->Destroy();
    host.Step();
    EXPECT_FALSE(PerformOf(sobj));
    EXPECT_TRUE(BindPerform(sobj, weapon));
}

} // namespace
