#pragma once

// The menus' scenes, built in code and registered by name: "Login" (the login screen) and "Main" (the
// main menu and its tabs).

namespace engine {
class SceneManager;
} // namespace engine

namespace MenuScenes {

void Register(engine::SceneManager& scenes);

} // namespace MenuScenes
