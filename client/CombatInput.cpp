/*
 * Keeps the active input source and the installed maker as file-level state, and clears the
 * pending choices when a source awakes.
 */
#include "client/CombatInput.h"

#include <memory>
#include <utility>

namespace {

// Weak, so being the active source does not keep a component alive; lock() gives an empty handle
// once its last owner is gone.
std::weak_ptr<CombatInput> sInstance;
CombatInput::SourceMaker sDefaultSourceMaker;

} // namespace

CombatInput::~CombatInput() = default;

engine::Handle<CombatInput> CombatInput::instance() {
    return engine::Handle<CombatInput>(sInstance.lock());
}

void CombatInput::SetInstance(const engine::Handle<CombatInput>& source) {
    sInstance = source.Shared();
}

void CombatInput::SetDefaultSourceMaker(SourceMaker maker) {
    sDefaultSourceMaker = std::move(maker);
}

engine::Handle<CombatInput> CombatInput::AddDefaultSource(const engine::Handle<engine::GameObject>& object) {
    if (!sDefaultSourceMaker || !object) {
        return nullptr;
    }
    engine::Handle<CombatInput> source = sDefaultSourceMaker(object);
    // A maker that answers empty leaves the earlier active source in place.
    if (source) {
        SetInstance(source);
    }
    return source;
}

void CombatInput::Clear() {
    选择英雄(HeroType::None);
    选择初始武器(WeaponType::None);
    买武器(WeaponType::None);
}

void CombatInput::Awake() {
    Clear();
}
