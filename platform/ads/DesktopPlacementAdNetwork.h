#pragma once

// DesktopPlacementAdNetwork: the placement-based package of a build that has none (the desktop). It
// initialises (answering and reporting success at once), never loads a reward video and never has one
// ready; a show asked for all the same reports the video closed without a reward.

#include "platform/ads/PlacementAdNetwork.h"

namespace platform {

class DesktopPlacementAdNetwork final : public PlacementAdNetwork {
public:
    static constexpr std::string_view kNoPackage = "no advertising package on this platform";

    std::string Initialise(int mode) override;
    void SetPackageName(std::string_view packageName) override;
    void InitTestProfile(const PlacementAdTestProfile& profile) override;
    bool IsRewardVideoReady() override;
    void ShowRewardVideo(std::string_view placement) override;
};

} // namespace platform
