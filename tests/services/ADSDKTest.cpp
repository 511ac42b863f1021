// Rewarded video advertising over the scripted ad packages: the network the clock chooses, the
// initialisation of each network, the polling show with its failure after 10 s, the outcomes of the
// packages' callbacks, a request refused while a show polls, and the desktop packages.

#include "AdsFixture.h"
#include "engine/TestHost.h"
#include "foundation/CoroutineDriverMono.h"
#include "foundation/LogCapture.h"
#include "net/lockstep/LocalServices.h"
#include "services/BuildSettings.h"
#include "services/PlacementAdBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::PlacementAdEvent;
using platform::SceneAdEvent;
using Operations = std::vector<std::string>;

// Drives ADSDK with frames of the test host instead of real time, so ten seconds of polling pass
// at once and on exact frames.
class ADSDKTest : public ::testing::Test {
protected:
    // The members exist before this body runs, so the coroutine driver starts with the test host
    // in place.
    ADSDKTest() { CoroutineDriverMono::Init(); }
    // One test installs ADSDK as the status source. Clearing it here for every test keeps it out
    // of the next one.
    ~ADSDKTest() override { AdvertisingBridge::SetSource(nullptr); }

    // Engine seconds of frames of 1/60 s.
    void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Counts at one level only. Exceptions are logged at another level and are counted through log
    // directly.
    int Logged(std::string_view part) const { return log.Count(Util::LogLevel::日志, part); }

    // Declared first, so it is built before the host and the ad fakes and destroyed after them.
    LogCapture log;
    engine::TestHost host;
    AdsScope ads;
};

// An even second picks PLAD and an odd one SCAD; 58 and 59 try the rule at the end of the minute.
// The choice alone initialises nothing, the first show does.
TEST_F(ADSDKTest, TheSecondOfTheClockChoosesTheNetworkThatTheFirstShowInitialises) {
    struct Case {
        int second;
        std::string_view provider;
    };
    for (const Case c : {Case{0, "PLAD"}, Case{1, "SCAD"}, Case{58, "PLAD"}, Case{59, "SCAD"}}) {
        SCOPED_TRACE(c.second);
        // The fakes live through all cases, so without clearing, second 58 would count the
        // Initialise of second 0 as well.
        ads.scene->ClearCalls();
        ads.placement->ClearCalls();
        ads.StartAt(c.second);
        EXPECT_EQ(ADSDK::adProvider(), c.provider);
        EXPECT_FALSE(ADSDK::isInit());

        ADSDK::ShowStoreAd();
        const bool placement = c.provider == "PLAD";
        EXPECT_TRUE(ADSDK::isInit());
        EXPECT_EQ(ADSDK::isInitPlacementAd(), placement);
        EXPECT_EQ(ADSDK::isInitSceneAd(), !placement);
        EXPECT_EQ(ads.placement->Count("Initialise"), placement ? 1u : 0u);
        EXPECT_EQ(ads.scene->Count("Initialise"), placement ? 0u : 1u);
    }
}

TEST_F(ADSDKTest, TheSceneNetworkIsInitialisedOnceWithTheBuildsKeyAndPreloads) {
    ads.StartAt(1);
    ADSDK::ShowStoreAd();
    EXPECT_EQ(ads.scene->Operations(), (Operations{"SetDebugMode", "Initialise", "Preload"}));
    EXPECT_EQ(ads.scene->CallsOf("SetDebugMode")[0].arguments, Operations{"true"});
    EXPECT_EQ(ads.scene->CallsOf("Initialise")[0].arguments,
              Operations{std::string(BuildSettings::SceneAdAppKey())});

    // The package's answer to the initialisation tags the player's paying level.
    EXPECT_TRUE(ads.scene->Fire(SceneAdEvent::InitFinished, "ok"));
    const auto tags = ads.scene->CallsOf("TagPayingLevel");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].arguments, (Operations{"MediumPayer", "CNY", "0", "0"}));

    // The preload's scenes are kept and each one's parameters read with their defaults.
    EXPECT_FALSE(ADSDK::preloadAdDone());
    // The comma separates the scene names, so this one string becomes two scenes.
    ads.scene->Load("main,bonus");
    EXPECT_TRUE(ADSDK::preloadAdDone());
    EXPECT_EQ(ADSDK::scenes(), (Operations{"main", "bonus"}));
    EXPECT_EQ(Logged("ad scene bonus: intParam = -44"), 1);

    // Goes past the 10 s limit of the show still polling. Before that, the next request would be
    // refused.
    Run(12.0f);
    ADSDK::ShowStoreAd();
    EXPECT_EQ(ads.scene->Count("Initialise"), 1u);
}

