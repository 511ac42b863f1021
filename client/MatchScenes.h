#pragma once
// The scenes the match controllers load, built in code and registered by name: "GVG" (the team
// match's main scene: the presentation binding, the match camera and the target ring, and the default
// input source until the combat screen sets one; without a default source the command loop sends its
// frames without choices), "{map}_Art" for every listed map (the ground, the map's obstacles as
// blocks and the two bases), and the stand-ins "Login" and "Main" until their screens are built.

namespace engine {
class SceneManager;
} // namespace engine

class MatchScenes {
public:
    MatchScenes() = delete;

    // Registers the scenes (the art scenes for the maps loaded so far).
    static void Register(engine::SceneManager& scenes);

    // Names and tuning of the built objects, in one place.
    static constexpr const char* kPerformCombatObject = "PerformCombat";
    static constexpr const char* kCombatCameraObject = "CombatCamera";
    static constexpr const char* kCombatInputObject = "CombatInput";
    static constexpr float kObstacleHeight = 2.0f;
    static constexpr float kBaseHeight = 0.05f;
};
