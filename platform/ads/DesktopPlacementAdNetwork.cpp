#include "platform/ads/DesktopPlacementAdNetwork.h"

namespace platform {

std::string DesktopPlacementAdNetwork::Initialise(int) {
    ReportInit(true, std::string(kNoPackage));
    return std::string(kNoPackage);
}

void DesktopPlacementAdNetwork::SetPackageName(std::string_view) {}

void DesktopPlacementAdNetwork::InitTestProfile(const PlacementAdTestProfile&) {}

bool DesktopPlacementAdNetwork::IsRewardVideoReady() {
    return false;
}

void DesktopPlacementAdNetwork::ShowRewardVideo(std::string_view placement) {
    Report(PlacementAdEvent::RewardVideoClosed, std::string(placement), std::string(kNoPackage));
}

} // namespace platform