TEST_F(ADSDKTest, ThePlacementNetworkIsInitialisedOnceForTheApplicationWithAFreshTestAccount) {
    // Must be set before the show, which calls Initialise and logs this answer.
    ads.placement->SetInitialiseAnswer("7");
    ads.StartAt(0);
    ADSDK::ShowStoreAd();
    EXPECT_EQ(ads.placement->Operations(), (Operations{"Initialise", "SetPackageName", "InitTestProfile"}));
    EXPECT_EQ(ads.placement->CallsOf("Initialise")[0].arguments, Operations{"2"});
    EXPECT_EQ(Logged("initResult :7"), 1);
    EXPECT_EQ(ads.placement->CallsOf("SetPackageName")[0].arguments, Operations{"com.Tessel.Thornbastion"});

    ASSERT_TRUE(ads.placement->testProfile().has_value());
    const platform::PlacementAdTestProfile& profile = *ads.placement->testProfile();
    // The account is new each time, so only its form can be checked: 32 characters, none outside
    // the lower-case hexadecimal digits.
    EXPECT_EQ(profile.accountId.size(), 32u);
    EXPECT_EQ(profile.accountId.find_first_not_of("0123456789abcdef"), std::string::npos)
        << profile.accountId;
    EXPECT_TRUE(profile.completedTask);
    EXPECT_EQ(profile.paid, 0);
    EXPECT_EQ(profile.channel, "");
    EXPECT_EQ(profile.gender, "");
    EXPECT_EQ(profile.age, -1);
    EXPECT_TRUE(profile.tags.empty());

    // Every event of the package has a callback; the load report marks the video preloaded.
    EXPECT_TRUE(ads.placement->FireInit(true, "ready"));
    EXPECT_TRUE(ads.placement->Fire(PlacementAdEvent::ExitAdCancelled, "exit", "t"));
    EXPECT_EQ(Logged("ActionForSdkExitAdDidExit: placement = exit"), 1);
    // A failed load leaves the flag false, and a later successful load still sets it.
    EXPECT_TRUE(ads.placement->FailRewardVideoLoad("no fill"));
    EXPECT_FALSE(ADSDK::preloadAdDone());
    EXPECT_TRUE(ads.placement->LoadRewardVideo());
    EXPECT_TRUE(ADSDK::preloadAdDone());

    Run(12.0f);
    ADSDK::ShowStoreAd();
    EXPECT_EQ(ads.placement->Count("Initialise"), 1u);
}

// Follows the change of network in both directions: a show that fails after 10 s hands over to the
// other network, and the clock has no further say.
TEST_F(ADSDKTest, AShowWithoutVideoFailsAfterTenSecondsAndTheOtherNetworkServesTheNext) {
    ads.StartAt(1);
    // Initialise before loading, because each initialisation starts the video as unloaded.
    ADSDK::Init();
    ads.scene->Load("scene1"); // loaded, never ready
    ADSDK::ShowStoreAd();
    // Checks fall at 0, 1, up to 9 s, which makes ten. Stopping on the half second keeps the count
    // clear of the frame on which the next one runs.
    Run(9.5f);
    EXPECT_TRUE(ADSDK::isShowing());
    EXPECT_TRUE(ads.boxes.boxes.empty());
    EXPECT_TRUE(ads.storeOutcomes.empty());
    EXPECT_EQ(ads.scene->Count("CanShowAdScene"), 10u) << "one check at the start and one a second";

    // Passes the 10 s mark: one last check, the eleventh, then the failure with its message box
    // and a single false.
    Run(1.0f);
    EXPECT_FALSE(ADSDK::isShowing());
    EXPECT_EQ(ads.scene->Count("CanShowAdScene"), 11u);
    EXPECT_EQ(ads.scene->Count("ShowAdScene"), 0u);
    EXPECT_EQ(ads.storeOutcomes, std::vector<bool>{false});
    ASSERT_EQ(ads.boxes.boxes.size(), 1u);
    EXPECT_EQ(ads.boxes.boxes[0].form, MessageBoxRecorder::Form::Message);
    EXPECT_EQ(ads.boxes.boxes[0].title, "播放失败");
    EXPECT_EQ(ads.boxes.boxes[0].message, "暂无可播放的广告，再稍后再试！");
    EXPECT_FLOAT_EQ(ads.boxes.boxes[0].fadeTime, 0.1f);
    EXPECT_EQ(Logged("CanShowAdScene is false."), 1);
    // The clock still stands at second 1, so the failure alone has moved the choice to PLAD.
    EXPECT_EQ(ADSDK::adProvider(), "PLAD");

    // The placement-based network, initialised now for the first time, shows its video at once.
    EXPECT_EQ(ads.placement->Count("Initialise"), 0u);
    ADSDK::ShowStoreAd();
    EXPECT_EQ(ads.placement->Count("Initialise"), 1u);
    // The video becomes ready only after the request's first check, so the check one second later
    // shows it.
    ads.MakeReady();
    Run(1.5f);
    EXPECT_EQ(ads.placement->CallsOf("ShowRewardVideo").at(0).arguments, Operations{"adtoreward1"});
    // The flag covers the polling only: it is already down although no event has closed the video
    // yet.
    EXPECT_FALSE(ADSDK::isShowing());

    // It fails in its turn, and the scene-based network comes back without a second initialisation.
    ads.placement->SetRewardReady(false);
    ADSDK::ShowStoreAd();
    Run(10.5f);
    EXPECT_EQ(Logged("IsRewardReady is false."), 1);
    EXPECT_EQ(ads.boxes.boxes.size(), 2u);
    EXPECT_EQ(ADSDK::adProvider(), "SCAD");
    ADSDK::ShowStoreAd();
    EXPECT_EQ(ads.scene->Count("Initialise"), 1u);
}

