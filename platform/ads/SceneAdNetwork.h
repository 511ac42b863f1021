#pragma once

// SceneAdNetwork: the scene-based rewarded-video package, whose ads are shown by an ad-scene
// identifier. What the client calls of it and the events it reports, each with one text.
//
// The base keeps the callbacks; a form reports an event through Report, on the thread that calls it
// (the main thread), sometimes from inside an operation (a preload that fails at once reports it
// before Preload returns). Setting a callback again replaces it; an event without one is dropped.
//
// Forms: DesktopSceneAdNetwork (no package: initialises, never loads a video, can never show) and
// FakeSceneAdNetwork (scripted, for tests).

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

enum class SceneAdEvent {
    InitFinished,
    PreloadSucceeded, // the text is the preloaded ad scenes, joined by ","
    PreloadFailed,
    CrossPromotionAdLoaded,
    VideoAdLoaded,
    AdShown,
    AdShowFailed,
    AdCompleted,
    AdClosed,
    AdClicked,
    RewardSucceeded,
    RewardFailed,
};

// The paying level the client tags its players with (the package knows others; the client uses
// only this one).
enum class SceneAdPayingLevel { MediumPayer };

class SceneAdNetwork {
public:
    using Callback = std::function<void(const std::string& text)>;

    virtual ~SceneAdNetwork() = default;
    SceneAdNetwork(const SceneAdNetwork&) = delete;
    SceneAdNetwork& operator=(const SceneAdNetwork&) = delete;

    void SetCallback(SceneAdEvent event, Callback callback);

    virtual void SetDebugMode(bool on) = 0;
    virtual void Initialise(std::string_view appKey) = 0;
    virtual void TagPayingLevel(SceneAdPayingLevel level, std::string_view currency, double amount,
                                double totalAmount) = 0;
    virtual void Preload() = 0;
    virtual bool CanShowAdScene(std::string_view adScene) = 0;
    // The image of the ad scene's cross-promotion view; empty when it has none.
    virtual std::string CrossPromotionImagePath(std::string_view adScene) = 0;
    virtual void ShowCrossPromotionView(std::string_view adScene) = 0;
    virtual void ReportCrossPromotionViewClosed(std::string_view adScene) = 0;
    virtual void ShowAdScene(std::string_view adScene) = 0;
    // A parameter of the ad scene, or `fallback` when the scene does not set it.
    virtual int IntParameter(std::string_view adScene, std::string_view name, int fallback) = 0;
    virtual float FloatParameter(std::string_view adScene, std::string_view name, float fallback) = 0;
    virtual std::string StringParameter(std::string_view adScene, std::string_view name,
                                        std::string_view fallback) = 0;

protected:
    SceneAdNetwork() = default;
    // Calls the event's callback with `text`; false when none is set. What the callback throws passes
    // to the caller.
    bool Report(SceneAdEvent event, const std::string& text) const;

private:
    std::map<SceneAdEvent, Callback> mCallbacks;
};

} // namespace platform
