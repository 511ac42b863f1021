#include "foundation/SceneLayers.h"

#include <string>

void SceneLayers::Name(engine::Layers& layers) {
    layers.SetName(kSceneGround, std::string(kSceneGroundName));
    layers.SetName(kSceneObstacle, std::string(kSceneObstacleName));
    layers.SetName(kHero, std::string(kHeroName));
    layers.SetName(kUI3D, std::string(kUI3DName));
}