// While polling, a show needs a video that is both loaded and ready. The last check at 10 s asks
// only whether the network can show one, so a ready video that was never reported loaded appears
// then.
TEST_F(ADSDKTest, AShowWaitsForALoadedAndReadyVideoAndAsksTheNetworkOnceMoreAtTheEnd) {
    struct Case {
        const char* name;
        bool loaded;
        bool ready;
        float readyAt;        // seconds after the request; 0: before it
        float stillPollingAt; // a moment at which the show still polls; 0: none
        // Seconds after the request by which the show is over. For a video ready at 3.5 s this is
        // 4.5, which takes in the check at 4 s; 0 means it ends within the request itself.
        float endsBy;
        bool shown;
    };
    const Case cases[] = {
        {"ready at once", true, true, 0.0f, 0.0f, 0.0f, true},
        {"ready while polling", true, true, 3.5f, 0.0f, 4.5f, true},
        {"ready but never reported loaded: shown at the last check", false, true, 0.0f, 9.5f, 10.5f, true},
        {"loaded but never ready", true, false, 0.0f, 9.5f, 10.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int second : {0, 1}) {
            SCOPED_TRACE(second);
            // StartAt resets ADSDK but not the fakes, so readiness left over from the previous
            // case is withdrawn here.
            ads.scene->SetCanShow(false);
            ads.placement->SetRewardReady(false);
            ads.StartAt(second);
            ADSDK::Init();
            // Feeds both networks alike, so the same case serves whichever one the second has
            // chosen.
            const auto apply = [&] {
                if (c.loaded) {
                    ads.placement->LoadRewardVideo();
                    ads.scene->Load("scene1");
                }
                ads.scene->SetCanShow(c.ready);
                ads.placement->SetRewardReady(c.ready);
            };
            // The shown count grows through all cases, so only the difference from here belongs to
            // this one.
            const std::size_t before = ads.Shown();
            float now = 0.0f;
            if (c.readyAt == 0.0f) {
                apply();
            }
            ADSDK::ShowStoreAd();
            if (c.readyAt > 0.0f) {
                Run(c.readyAt);
                // Keeps the time already run, so the later moments stay measured from the request:
                // ready at 3.5 and over by 4.5 leaves 1 s to run.
                now = c.readyAt;
                apply();
            }
            if (c.stillPollingAt > 0.0f) {
                Run(c.stillPollingAt - now);
                now = c.stillPollingAt;
                EXPECT_TRUE(ADSDK::isShowing());
                EXPECT_EQ(ads.Shown(), before);
            }
            Run(c.endsBy - now);
            EXPECT_FALSE(ADSDK::isShowing());
            EXPECT_EQ(ads.Shown() - before, c.shown ? 1u : 0u);
            // A shown video reports nothing until its package fires an event, whereas a failed
            // show has already reported false.
            EXPECT_EQ(ads.storeOutcomes.empty(), c.shown);
        }
    }
}

