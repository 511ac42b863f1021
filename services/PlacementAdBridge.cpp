/*
 * Connects the ad package's events to the log and to two replaceable reward callbacks. Init
 * registers the static ActionForSdk methods with the network, initialises it and then supplies the
 * package name, the load callbacks and a test profile. From then on control comes from the
 * package: each event method writes a log line, the closed and given reward events also call the
 * matching slot, and a finished load is reported to ADSDK. The two slots are the only state held
 * here, and they may be set or replaced at any time, because they are read when the event arrives.
 */
#include "services/PlacementAdBridge.h"

#include "foundation/Util.h"
#include "services/ADSDK.h"
#include "services/AdNetworks.h"
#include "services/PlatformUtil.h"

#include <string>

namespace {

using platform::PlacementAdEvent;

// Gives the placement events one line format: action "X", placement "p" and text "t" are logged as
// "PlacementAdBridge.X: placement = p, t".
void LogEvent(std::string_view action, const std::string& placement, const std::string& text) {
    Util::Log("PlacementAdBridge." + std::string(action) + ": placement = " + placement + ", " + text);
}

// Calls a copy of the callback: it may set its own slot again.
void CallReward(const PlacementAdBridge::RewardCallback& slot, const std::string& text) {
    // The copy keeps the running function alive even if it assigns a new one to its own slot,
    // which would otherwise destroy it in the middle of the call. An empty slot makes the
    // condition false, so nothing is called.
    if (const PlacementAdBridge::RewardCallback callback = slot) {
        callback(text);
    }
}

} // namespace

// Answers a reference to the slot itself, so callers set the callback by assigning to the result.
// The function-local static is built at the first call and so does not depend on the start-up
// order of other statics.
PlacementAdBridge::RewardCallback& PlacementAdBridge::AdRewardSuccessCallback() {
    static RewardCallback callback;
    return callback;
}

// A second, separate slot that works the same way; setting one leaves the other as it was.
PlacementAdBridge::RewardCallback& PlacementAdBridge::AdRewardFailedCallback() {
    static RewardCallback callback;
    return callback;
}

// The event callbacks are registered before Initialise, so that an event raised while the package
// starts already has its method. The package name, the load callbacks and the test profile follow
// after Initialise.
void PlacementAdBridge::Init() {
    platform::PlacementAdNetwork& network = AdNetworks::Placement();
    network.SetInitCallback(&ActionForSdkInitFinished);
    network.SetCallback(PlacementAdEvent::InterstitialShown, &ActionForSdkInterstitialDidShow);
    network.SetCallback(PlacementAdEvent::InterstitialClicked, &ActionForSdkInterstitialDidClick);
    network.SetCallback(PlacementAdEvent::InterstitialClosed, &ActionForSdkInterstitialDidClose);
    network.SetCallback(PlacementAdEvent::BannerShown, &ActionForSdkBannerDidShow);
    network.SetCallback(PlacementAdEvent::BannerClicked, &ActionForSdkBannerDidClick);
    network.SetCallback(PlacementAdEvent::BannerRemoved, &ActionForSdkBannerDidRemove);
    network.SetCallback(PlacementAdEvent::RewardVideoOpened, &ActionForSdkRewardDidOpen);
    network.SetCallback(PlacementAdEvent::RewardVideoClicked, &ActionForSdkRewardDidClick);
    network.SetCallback(PlacementAdEvent::RewardVideoClosed, &ActionForSdkRewardDidClose);
    network.SetCallback(PlacementAdEvent::RewardVideoGiven, &ActionForSdkRewardDidGiven);
    network.SetCallback(PlacementAdEvent::RewardVideoAbandoned, &ActionForSdkRewardDidAbandon);
    network.SetCallback(PlacementAdEvent::ExitAdShown, &ActionForSdkExitAdDidShow);
    network.SetCallback(PlacementAdEvent::ExitAdClicked, &ActionForSdkExitAdDidClick);
    network.SetCallback(PlacementAdEvent::ExitAdMoreClicked, &ActionForSdkExitAdDidClickMore);
    network.SetCallback(PlacementAdEvent::ExitAdExit, &ActionForSdkExitAdDidExit);
    // Shares the method of ExitAdExit, so the log line alone does not tell a cancelled exit ad
    // from a confirmed one.
    network.SetCallback(PlacementAdEvent::ExitAdCancelled, &ActionForSdkExitAdDidExit);

    // The answer is only logged: the steps below run whatever it says. The outcome reported
    // through the init callback goes to ActionForSdkInitFinished.
    Util::Log("initResult :" + network.Initialise(kInitMode));
    network.SetPackageName(kPackageName);
    network.SetRewardVideoLoadCallbacks(&ActionForSdkRewardDidLoad, &ActionForSdkRewardDidLoadFail);

    platform::PlacementAdTestProfile profile;
    // Drawn anew on each call of Init and not stored here, so the profile's account differs from
    // one start to the next and is not the device identity.
    profile.accountId = PlatformUtil::NewRandomIdentifier();
    profile.completedTask = true;
    profile.paid = 0;
    profile.age = -1;
    network.InitTestProfile(profile);
}

