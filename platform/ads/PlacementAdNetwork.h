#pragma once

// PlacementAdNetwork: the placement-based rewarded-video package, whose reward video is shown by a
// placement name. What the client calls of it and the events it reports.
//
// The base keeps the callbacks; a form reports an event through its Report operations, on the thread
// that calls it (the main thread), sometimes from inside an operation. Setting a callback again
// replaces it; an event without one is dropped.
//
// Forms: DesktopPlacementAdNetwork (no package: initialises, never loads a video, can never show) and
// FakePlacementAdNetwork (scripted, for tests).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The events of the package's ads, each reported with the placement and a text.
enum class PlacementAdEvent {
    InterstitialShown,
    InterstitialClicked,
    InterstitialClosed,
    BannerShown,
    BannerClicked,
    BannerRemoved,
    RewardVideoOpened,
    RewardVideoClicked,
    RewardVideoClosed,
    RewardVideoGiven,
    RewardVideoAbandoned,
    ExitAdShown,
    ExitAdClicked,
    ExitAdMoreClicked,
    ExitAdExit,
    ExitAdCancelled,
};

// What the package's A/B testing knows of the player.
struct PlacementAdTestProfile {
    std::string accountId;
    bool completedTask = false;
    int paid = 0;
    std::string channel;
    std::string gender;
    int age = -1;
    std::vector<std::string> tags;

    friend bool operator==(const PlacementAdTestProfile&, const PlacementAdTestProfile&) = default;
};

class PlacementAdNetwork {
public:
    using InitCallback = std::function<void(bool succeeded, const std::string& text)>;
    using Callback = std::function<void(const std::string& placement, const std::string& text)>;
    using LoadCallback = std::function<void(const std::string& text)>;

    virtual ~PlacementAdNetwork() = default;
    PlacementAdNetwork(const PlacementAdNetwork&) = delete;
    PlacementAdNetwork& operator=(const PlacementAdNetwork&) = delete;

    void SetInitCallback(InitCallback callback);
    void SetCallback(PlacementAdEvent event, Callback callback);
    void SetRewardVideoLoadCallbacks(LoadCallback loaded, LoadCallback failed);

    // Initialises the package in `mode`; the answer is the package's own text.
    virtual std::string Initialise(int mode) = 0;
    virtual void SetPackageName(std::string_view packageName) = 0;
    virtual void InitTestProfile(const PlacementAdTestProfile& profile) = 0;
    virtual bool IsRewardVideoReady() = 0;
    virtual void ShowRewardVideo(std::string_view placement) = 0;

protected:
    PlacementAdNetwork() = default;
    // Each calls its callback; false when none is set. What a callback throws passes to the caller.
    bool ReportInit(bool succeeded, const std::string& text) const;
    bool Report(PlacementAdEvent event, const std::string& placement, const std::string& text) const;
    bool ReportRewardVideoLoaded(const std::string& text) const;
    bool ReportRewardVideoLoadFailed(const std::string& text) const;

private:
    InitCallback mInitCallback;
    std::map<PlacementAdEvent, Callback> mCallbacks;
    LoadCallback mLoaded;
    LoadCallback mLoadFailed;
};

} // namespace platform
