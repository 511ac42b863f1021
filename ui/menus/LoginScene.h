#pragma once

// The scene "Login": the login screen UILogin on its own canvas, with the version, the status line,
// the retry button, the account-and-password panel, the registration panel, the maintenance notice and
// the update notes button. Layout and colours are named in LoginScene.cpp.

namespace engine {
class Scene;
} // namespace engine

namespace LoginScene {

inline constexpr const char* kName = "Login";
inline constexpr const char* kRoot = "UILogin";

void Build(engine::Scene& scene);

} // namespace LoginScene