bool PlacementAdBridge::IsRewardReady() {
    return AdNetworks::Placement().IsRewardVideoReady();
}

// Does not ask IsRewardReady itself; a caller that needs to know whether a video is loaded asks
// before calling this. The outcome comes back later through the reward events, not as a return
// value.
void PlacementAdBridge::ShowRewardAd() {
    AdNetworks::Placement().ShowRewardVideo(kPlacement);
}

void PlacementAdBridge::ActionForSdkInitFinished(bool succeeded, const std::string& text) {
    // Spells the flag out as a word, so success with the text "ok" ends the line with "True, ok".
    Util::Log(std::string("PlacementAdBridge.ActionForSdkInitFinished: ") + (succeeded ? "True" : "False") +
              ", " + text);
}

void PlacementAdBridge::ActionForSdkInterstitialDidShow(const std::string& placement,
                                                        const std::string& text) {
    LogEvent("ActionForSdkInterstitialDidShow", placement, text);
}

void PlacementAdBridge::ActionForSdkInterstitialDidClick(const std::string& placement,
                                                         const std::string& text) {
    LogEvent("ActionForSdkInterstitialDidClick", placement, text);
}

void PlacementAdBridge::ActionForSdkInterstitialDidClose(const std::string& placement,
                                                         const std::string& text) {
    LogEvent("ActionForSdkInterstitialDidClose", placement, text);
}

void PlacementAdBridge::ActionForSdkBannerDidShow(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkBannerDidShow", placement, text);
}

void PlacementAdBridge::ActionForSdkBannerDidClick(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkBannerDidClick", placement, text);
}

void PlacementAdBridge::ActionForSdkBannerDidRemove(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkBannerDidRemove", placement, text);
}

void PlacementAdBridge::ActionForSdkRewardDidOpen(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkRewardDidOpen", placement, text);
}

void PlacementAdBridge::ActionForSdkRewardDidClick(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkRewardDidClick", placement, text);
}

// Calls the failed slot on every close, without looking at whether a reward was given for the same
// video. Code that sets both slots must therefore be ready for both calls. The callback receives
// only the text; the placement appears in the log line alone.
void PlacementAdBridge::ActionForSdkRewardDidClose(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkRewardDidClose", placement, text);
    CallReward(AdRewardFailedCallback(), text);
}

void PlacementAdBridge::ActionForSdkRewardDidGiven(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkRewardDidGiven", placement, text);
    // The slot is looked up now and not at Init, so the callback set most recently is the one that
    // runs.
    CallReward(AdRewardSuccessCallback(), text);
}

// Only logged: neither reward slot is called for this event.
void PlacementAdBridge::ActionForSdkRewardDidAbandon(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkRewardDidAbandon", placement, text);
}

void PlacementAdBridge::ActionForSdkExitAdDidShow(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkExitAdDidShow", placement, text);
}

void PlacementAdBridge::ActionForSdkExitAdDidClick(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkExitAdDidClick", placement, text);
}

void PlacementAdBridge::ActionForSdkExitAdDidClickMore(const std::string& placement,
                                                       const std::string& text) {
    LogEvent("ActionForSdkExitAdDidClickMore", placement, text);
}

void PlacementAdBridge::ActionForSdkExitAdDidExit(const std::string& placement, const std::string& text) {
    LogEvent("ActionForSdkExitAdDidExit", placement, text);
}

void PlacementAdBridge::ActionForSdkRewardDidLoad(const std::string& text) {
    // Tells ADSDK that the preload is done before the log line is written.
    ADSDK::preloadAdDone(true);
    Util::Log("PlacementAdBridge.ActionForSdkRewardDidLoad: " + text);
}

// Only logged; unlike the successful load, it reports nothing to ADSDK.
void PlacementAdBridge::ActionForSdkRewardDidLoadFail(const std::string& text) {
    Util::Log("PlacementAdBridge.ActionForSdkRewardDidLoadFail: " + text);
}

// Empties the slots only. The methods that Init registered with the network stay registered, and a
// reward event arriving afterwards is logged without calling anything.
void PlacementAdBridge::ResetForTests() {
    AdRewardSuccessCallback() = nullptr;
    AdRewardFailedCallback() = nullptr;
}
