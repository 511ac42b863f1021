/*
 * Answers what a match asks of the keyboard by polling the running engine's input, and acts on the
 * menu and scope keys. The scope key has two readers: Fire reports a press that may open a closed
 * scope, and CombatKeyShortcuts::Update closes an open one. Both go by sScopeOpenBefore, recorded
 * in LateUpdate, so one press cannot do both.
 */
#include "ui/combat/CombatKeys.h"

#include "client/CombatWindows.h"
#include "client/MyGamePlayer.h"
#include "client/PerformHero.h"
#include "client/PerformSniperGun.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "ui/combat/UICombatMenu.h"

namespace {

bool sScopeOpenBefore = false;

// The sniper scope, reached through the combat client's window hooks in these two places only.
bool ScopeOpenNow() {
    return CombatWindows::IsSniperMirrorShown();
}

void CloseScope() {
    CombatWindows::HideSniperMirror();
}

} // namespace

namespace CombatKeys {

const engine::Input* Keys() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine != nullptr ? &engine->GetInput() : nullptr;
}

engine::Vector2 Move() {
    const engine::Input* keys = Keys();
    if (keys == nullptr) {
        return engine::Vector2::Zero();
    }
    const auto held = [keys](engine::KeyCode letter, engine::KeyCode arrow) {
        return keys->GetKey(letter) || keys->GetKey(arrow);
    };
    engine::Vector2 move;
    if (held(engine::KeyCode::A, engine::KeyCode::LeftArrow)) {
        move.x = -1.0f;
    } else if (held(engine::KeyCode::D, engine::KeyCode::RightArrow)) {
        move.x = 1.0f;
    }
    if (held(engine::KeyCode::W, engine::KeyCode::UpArrow)) {
        move.y = 1.0f;
    } else if (held(engine::KeyCode::S, engine::KeyCode::DownArrow)) {
        move.y = -1.0f;
    }
    // A and W together give (-1, 1) with length 1.41, scaled to about (-0.71, 0.71), so a diagonal
    // is no stronger than a straight move. The test for zero avoids dividing by it.
    const float length = move.Magnitude();
    return length > 0.0f ? move / length : engine::Vector2::Zero();
}

bool Fire() {
    const engine::Input* keys = Keys();
    if (keys == nullptr) {
        return false;
    }
    // Both scope tests are needed. If Update has just closed the scope, only the remembered state
    // stops this press from reopening it; if the scope has just opened, only the present state
    // stops a second poll from firing.
    return keys->GetKey(kFire) || (keys->GetKeyDown(kScope) && !CombatKeyShortcuts::scopeOpenBefore() &&
                                   !ScopeOpenNow() && HoldsSniperGun());
}

bool Reload() {
    const engine::Input* keys = Keys();
    return keys != nullptr && keys->GetKeyUp(kReload);
}

bool PickUp() {
    const engine::Input* keys = Keys();
    return keys != nullptr && (keys->GetKeyUp(kPickUp) || keys->GetKeyUp(kPickUpToo));
}

// A missing player, hero or weapon leaves an empty handle for the next step, so the answer is then
// false.
bool HoldsSniperGun() {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    const auto hero = me ? engine::HandleCast<PerformHero>(me->performHero()) : engine::Handle<PerformHero>();
    const auto weapon = hero ? hero->performShootWeapon() : engine::Handle<PerformCombatObject>();
    return weapon && engine::HandleCast<PerformSniperGun>(weapon);
}

} // namespace CombatKeys

CombatKeyShortcuts::~CombatKeyShortcuts() = default;

bool CombatKeyShortcuts::scopeOpenBefore() {
    return sScopeOpenBefore;
}

void CombatKeyShortcuts::Update() {
    const engine::Input* keys = CombatKeys::Keys();
    if (keys == nullptr) {
        return;
    }
    if (keys->GetKeyDown(CombatKeys::kMenu)) {
        if (const auto menu = UICombatMenu::instance()) {
            if (menu->界面 && menu->界面->IsActiveSelf()) {
                menu->OnResumeClick();
            } else if (!menu->按钮 || menu->按钮->IsActiveInHierarchy()) {
                menu->Show(); // not where the display hides the menu (the tutorial)
            }
        }
    }
    // Goes by the remembered state, so a scope opened earlier in this frame is not closed by the
    // same press.
    if (keys->GetKeyDown(CombatKeys::kScope) && sScopeOpenBefore) {
        CloseScope();
    }
}

void CombatKeyShortcuts::LateUpdate() {
    sScopeOpenBefore = ScopeOpenNow();
}

void CombatKeyShortcuts::OnDisable() {
    // Otherwise a scope open at this point would make the first press after enabling count as a
    // close.
    sScopeOpenBefore = false;
}
