#pragma once

// ADSDK: rewarded video advertising over the two ad packages (AdNetworks): the scene-based one, shown
// by the build's ad scene, and the placement-based one through PlacementAdBridge. The network is
// chosen by the clock when the class is first used (the placement-based one at an even second of the
// local time), initialised at its first show, and flipped after every show that found no video.
//
// A show polls the active network once a second for at most 10 s (checks at 0, 1, ..., 10 s) on the
// main-thread scheduler under the never-destroyed owner, and ends as soon as the video is on screen;
// the outcome then comes through the package's callbacks to the running show's outcome handler. A show
// that finds no video flips the network, reports false and shows the box "播放失败". A request made
// while a show is still polling is refused with the log line "上一次播放还未结束！" and leaves the
// running show and its outcome handler as they are.
//
// A watched store video is reported to the game server (ReqAdStoreRewardSuccess, successCount 1, the
// provider tag); the server's answer reaches adStoreRewardEvent (true when currency was granted). The
// package's close always reports false, so a watched video gives false and then, with the answer,
// true. The first-win video works the same way with its own request and event.
//
// Static state living for the process. Main thread only.

#include "foundation/CSCoroutineInternal.h"
#include "foundation/CSRoutine.h"
#include "foundation/ListenEvent.h"
#include "net/lockstep/LocalServices.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Msg;

class ADSDK {
public:
    ADSDK() = delete;

    static constexpr std::string_view kSceneAdProvider = "SCAD";
    static constexpr std::string_view kPlacementAdProvider = "PLAD";
    // A show gives up after this many one-second waits without a video.
    static constexpr int kShowWaitSeconds = 10;

    // The active network has reported a loaded reward video (false again at each initialisation).
    static bool preloadAdDone();
    static void preloadAdDone(bool done);
    // Store plays left and whether the first-win video was played, from the server (CmdAdInfo).
    static int residuePlayCount();
    static bool playedFirstFightWinAd();
    // "PLAD" while the placement-based network is active, else "SCAD".
    static std::string_view adProvider();
    // Either network has been initialised.
    static bool isInit();
    static bool usePlacementAd();
    static bool isInitSceneAd();
    static bool isInitPlacementAd();
    // The ad scenes of the scene-based package's last preload (diagnostics).
    static const std::vector<std::string>& scenes();
    // A show routine is still polling.
    static bool isShowing();
    // The three values of the lockstep's link-quality report.
    static AdvertisingStatus Status();

    // The outcome of a store video; of a first-win video with the currency granted.
    static ListenEvent<bool>& adStoreRewardEvent();
    static ListenEvent<bool, int>& adFirstFightWinRewardEvent();
    // Run when a show found no video; shows the box "播放失败" unless replaced.
    static std::function<void()>& noADPlayEvent();

    static void ShowStoreAd();
    static void ShowFirstFightWinAd();
    // Initialises the active network unless that was done (or tried) before.
    static void Init();
    // Sets the scene-based package's callbacks and asks it to preload.
    static void PreloadAd();
    // Starts the show routine of the active network unless one is still polling.
    static void ShowAd();
    static CSRoutine ShowSceneAd();
    static CSRoutine ShowPlacementAd();

    // Binds the handlers to their slots (after Msg::Init).
    static void BindHandlers();
    static void HandleCmdAdInfo(const std::shared_ptr<Msg>& msg);
    static void HandleResAdStoreRewardSuccess(const std::shared_ptr<Msg>& msg);
    static void HandleResAdFirstFightWinRewardSuccess(const std::shared_ptr<Msg>& msg);

    // Tests and tools: stops a running show and starts the class afresh (the clock chooses again).
    static void ResetForTests();
};
