#pragma once

// The scene "Main": the main screen UIMain on its own canvas, the menu bar UIMainMenu on the left with
// the six tab buttons (each carries its tab) and the select mark, the tabs' pages to the right of it,
// and the game tab's enter-game buttons. Layout and colours are named in MainScene.cpp.

namespace engine {
class Scene;
} // namespace engine

namespace MainScene {

inline constexpr const char* kName = "Main";
inline constexpr const char* kRoot = "UIMain";

void Build(engine::Scene& scene);

} // namespace MainScene
