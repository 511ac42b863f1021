/*
 * Deactivates the whole game object, so its children disappear with it.
 */
#include "ui/combat/UICombatGD.h"

#include "engine/GameObject.h"

void UICombatGD::Awake() {
    GetGameObject()->SetActive(false);
}
