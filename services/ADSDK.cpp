/*
 * Shows rewarded video ads through one of two networks and passes the outcome on. A request sets
 * up the active network, stores an outcome handler and starts a coroutine that polls until an ad
 * is ready and then shows it. The network's callbacks later reach that handler through
 * AdPlayResult. A success is sent to the server, whose answer comes back through the handlers
 * bound in BindHandlers and fires the reward event; a failure fires the event directly. All steps
 * share one State without a lock.
 */
#include "services/ADSDK.h"

#include "foundation/CSThreadCoroutine.h"
#include "foundation/DelaySeconds.h"
#include "foundation/Listener.h"
#include "foundation/TextSplit.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/DateTime.h"
#include "services/AdNetworks.h"
#include "services/BuildSettings.h"
#include "services/HandlerMessage.h"
#include "services/MessageBox.h"
#include "services/PlacementAdBridge.h"

#include <exception>
#include <string>
#include <utility>

namespace {

using platform::SceneAdEvent;

// Everything the class remembers between calls. ResetForTests replaces the whole object, so code
// that may run later, such as callbacks and the show coroutine, asks S() again instead of keeping
// a reference.
struct State {
    bool preloadAdDone = false;
    int residuePlayCount = 0;
    bool playedFirstFightWinAd = false;
    ListenEvent<bool> adStoreRewardEvent;
    ListenEvent<bool, int> adFirstFightWinRewardEvent;
    std::function<void()> noADPlayEvent = [] {
        MessageBox::ShowMessage("播放失败", "暂无可播放的广告，再稍后再试！", 0.1f);
    };
    // Where the running show reports; set by the show requests.
    std::function<void(bool)> adPlayResultEvent;
    // The placement-based network is active: chosen by the parity of the local time's seconds.
    bool usePlacementAd = platform::DateTime::Now().Second() % 2 == 0;
    std::vector<std::string> scenes;
    bool isInitPlacementAd = false;
    bool isInitSceneAd = false;
    // Empty until the first show; isShowing() reads it.
    std::shared_ptr<CSCoroutineInternal::Proxy> showADCoroutineProxy;
};

std::unique_ptr<State>& StateSlot() {
    static std::unique_ptr<State> state = std::make_unique<State>();
    return state;
}

State& S() {
    return *StateSlot();
}

// Reports to the running show's outcome handler, if any. A copy runs: the handler may start the next
// request, which sets a new one.
void AdPlayResult(bool result) {
    const std::function<void(bool)> handler = S().adPlayResultEvent;
    Listener::Fire(handler, result);
}

void LogSceneAd(std::string_view callback, const std::string& text) {
    Util::Log("ADSDK." + std::string(callback) + ": " + text);
}

std::vector<std::string> SplitAtComma(const std::string& text) {
    const auto pieces = SplitText(text, ',');
    return {pieces.begin(), pieces.end()};
}

void OnPreloadSucceeded(const std::string& text) {
    LogSceneAd("OnPreloadSucceeded", text);
    // One flag serves both networks; Init clears it when it first sets up either of them.
    S().preloadAdDone = true;
    S().scenes = SplitAtComma(text);
    platform::SceneAdNetwork& network = AdNetworks::Scene();
    // The scene parameters are read for the log line only; of this callback's text, just the scene
    // names are kept.
    for (const std::string& scene : S().scenes) {
        Util::Log("ad scene " + scene +
                  ": intParam = " + std::to_string(network.IntParameter(scene, "intParam", -44)) +
                  ", floatParam = " + std::to_string(network.FloatParameter(scene, "floatParam", -44.44f)) +
                  ", stringParam = " + network.StringParameter(scene, "stringParam", "NONE") +
                  ", imageParam = " + network.StringParameter(scene, "imageParam", ""));
    }
}

// What a show asks of its network: ready while polling (loaded and showable), showable at the last
// check, and the show itself; with the log line of a show that found no video.
struct Show {
    bool (*ready)();
    bool (*canShow)();
    void (*show)();
    const char* notShown;
};

bool SceneReady() {
    // Stricter than SceneCanShow, which leaves out the preload flag. After the wait has run out, a
    // scene the network calls showable is therefore still shown, even if no preload success was
    // reported.
    return S().preloadAdDone && AdNetworks::Scene().CanShowAdScene(BuildSettings::SceneAdScene());
}

bool SceneCanShow() {
    return AdNetworks::Scene().CanShowAdScene(BuildSettings::SceneAdScene());
}

void ShowScene() {
    platform::SceneAdNetwork& network = AdNetworks::Scene();
    const std::string_view scene = BuildSettings::SceneAdScene();
    const std::string image = network.CrossPromotionImagePath(scene);
    // The cross-promotion calls are made only when the network has an image path, and they come
    // before the video; the scene's ad is requested in either case.
    if (!image.empty()) {
        Util::Log("ADSDK cross-promotion image: " + image);
        network.ShowCrossPromotionView(scene);
        network.ReportCrossPromotionViewClosed(scene);
    }
    network.ShowAdScene(scene);
}

bool PlacementReady() {
    return S().preloadAdDone && PlacementAdBridge::IsRewardReady();
}

// The Show is taken by value, so it lives in the coroutine's frame across the waits; a reference
// to the caller's temporary would dangle after the first one.
CSRoutine RunShow(Show show) {
    for (int counter = 0; !show.ready();) {
        co_yield DelaySeconds(1.0f);
        // With a limit of 3, ready() is asked at about 0, 1 and 2 seconds, and the loop is left at
        // 3 for the final canShow() check. An ad that is ready at once is shown without waiting.
        if (++counter >= ADSDK::kShowWaitSeconds) {
            break;
        }
    }
    if (show.canShow()) {
        show.show();
        // The coroutine ends once the show is asked for, so isShowing() covers the polling and not
        // the video itself. From here on the outcome comes from the network's callbacks.
        co_return;
    }
    // The next request tries the other network. The flip comes before the report, so a listener
    // that asks for adProvider() already sees the new one.
    S().usePlacementAd = !S().usePlacementAd;
    AdPlayResult(false);
    Listener::Fire(S().noADPlayEvent);
    Util::Log(show.notShown);
}

// The outcomes of the two requests.
void StoreAdResult(bool result) {
    // A success does not fire the event yet: HandleResAdStoreRewardSuccess does so when the server
    // has answered. The provider is read at the time of the report.
    if (result) {
        NetworkClient::Send(
            std::make_shared<Msgs::ReqAdStoreRewardSuccess>(std::string(ADSDK::adProvider()), 1));
    } else {
        S().adStoreRewardEvent.Fire(false);
    }
}

void FirstFightWinAdResult(bool result) {
    if (result) {
        NetworkClient::Send(
            std::make_shared<Msgs::ReqAdFirstFightWinRewardSuccess>(std::string(ADSDK::adProvider())));
    } else {
        // No server is involved in a failure, so the amount is 0.
        S().adFirstFightWinRewardEvent.Fire(false, 0);
    }
}

// A request while a show is polling is refused before it touches the running show's outcome handler.
void Request(std::function<void(bool)> outcome) {
    // Needed on every request, not just the first: the active network may have been flipped since,
    // and the other one is set up only when its turn comes.
    ADSDK::Init();
    if (ADSDK::isShowing()) {
        Util::Log("上一次播放还未结束！");
        return;
    }
    // Stored before the show starts, so the handler is in place however soon an outcome is
    // reported.
    S().adPlayResultEvent = std::move(outcome);
    ADSDK::ShowAd();
}

} // namespace

