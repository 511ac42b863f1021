#include "client/CombatInput.h"

#include <memory>

namespace {

std::weak_ptr<CombatInput> sInstance;

} // namespace

CombatInput::~CombatInput() = default;

engine::Handle<CombatInput> CombatInput::instance() {
    return engine::Handle<CombatInput>(sInstance.lock());
}

void CombatInput::SetInstance(const engine::Handle<CombatInput>& source) {
    sInstance = source.Shared();
}

void CombatInput::Clear() {
    选择英雄(HeroType::None);
    选择初始武器(WeaponType::None);
    买武器(WeaponType::None);
}

void CombatInput::Awake() {
    Clear();
}
