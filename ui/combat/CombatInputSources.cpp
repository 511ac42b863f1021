/*
 * Registers a maker that adds a StandaloneCombatInput to the object it is given and returns it as
 * the CombatInput.
 */
#include "ui/combat/CombatInputSources.h"

#include "client/CombatInput.h"
#include "engine/GameObject.h"
#include "ui/combat/StandaloneCombatInput.h"

void InstallDefaultCombatInputSource() {
    CombatInput::SetDefaultSourceMaker([](const engine::Handle<engine::GameObject>& object) {
        return engine::Handle<CombatInput>(object->AddComponent<StandaloneCombatInput>());
    });
}