bool ADSDK::preloadAdDone() {
    return S().preloadAdDone;
}

void ADSDK::preloadAdDone(bool done) {
    S().preloadAdDone = done;
}

int ADSDK::residuePlayCount() {
    return S().residuePlayCount;
}

bool ADSDK::playedFirstFightWinAd() {
    return S().playedFirstFightWinAd;
}

std::string_view ADSDK::adProvider() {
    return S().usePlacementAd ? kPlacementAdProvider : kSceneAdProvider;
}

// True once either network was set up, even if the active one is the other.
bool ADSDK::isInit() {
    return S().isInitSceneAd || S().isInitPlacementAd;
}

bool ADSDK::usePlacementAd() {
    return S().usePlacementAd;
}

bool ADSDK::isInitSceneAd() {
    return S().isInitSceneAd;
}

bool ADSDK::isInitPlacementAd() {
    return S().isInitPlacementAd;
}

// The reference is to the live list, which the next successful preload replaces.
const std::vector<std::string>& ADSDK::scenes() {
    return S().scenes;
}

bool ADSDK::isShowing() {
    return S().showADCoroutineProxy && !S().showADCoroutineProxy->isFinished();
}

AdvertisingStatus ADSDK::Status() {
    return AdvertisingStatus{isInit(), preloadAdDone(), std::string(adProvider())};
}

