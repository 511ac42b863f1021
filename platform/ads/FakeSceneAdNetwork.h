#pragma once

// FakeSceneAdNetwork: a scriptable scene-based package for tests. It records every operation with its
// arguments in order, answers from its script (whether an ad scene can be shown, the cross-promotion
// image, an initialisation that throws) and reports only the events the test fires, at the moment it
// fires them, as the package does on the phone:
//
//     platform::FakeSceneAdNetwork ads;
//     ads.Load("scene1,scene2");                      // the preload succeeded
//     ads.SetCanShow(true);                           // the ad scene is ready
//     ads.Fire(platform::SceneAdEvent::RewardSucceeded);
//     ads.Fire(platform::SceneAdEvent::AdClosed);
//
// Parameters answer the caller's fallbacks. Main thread only.

#include "platform/ads/SceneAdNetwork.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class FakeSceneAdNetwork final : public SceneAdNetwork {
public:
    struct Call {
        std::string operation; // the operation's name, "Initialise"
        std::vector<std::string> arguments;
    };

    // Script.
    void SetCanShow(bool canShow) { mCanShow = canShow; }
    void SetCrossPromotionImage(std::string path) { mImagePath = std::move(path); }
    // The next Initialise throws std::runtime_error(message) (after it is recorded).
    void ThrowOnInitialise(std::string message) { mInitialiseFailure = std::move(message); }

    // Reports the event as the package would; false when the client set no callback for it.
    bool Fire(SceneAdEvent event, const std::string& text = {}) const { return Report(event, text); }
    // The preload succeeded with these ad scenes (joined by ",").
    bool Load(const std::string& adScenes) const { return Fire(SceneAdEvent::PreloadSucceeded, adScenes); }

    const std::vector<Call>& Calls() const { return mCalls; }
    std::vector<Call> CallsOf(std::string_view operation) const;
    std::size_t Count(std::string_view operation) const { return CallsOf(operation).size(); }
    // The operations' names in order, without the parameter reads.
    std::vector<std::string> Operations() const;
    void ClearCalls() { mCalls.clear(); }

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

private:
    void Record(std::string operation, std::vector<std::string> arguments = {});

    bool mCanShow = false;
    std::string mImagePath;
    std::optional<std::string> mInitialiseFailure;
    std::vector<Call> mCalls;
};

} // namespace platform
