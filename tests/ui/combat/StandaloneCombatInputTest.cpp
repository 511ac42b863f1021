// The keyboard and mouse source: W A S D with A over D and W over S, the diagonal normalised, fire
// while the left button is held, reload and pick-up in the frame a key is released.

#include "ui/combat/StandaloneCombatInput.h"

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/InputSimulator.h"
#include "ui/combat/CombatInputSources.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using engine::KeyCode;

// The order of the members matters: host is built first, because input takes its record and source
// is a component on an object created in the running engine.
class StandaloneInputTest : public ::testing::Test {
protected:
    engine::TestHost host;
    engine::ui::InputSimulator input{host.GetRecord()};
    engine::Handle<StandaloneCombatInput> source =
        engine::GameObject::Create("Input")->AddComponent<StandaloneCombatInput>();
};

struct MoveCase {
    std::vector<KeyCode> keys;
    engine::Vector2 direction;
};

TEST_F(StandaloneInputTest, MoveKeysGiveANormalisedDirection) {
    // One over the square root of two: a diagonal (1, 1) has length 1.414, and dividing by it
    // gives 0.7071 on each axis, so moving diagonally is no faster than moving straight.
    constexpr float d = 0.70710677f;
    const std::vector<MoveCase> cases{
        {{}, {0, 0}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::D}, {1, 0}},
        {{KeyCode::A, KeyCode::D}, {-1, 0}},
        {{KeyCode::W, KeyCode::S}, {0, 1}},
        {{KeyCode::S}, {0, -1}},
        {{KeyCode::W, KeyCode::D}, {d, d}},
        {{KeyCode::S, KeyCode::A}, {-d, -d}},
    };
    for (const MoveCase& c : cases) {
        // All four keys are let go first so that no case inherits keys from the one before. After
        // W and S, for instance, a W still held would beat S and give (0, 1) where (0, -1) is
        // expected.
        for (const KeyCode key : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D}) {
            input.Key(key, false);
        }
        for (const KeyCode key : c.keys) {
            input.Key(key, true);
        }
        // The simulated keys are read by the source only after a step, so the direction is asked
        // for afterwards.
        host.Step();
        const engine::Vector2 move = source->移动方向();
        EXPECT_NEAR(move.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(move.y, c.direction.y, 1e-5f);
    }
}

TEST_F(StandaloneInputTest, FireWhileHeldReloadAndPickUpOnTheFrameOfRelease) {
    host.Step();
    EXPECT_FALSE(source->射击());
    input.MouseButton(true);
    input.Key(KeyCode::R, true);
    input.Key(KeyCode::Space, true);
    host.Step();
    EXPECT_TRUE(source->射击());
    EXPECT_FALSE(source->换弹匣()); // held, not released yet
    input.Key(KeyCode::R, false);
    input.Key(KeyCode::Space, false);
    host.Step();
    EXPECT_TRUE(source->换弹匣());
    EXPECT_TRUE(source->拾取武器());
    // A step without new input shows that a release counts for one frame only, while the mouse
    // button, still down, is let go separately below.
    host.Step();
    EXPECT_FALSE(source->换弹匣());
    EXPECT_FALSE(source->拾取武器());
    input.MouseButton(false);
    host.Step();
    EXPECT_FALSE(source->射击());
    EXPECT_EQ(source->MousePickUp(), engine::Vector2::Zero()); // no match camera
}

TEST(CombatInputSourcesTest, AMatchSceneGetsTheKeyboardSourceUntilTheScreenSetsOne) {
    engine::TestHost host;
    // The maker is static and may have been set earlier in the process; clearing it makes sure the
    // first call has nothing to create a source with.
    CombatInput::SetDefaultSourceMaker(nullptr);
    const auto object = engine::GameObject::Create("CombatInput");
    EXPECT_FALSE(CombatInput::AddDefaultSource(object));
    InstallDefaultCombatInputSource();
    const engine::Handle<CombatInput> source = CombatInput::AddDefaultSource(object);
    ASSERT_TRUE(source);
    EXPECT_TRUE(engine::HandleCast<StandaloneCombatInput>(source));
    EXPECT_EQ(CombatInput::instance(), source);
    // Cleared again so that later tests do not inherit the keyboard source.
    CombatInput::SetDefaultSourceMaker(nullptr);
}

} // namespace