TEST_F(ADSDKTest, TheSceneNetworkShowsTheCrossPromotionViewBeforeTheAdScene) {
    ads.StartAt(1);
    // The promotion view appears in the sequence below because an image path is set.
    ads.scene->SetCrossPromotionImage("/cache/promo.png");
    ads.MakeReady();
    // Drops the initialisation calls made by MakeReady, so the list below starts with the show.
    ads.scene->ClearCalls();
    ADSDK::ShowStoreAd();
    // The network is asked twice although it is ready at once: by the polling check and again just
    // before showing. The closing of the promotion view is reported without any event from the
    // package, and the ad scene comes last.
    EXPECT_EQ(ads.scene->Operations(),
              (Operations{"CanShowAdScene", "CanShowAdScene", "CrossPromotionImagePath",
                          "ShowCrossPromotionView", "ReportCrossPromotionViewClosed", "ShowAdScene"}));
    EXPECT_EQ(ads.scene->CallsOf("ShowAdScene")[0].arguments,
              Operations{std::string(BuildSettings::SceneAdScene())});
    EXPECT_EQ(Logged("/cache/promo.png"), 1);
}

// Each failure event gives exactly one false, on the event of the kind of show that ran, and
// leaves the other kind's record empty.
TEST_F(ADSDKTest, ThePackagesFailuresReachTheRunningShowsOutcomeAsFalse) {
    struct Case {
        int second;
        SceneAdEvent sceneEvent; // for the scene-based network
        PlacementAdEvent placementEvent;
    };
    for (const bool firstWin : {false, true}) {
        // The empty braces only fill the event of the network that the second does not choose, and
        // that value is never fired.
        for (const Case c :
             {Case{1, SceneAdEvent::AdClosed, {}}, Case{1, SceneAdEvent::AdShowFailed, {}},
              Case{1, SceneAdEvent::RewardFailed, {}}, Case{0, {}, PlacementAdEvent::RewardVideoClosed}}) {
            SCOPED_TRACE(testing::Message()
                         << "first win " << firstWin << ", second " << c.second << ", event "
                         << static_cast<int>(c.sceneEvent) << "/" << static_cast<int>(c.placementEvent));
            ads.StartAt(c.second);
            ads.MakeReady();
            firstWin ? ADSDK::ShowFirstFightWinAd() : ADSDK::ShowStoreAd();
            // Ensures the video has been handed to the package, so the outcome below comes from
            // the fired event and not from a polling failure.
            ASSERT_FALSE(ADSDK::isShowing());
            if (c.second == 0) {
                ads.placement->Fire(c.placementEvent, "adtoreward1", "closed");
            } else {
                ads.scene->Fire(c.sceneEvent, "failed");
            }
            if (firstWin) {
                EXPECT_EQ(ads.firstWinOutcomes, (std::vector<std::pair<bool, int>>{{false, 0}}));
                EXPECT_TRUE(ads.storeOutcomes.empty());
            } else {
                EXPECT_EQ(ads.storeOutcomes, std::vector<bool>{false});
                EXPECT_TRUE(ads.firstWinOutcomes.empty());
            }
        }
    }
}

// Runs both orders, since the refused request must not redirect the outcome of the running show to
// its own event.
TEST_F(ADSDKTest, ARequestWhileAShowPollsIsRefusedAndLeavesTheRunningOutcome) {
    for (const bool storeRuns : {true, false}) {
        SCOPED_TRACE(storeRuns ? "store show running" : "first-win show running");
        // The first round leaves the network able to show. Without this, the second round's show
        // would end at once and nothing would be refused.
        ads.scene->SetCanShow(false);
        ads.StartAt(1);
        storeRuns ? ADSDK::ShowStoreAd() : ADSDK::ShowFirstFightWinAd();
        Run(2.5f);
        // The log still holds the refusal of the first round, so the check is for one more line.
        const int refusedBefore = Logged("上一次播放还未结束！");
        storeRuns ? ADSDK::ShowFirstFightWinAd() : ADSDK::ShowStoreAd();
        EXPECT_EQ(Logged("上一次播放还未结束！"), refusedBefore + 1);

        ads.scene->ClearCalls();
        ads.MakeReady();
        // Covers 2.5 s to 3.5 s, and with it the check at 3 s. Had the refused request started a
        // routine of its own, a second video would be counted.
        Run(1.0f);
        EXPECT_EQ(ads.scene->Count("ShowAdScene"), 1u) << "one show routine only";
        ads.scene->Fire(SceneAdEvent::AdClosed);
        if (storeRuns) {
            EXPECT_EQ(ads.storeOutcomes, std::vector<bool>{false});
            EXPECT_TRUE(ads.firstWinOutcomes.empty());
        } else {
            EXPECT_EQ(ads.firstWinOutcomes, (std::vector<std::pair<bool, int>>{{false, 0}}));
            EXPECT_TRUE(ads.storeOutcomes.empty());
        }
    }
}

