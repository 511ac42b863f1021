/*
 * Holds one shared pointer per advertising package and hands out plain references to what it
 * points at, so callers reach whichever package was installed last. A reference does not keep its
 * package alive: once the pointer returned by an install is dropped, the replaced package may be
 * destroyed, so fetch the reference again after an install.
 */
#include "services/AdNetworks.h"

#include "platform/ads/DesktopPlacementAdNetwork.h"
#include "platform/ads/DesktopSceneAdNetwork.h"

#include <utility>

namespace {

std::shared_ptr<platform::SceneAdNetwork>& SceneInUse() {
    // Built on first use, so a first call through InstallScene still creates the desktop form and
    // hands that back.
    static std::shared_ptr<platform::SceneAdNetwork> network =
        std::make_shared<platform::DesktopSceneAdNetwork>();
    return network;
}

std::shared_ptr<platform::PlacementAdNetwork>& PlacementInUse() {
    static std::shared_ptr<platform::PlacementAdNetwork> network =
        std::make_shared<platform::DesktopPlacementAdNetwork>();
    return network;
}

} // namespace

platform::SceneAdNetwork& AdNetworks::Scene() {
    return *SceneInUse();
}

platform::PlacementAdNetwork& AdNetworks::Placement() {
    return *PlacementInUse();
}

std::shared_ptr<platform::SceneAdNetwork>
AdNetworks::InstallScene(std::shared_ptr<platform::SceneAdNetwork> network) {
    return std::exchange(SceneInUse(),
                         network ? std::move(network) : std::make_shared<platform::DesktopSceneAdNetwork>());
}

std::shared_ptr<platform::PlacementAdNetwork>
AdNetworks::InstallPlacement(std::shared_ptr<platform::PlacementAdNetwork> network) {
    return std::exchange(PlacementInUse(), network ? std::move(network)
                                                   : std::make_shared<platform::DesktopPlacementAdNetwork>());
}
