/*
 * Pairs the two menu scenes' names with the functions that build them, in the scene manager's
 * registry.
 */
#include "ui/menus/MenuScenes.h"

#include "engine/SceneManager.h"
#include "ui/menus/LoginScene.h"
#include "ui/menus/MainScene.h"

namespace MenuScenes {

void Register(engine::SceneManager& scenes) {
    scenes.Register(LoginScene::kName, &LoginScene::Build);
    scenes.Register(MainScene::kName, &MainScene::Build);
}

} // namespace MenuScenes
