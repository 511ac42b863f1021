/*
 * Reads the engine's keyboard and mouse state afresh on each call and keeps none of its own.
 * Directions come out with length one or zero, and the pick-up point comes from a ray cast through
 * the match camera.
 */
#include "ui/combat/StandaloneCombatInput.h"

#include "client/PerformCombat.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics.h"

#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kGroundLayer = "SceneGround";
constexpr float kPickUpDistance = 100.0f;

const engine::Input& KeysAndMouse() {
    return engine::Engine::Current().GetInput();
}

// A zero vector stays zero, which avoids a division by zero when no key is held or the mouse is
// exactly on the centre.
engine::Vector2 Normalised(engine::Vector2 v) {
    const float length = v.Magnitude();
    return length > 0.0f ? v / length : engine::Vector2::Zero();
}

} // namespace

StandaloneCombatInput::~StandaloneCombatInput() = default;

engine::Vector2 StandaloneCombatInput::移动方向() const {
    const engine::Input& input = KeysAndMouse();
    engine::Vector2 move;
    if (input.GetKey(engine::KeyCode::A)) {
        move.x = -1.0f;
    } else if (input.GetKey(engine::KeyCode::D)) {
        move.x = 1.0f;
    }
    if (input.GetKey(engine::KeyCode::W)) {
        move.y = 1.0f;
    } else if (input.GetKey(engine::KeyCode::S)) {
        move.y = -1.0f;
    }
    // Diagonals are no faster than straight moves: A with W gives (-1, 1), which becomes about
    // (-0.71, 0.71).
    return Normalised(move);
}

bool StandaloneCombatInput::射击() const {
    return KeysAndMouse().GetMouseButton(0);
}

bool StandaloneCombatInput::换弹匣() const {
    return KeysAndMouse().GetKeyUp(engine::KeyCode::R);
}

bool StandaloneCombatInput::拾取武器() const {
    return KeysAndMouse().GetKeyUp(engine::KeyCode::Space);
}

engine::Vector2 StandaloneCombatInput::MouseDirection(engine::Vector2 center) const {
    return Normalised(KeysAndMouse().GetMousePosition() - center);
}

engine::Vector2 StandaloneCombatInput::MousePickUp() const {
    const engine::Handle<PerformCombat> perform = PerformCombat::instance();
    if (!perform || !perform->combatCamera()) {
        return engine::Vector2::Zero();
    }
    const int ground = engine::Engine::Current().GetLayers().NameToLayer(kGroundLayer);
    // A negative index means the layer name is unknown, and no mask can be made from it.
    if (ground < 0) {
        return engine::Vector2::Zero();
    }
    const engine::Ray ray = perform->combatCamera()->ScreenPointToRay(KeysAndMouse().GetMousePosition());
    // The mask leaves only the ground layer, so objects above the ground do not stop the ray.
    const std::optional<engine::RaycastHit> hit =
        engine::Physics::Raycast(ray, kPickUpDistance, engine::Layers::MaskOf(ground));
    // The result is a ground position, the hit's x and z, with the height dropped.
    return hit ? engine::Vector2(hit->point.x, hit->point.z) : engine::Vector2::Zero();
}
