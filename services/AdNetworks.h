#pragma once

// AdNetworks: the two rewarded-video packages the advertising services call through. They are the
// desktop forms (no package: never a video to show) unless others are installed, as a phone build or
// a test does. Main thread only.

#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/SceneAdNetwork.h"

#include <memory>

class AdNetworks {
public:
    AdNetworks() = delete;

    // The packages in use.
    static platform::SceneAdNetwork& Scene();
    static platform::PlacementAdNetwork& Placement();
    // Put the package in use (null: the desktop form) and answer the one it replaces.
    static std::shared_ptr<platform::SceneAdNetwork>
    InstallScene(std::shared_ptr<platform::SceneAdNetwork> network);
    static std::shared_ptr<platform::PlacementAdNetwork>
    InstallPlacement(std::shared_ptr<platform::PlacementAdNetwork> network);
};
