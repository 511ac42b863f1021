#pragma once

// CombatKeys: the keyboard of a desktop player in a match, beside the pointer on the on-screen
// controls (one pointer cannot hold the joystick and fire at once). The touch source adds these keys to
// its joystick and buttons:
//   W A S D or the arrow keys move (left over right, up over down when both of a pair are held);
//   J fires while held; R reloads and Space or E picks a weapon up, each when the key is released;
//   Q opens a sniper gun's scope (as the first press of fire does) and closes it again;
//   Escape opens the pause menu and, while it shows, resumes.
// CombatKeyShortcuts is the combat screen's component for the two last keys.

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Vector2.h"

namespace CombatKeys {

inline constexpr engine::KeyCode kFire = engine::KeyCode::J;
inline constexpr engine::KeyCode kReload = engine::KeyCode::R;
inline constexpr engine::KeyCode kPickUp = engine::KeyCode::Space;
inline constexpr engine::KeyCode kPickUpToo = engine::KeyCode::E;
inline constexpr engine::KeyCode kScope = engine::KeyCode::Q;
inline constexpr engine::KeyCode kMenu = engine::KeyCode::Escape;

// The running engine's keys; none (and nothing held) without a running engine.
const engine::Input* Keys();

// The direction of the move keys: a unit vector, or zero.
engine::Vector2 Move();
// Fire held, or the scope key pressed this frame while a closed scope can be opened.
bool Fire();
bool Reload();
bool PickUp();

// Whether the local hero holds a sniper gun.
bool HoldsSniperGun();

} // namespace CombatKeys

class CombatKeyShortcuts final : public engine::Component {
public:
    ~CombatKeyShortcuts() override;

    // Whether the scope was open when the last frame ended: the scope key opens a scope that was closed
    // then and closes one that was open, whatever the order of the frame's polls.
    static bool scopeOpenBefore();

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
};