// Listeners are attached to the State's own event, so ResetForTests drops them.
ListenEvent<bool>& ADSDK::adStoreRewardEvent() {
    return S().adStoreRewardEvent;
}

ListenEvent<bool, int>& ADSDK::adFirstFightWinRewardEvent() {
    return S().adFirstFightWinRewardEvent;
}

// Handed out by reference, so a caller can put its own reaction in place of the default message
// box.
std::function<void()>& ADSDK::noADPlayEvent() {
    return S().noADPlayEvent;
}

void ADSDK::ShowStoreAd() {
    Request(&StoreAdResult);
}

void ADSDK::ShowFirstFightWinAd() {
    Request(&FirstFightWinAdResult);
}

void ADSDK::Init() {
    State& s = S();
    // Exceptions are logged and stop here, so Request still goes on to ShowAd, where polling
    // decides whether there is an ad.
    try {
        if (!s.usePlacementAd) {
            if (!s.isInitSceneAd) {
                s.preloadAdDone = false;
                // Set before the network is touched, so setup runs once per State, also when a
                // later step throws.
                s.isInitSceneAd = true;
                platform::SceneAdNetwork& network = AdNetworks::Scene();
                network.SetDebugMode(true);
                // Registered before Initialise, so a finish reported during that call is not
                // missed.
                network.SetCallback(SceneAdEvent::InitFinished, [](const std::string& text) {
                    AdNetworks::Scene().TagPayingLevel(platform::SceneAdPayingLevel::MediumPayer, "CNY", 0,
                                                       0);
                    LogSceneAd("OnInitFinished", text);
                });
                network.Initialise(BuildSettings::SceneAdAppKey());
                PreloadAd();
            }
        } else if (!s.isInitPlacementAd) {
            s.preloadAdDone = false;
            s.isInitPlacementAd = true;
            PlacementAdBridge::Init();
            // These two callbacks are the placement network's counterpart to the scene network's
            // outcome events in PreloadAd: a reward given reports true, a failure reports false.
            PlacementAdBridge::AdRewardSuccessCallback() = [](const std::string& text) {
                Util::Log("ADSDK placement reward given: " + text);
                AdPlayResult(true);
            };
            PlacementAdBridge::AdRewardFailedCallback() = [](const std::string& text) {
                Util::Log("ADSDK placement reward closed: " + text);
                AdPlayResult(false);
            };
        }
    } catch (...) {
        Util::LogException(std::current_exception());
    }
}

// Registers the callbacks first and calls Preload last, so that no early event is lost.
// RewardSucceeded is the one event that reports true; AdShowFailed, AdClosed and RewardFailed
// report false. AdCompleted is only logged: a video played to its end does not count as a reward
// by itself.
void ADSDK::PreloadAd() {
    platform::SceneAdNetwork& network = AdNetworks::Scene();
    network.SetCallback(SceneAdEvent::PreloadSucceeded, &OnPreloadSucceeded);
    network.SetCallback(SceneAdEvent::PreloadFailed,
                        [](const std::string& text) { LogSceneAd("OnPreloadFailed", text); });
    network.SetCallback(SceneAdEvent::CrossPromotionAdLoaded,
                        [](const std::string& text) { LogSceneAd("OnCrossPromotionAdLoaded", text); });
    network.SetCallback(SceneAdEvent::VideoAdLoaded,
                        [](const std::string& text) { LogSceneAd("OnVideoAdLoaded", text); });
    network.SetCallback(SceneAdEvent::AdShown,
                        [](const std::string& text) { LogSceneAd("OnAdShown", text); });
    network.SetCallback(SceneAdEvent::AdShowFailed, [](const std::string& text) {
        LogSceneAd("OnAdShowFailed", text);
        AdPlayResult(false);
    });
    network.SetCallback(SceneAdEvent::AdCompleted,
                        [](const std::string& text) { LogSceneAd("OnAdCompleted", text); });
    network.SetCallback(SceneAdEvent::AdClosed, [](const std::string& text) {
        LogSceneAd("OnAdClosed", text);
        AdPlayResult(false);
    });
    network.SetCallback(SceneAdEvent::AdClicked,
                        [](const std::string& text) { LogSceneAd("OnAdClicked", text); });
    network.SetCallback(SceneAdEvent::RewardSucceeded, [](const std::string& text) {
        LogSceneAd("OnRewardSucceeded", text);
        AdPlayResult(true);
    });
    network.SetCallback(SceneAdEvent::RewardFailed, [](const std::string& text) {
        LogSceneAd("OnRewardFailed", text);
        AdPlayResult(false);
    });
    network.Preload();
}

