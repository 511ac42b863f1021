#include "platform/ads/DesktopSceneAdNetwork.h"

namespace platform {

void DesktopSceneAdNetwork::SetDebugMode(bool) {}

void DesktopSceneAdNetwork::Initialise(std::string_view) {
    Report(SceneAdEvent::InitFinished, std::string(kNoPackage));
}

void DesktopSceneAdNetwork::TagPayingLevel(SceneAdPayingLevel, std::string_view, double, double) {}

void DesktopSceneAdNetwork::Preload() {
    Report(SceneAdEvent::PreloadFailed, std::string(kNoPackage));
}

bool DesktopSceneAdNetwork::CanShowAdScene(std::string_view) {
    return false;
}

std::string DesktopSceneAdNetwork::CrossPromotionImagePath(std::string_view) {
    return {};
}

void DesktopSceneAdNetwork::ShowCrossPromotionView(std::string_view) {}

void DesktopSceneAdNetwork::ReportCrossPromotionViewClosed(std::string_view) {}

void DesktopSceneAdNetwork::ShowAdScene(std::string_view) {
    Report(SceneAdEvent::AdShowFailed, std::string(kNoPackage));
}

int DesktopSceneAdNetwork::IntParameter(std::string_view, std::string_view, int fallback) {
    return fallback;
}

float DesktopSceneAdNetwork::FloatParameter(std::string_view, std::string_view, float fallback) {
    return fallback;
}

std::string DesktopSceneAdNetwork::StringParameter(std::string_view, std::string_view,
                                                   std::string_view fallback) {
    return std::string(fallback);
}

} // namespace platform