// A throwing package costs the player only the failed show: the exception is logged and the show
// still runs to its end.
TEST_F(ADSDKTest, AFailedInitialisationIsLoggedAndNotTriedAgain) {
    ads.scene->ThrowOnInitialise("no native library");
    ads.StartAt(1);
    ADSDK::ShowStoreAd();
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "no native library"), 1);
    // The network counts as initialised even though the package threw, which is what prevents
    // another attempt. The Preload that normally follows is not reached.
    EXPECT_TRUE(ADSDK::isInitSceneAd());
    EXPECT_EQ(ads.scene->Count("Preload"), 0u);
    Run(10.5f);
    EXPECT_EQ(ads.storeOutcomes, std::vector<bool>{false}) << "the show still ends with its failure";

    ads.placement->ThrowOnInitialise("no native library");
    ads.StartAt(0);
    ADSDK::ShowStoreAd();
    EXPECT_TRUE(ADSDK::isInitPlacementAd());
    Run(10.5f);
    // Each failed show switches the network, so this request goes to the scene network and the
    // third one returns to the placement network, where no second Initialise may follow.
    ADSDK::ShowStoreAd();
    Run(10.5f);
    ADSDK::ShowStoreAd();
    EXPECT_EQ(ads.placement->Count("Initialise"), 1u);
}

TEST_F(ADSDKTest, TheStatusThatTheLockstepReportsFollowsADSDK) {
    // The bridge is given the function itself, so each Read takes the state of that moment and has
    // to be repeated after every step.
    AdvertisingBridge::SetSource(&ADSDK::Status);
    ads.StartAt(1);
    auto status = AdvertisingBridge::Read();
    EXPECT_FALSE(status.isInit);
    EXPECT_FALSE(status.preloadAdDone);
    EXPECT_EQ(status.adProvider, "SCAD");

    ADSDK::ShowStoreAd();
    ads.scene->Load("scene1");
    status = AdvertisingBridge::Read();
    EXPECT_TRUE(status.isInit);
    EXPECT_TRUE(status.preloadAdDone);
    EXPECT_EQ(status.adProvider, "SCAD");

    // The scene is loaded but never ready, so the show fails and the choice moves to PLAD.
    Run(10.5f);
    status = AdvertisingBridge::Read();
    // Still true for a placement network not yet initialised: the flag speaks for either network,
    // not for the chosen one.
    EXPECT_TRUE(status.isInit);
    EXPECT_EQ(status.adProvider, "PLAD");
    ADSDK::ShowStoreAd();
    EXPECT_FALSE(AdvertisingBridge::Read().preloadAdDone) << "each initialisation starts unloaded";
}

TEST_F(ADSDKTest, TheDesktopPackagesNeverShowAVideo) {
    // Null takes the fakes out and leaves the desktop packages in use. The ads member puts the
    // earlier networks back at the end.
    AdNetworks::InstallScene(nullptr);
    AdNetworks::InstallPlacement(nullptr);
    ads.StartAt(1);
    // Only the first network comes from the clock. The later two follow from each failed show
    // handing over to the other.
    for (const std::string_view provider : {"SCAD", "PLAD", "SCAD"}) {
        SCOPED_TRACE(provider);
        EXPECT_EQ(ADSDK::adProvider(), provider);
        ADSDK::ShowStoreAd();
        EXPECT_FALSE(ADSDK::preloadAdDone());
        Run(10.5f);
        EXPECT_FALSE(ADSDK::isShowing());
    }
    EXPECT_EQ(ads.storeOutcomes, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ads.boxes.boxes.size(), 3u);
    // The placement package serves only the second of the three shows, so its answer is logged
    // once.
    EXPECT_EQ(Logged("initResult :no advertising package on this platform"), 1);
}

} // namespace
