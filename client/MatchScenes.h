#pragma once
// The scenes the match controllers load, built in code and registered by name: "GVG" (the team
// match's main scene: the presentation binding, the match camera and the target ring, and the default
// input source until the combat screen sets one; without a default source the command loop sends its
// frames without choices), "{map}_Art" for every listed map (the ground, the map's obstacles as
// blocks and the two bases), the tutorial's "GuideCombat" and "GuideCombat_Art" built the same way from
// the tutorial's template, and empty stand-ins "Login" and "Main" unless the menus
// registered theirs first.
// The interface adds its part of a match scene (the loading screen, the result window) through
// hooks().buildInterface, called with the scene's name at the end of the scene's building; empty, the
// scene has no interface.

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class SceneManager;
} // namespace engine

class MatchScenes {
public:
    MatchScenes() = delete;

    struct Hooks {
        std::function<void(std::string_view sceneName)> buildInterface;
    };
    static Hooks& hooks();

    // Registers the scenes (the art scenes for the maps loaded so far).
    static void Register(engine::SceneManager& scenes);

    // Names and tuning of the built objects, in one place.
    static constexpr const char* kPerformCombatObject = "PerformCombat";
    static constexpr const char* kCombatCameraObject = "CombatCamera";
    static constexpr const char* kCombatInputObject = "CombatInput";
    static constexpr float kObstacleHeight = 2.0f;
    static constexpr float kBaseHeight = 0.05f;
};