void ADSDK::ShowAd() {
    if (isShowing()) {
        Util::Log("上一次播放还未结束！");
        return;
    }
    // The network is chosen here, when the show starts. The coroutine carries that network's
    // functions with it, so a change of usePlacementAd during the wait does not affect it.
    S().showADCoroutineProxy = CSThreadCoroutine::StartCoroutine(
        S().usePlacementAd ? ShowPlacementAd() : ShowSceneAd(), CSThreadCoroutine::neverDestroy());
}

// An ordinary function that returns RunShow's coroutine. The pointers name functions, so nothing
// here has to outlive the call.
CSRoutine ADSDK::ShowSceneAd() {
    return RunShow(Show{&SceneReady, &SceneCanShow, &ShowScene, "CanShowAdScene is false."});
}

CSRoutine ADSDK::ShowPlacementAd() {
    // The two checks differ only in the preload flag, which PlacementReady also asks for.
    return RunShow(Show{&PlacementReady, &PlacementAdBridge::IsRewardReady, &PlacementAdBridge::ShowRewardAd,
                        "IsRewardReady is false."});
}

// Until this has run, the server's answers have no way into the handlers below, and a rewarded ad
// would not fire its event.
void ADSDK::BindHandlers() {
    MsgHandle::Bind("ADSDK.HandleCmdAdInfo", &ADSDK::HandleCmdAdInfo);
    MsgHandle::Bind("ADSDK.HandleResAdStoreRewardSuccess", &ADSDK::HandleResAdStoreRewardSuccess);
    MsgHandle::Bind("ADSDK.HandleResAdFirstFightWinRewardSuccess",
                    &ADSDK::HandleResAdFirstFightWinRewardSuccess);
}

void ADSDK::HandleCmdAdInfo(const std::shared_ptr<Msg>& msg) {
    if (const auto cmd = HandlerMessage<Msgs::CmdAdInfo>(msg, "ADSDK.HandleCmdAdInfo")) {
        // The server's values replace the stored ones; nothing in this class counts plays down by
        // itself. Without a usable message the old values stay.
        S().residuePlayCount = cmd->storeAdResiduePlayCount;
        S().playedFirstFightWinAd = cmd->playedFirstFightWinAd;
    }
}

void ADSDK::HandleResAdStoreRewardSuccess(const std::shared_ptr<Msg>& msg) {
    if (const auto res =
            HandlerMessage<Msgs::ResAdStoreRewardSuccess>(msg, "ADSDK.HandleResAdStoreRewardSuccess")) {
        Util::Log("ad gameCurrency:" + std::to_string(res->gameCurrency));
        // The amount granted decides the result: 50 fires true, 0 fires false.
        S().adStoreRewardEvent.Fire(res->gameCurrency > 0);
    }
}

void ADSDK::HandleResAdFirstFightWinRewardSuccess(const std::shared_ptr<Msg>& msg) {
    if (const auto res = HandlerMessage<Msgs::ResAdFirstFightWinRewardSuccess>(
            msg, "ADSDK.HandleResAdFirstFightWinRewardSuccess")) {
        Util::Log("ad gameCurrency:" + std::to_string(res->gameCurrency));
        // The amount goes along with the result: 50 fires true and 50, 0 fires false and 0.
        S().adFirstFightWinRewardEvent.Fire(res->gameCurrency > 0, res->gameCurrency);
    }
}

void ADSDK::ResetForTests() {
    // The coroutine is stopped first, because its proxy is held by the State that is replaced
    // below; otherwise it could wake up and act on the new one. The new State also picks its
    // network afresh.
    CSThreadCoroutine::StopCoroutine(S().showADCoroutineProxy);
    PlacementAdBridge::ResetForTests();
    StateSlot() = std::make_unique<State>();
}
