#pragma once

// SceneLayers: the engine layers the game names at start-up, in one place. The presentation's ray casts
// find heroes on "Hero", the pointer's ground pick casts against "SceneGround", the drops bounce off
// "SceneObstacle", and effects shown inside the interface (a name's flame) draw on "UI3D".

#include "engine/Layers.h"

#include <string_view>

class SceneLayers {
public:
    SceneLayers() = delete;

    static constexpr int kSceneGround = 8;
    static constexpr int kSceneObstacle = 9;
    static constexpr int kHero = 10;
    static constexpr int kUI3D = 11;

    static constexpr std::string_view kSceneGroundName = "SceneGround";
    static constexpr std::string_view kSceneObstacleName = "SceneObstacle";
    static constexpr std::string_view kHeroName = "Hero";
    static constexpr std::string_view kUI3DName = "UI3D";

    // Names the layers above; naming them again changes nothing.
    static void Name(engine::Layers& layers);
};
