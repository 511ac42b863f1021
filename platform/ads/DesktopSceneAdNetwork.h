#pragma once

// DesktopSceneAdNetwork: the scene-based package of a build that has none (the desktop). It
// initialises (reporting InitFinished at once), never loads a video (every preload reports
// PreloadFailed at once), can show no ad scene and has no cross-promotion view; a show asked for all
// the same reports AdShowFailed. Parameters are the caller's fallbacks.

#include "platform/ads/SceneAdNetwork.h"

namespace platform {

class DesktopSceneAdNetwork final : public SceneAdNetwork {
public:
    static constexpr std::string_view kNoPackage = "no advertising package on this platform";

    void SetDebugMode(bool on) override;
    void Initialise(std::string_view appKey) override;
    void TagPayingLevel(SceneAdPayingLevel level, std::string_view currency, double amount,
                        double totalAmount) override;
    void Preload() override;
    bool CanShowAdScene(std::string_view adScene) override;
    std::string CrossPromotionImagePath(std::string_view adScene) override;
    void ShowCrossPromotionView(std::string_view adScene) override;
    void ReportCrossPromotionViewClosed(std::string_view adScene) override;
    void ShowAdScene(std::string_view adScene) override;
    int IntParameter(std::string_view adScene, std::string_view name, int fallback) override;
    float FloatParameter(std::string_view adScene, std::string_view name, float fallback) override;
    std::string StringParameter(std::string_view adScene, std::string_view name,
                                std::string_view fallback) override;
};

} // namespace platform
