#pragma once

// PlacementAdBridge: the client's side of the placement-based rewarded-video package (AdNetworks).
// Init hands the package the bridge's callback methods, initialises it for the application and gives
// its A/B testing a fresh random account; afterwards a reward video that is given reaches
// AdRewardSuccessCallback and one that is closed reaches AdRewardFailedCallback (each with the
// package's text, and only when set). Every event of the package is logged.
//
// Static state living for the process. Main thread only.

#include <functional>
#include <string>
#include <string_view>

class PlacementAdBridge {
public:
    PlacementAdBridge() = delete;

    static constexpr std::string_view kPackageName = "com.Tessel.Thornbastion";
    static constexpr std::string_view kPlacement = "adtoreward1";
    static constexpr int kInitMode = 2;

    using RewardCallback = std::function<void(const std::string& text)>;
    static RewardCallback& AdRewardSuccessCallback();
    static RewardCallback& AdRewardFailedCallback();

    static void Init();
    static bool IsRewardReady();
    static void ShowRewardAd();

    // The package's events.
    static void ActionForSdkInitFinished(bool succeeded, const std::string& text);
    static void ActionForSdkInterstitialDidShow(const std::string& placement, const std::string& text);
    static void ActionForSdkInterstitialDidClick(const std::string& placement, const std::string& text);
    static void ActionForSdkInterstitialDidClose(const std::string& placement, const std::string& text);
    static void ActionForSdkBannerDidShow(const std::string& placement, const std::string& text);
    static void ActionForSdkBannerDidClick(const std::string& placement, const std::string& text);
    static void ActionForSdkBannerDidRemove(const std::string& placement, const std::string& text);
    static void ActionForSdkRewardDidOpen(const std::string& placement, const std::string& text);
    static void ActionForSdkRewardDidClick(const std::string& placement, const std::string& text);
    static void ActionForSdkRewardDidClose(const std::string& placement, const std::string& text);
    static void ActionForSdkRewardDidGiven(const std::string& placement, const std::string& text);
    static void ActionForSdkRewardDidAbandon(const std::string& placement, const std::string& text);
    static void ActionForSdkExitAdDidShow(const std::string& placement, const std::string& text);
    static void ActionForSdkExitAdDidClick(const std::string& placement, const std::string& text);
    static void ActionForSdkExitAdDidClickMore(const std::string& placement, const std::string& text);
    // Both the exit and the cancelled exit ad.
    static void ActionForSdkExitAdDidExit(const std::string& placement, const std::string& text);
    static void ActionForSdkRewardDidLoad(const std::string& text);
    static void ActionForSdkRewardDidLoadFail(const std::string& text);

    // Tests and tools: forgets both reward callbacks.
    static void ResetForTests();
};
