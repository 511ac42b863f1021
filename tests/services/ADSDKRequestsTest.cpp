// Rewarded video advertising against the loopback main server: the report of a watched video with
// the server's answer, and the server's push of the store plays left.

#include "AdsFixture.h"
#include "LoginFixture.h"
#include "net/messages/PlayerStateMsgs.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace {

using platform::PlacementAdEvent;
using platform::SceneAdEvent;
using Peer = testpeers::MainServerPeer;

// Joins the loopback server of LoginFixture to the scripted ad packages. The ads member is built
// before the constructor body, so the handlers are bound with the fakes installed, and it is
// destroyed before the server fixture beneath it.
class ADSDKRequestsTest : public LoginFixture {
protected:
    ADSDKRequestsTest() { ADSDK::BindHandlers(); }

    // The active network gives the reward and then closes the video, as one watched to its end.
    void WatchToTheEnd() {
        // Reads the network active at this moment, so StartAt must have chosen it before.
        if (ADSDK::usePlacementAd()) {
            ads.placement->Fire(PlacementAdEvent::RewardVideoGiven, "adtoreward1", "given");
            ads.placement->Fire(PlacementAdEvent::RewardVideoClosed, "adtoreward1", "closed");
        } else {
            ads.scene->Fire(SceneAdEvent::RewardSucceeded, "rewarded");
            ads.scene->Fire(SceneAdEvent::AdClosed, "closed");
        }
    }

    AdsScope ads;
};

// Each watched video gives two outcomes: false from the close, then the server's verdict, true for
// a grant of 30 and false for 0. Both networks go through both verdicts.
TEST_F(ADSDKRequestsTest, AWatchedStoreVideoIsReportedOnceAndTheServersAnswerDecides) {
    // The server grants 30, then nothing, and so on.
    auto answered = std::make_shared<std::atomic<int>>(0);
    server.On(MsgNoNS::Game::ReqAdStoreRewardSuccess, [answered](const std::shared_ptr<Msg>&) {
        // fetch_add returns the count before the increment, so the four reports of this test are
        // answered 30, 0, 30, 0. The inner loop's order of true, then false, depends on that.
        const int grant = answered->fetch_add(1) % 2 == 0 ? 30 : 0;
        return Peer::Reply(std::make_shared<Msgs::ResAdStoreRewardSuccess>(grant));
    });
    Connect();

    // Never reset between rounds, since the server keeps what it received: the waits are for 1, 2,
    // 3 and 4 reports in total.
    std::size_t reports = 0;
    for (const auto& [second, provider] : {std::pair{0, "PLAD"}, std::pair{1, "SCAD"}}) {
        SCOPED_TRACE(provider);
        ads.StartAt(second);
        for (const bool granted : {true, false}) {
            ads.storeOutcomes.clear();
            // With the video ready before the request, the very first check shows it, so the count
            // can be asserted without running frames.
            ads.MakeReady();
            const std::size_t shown = ads.Shown();
            ADSDK::ShowStoreAd();
            ASSERT_EQ(ads.Shown(), shown + 1);

            WatchToTheEnd();
            EXPECT_EQ(ads.storeOutcomes, std::vector<bool>{false}) << "the close reports false at once";
            ++reports;
            ASSERT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqAdStoreRewardSuccess, reports));
            const auto report = std::dynamic_pointer_cast<Msgs::ReqAdStoreRewardSuccess>(
                server.Received(MsgNoNS::Game::ReqAdStoreRewardSuccess).back());
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(report->successCount, 1);
            EXPECT_EQ(report->adProvider.value_or(""), provider);

            // The answer travels through the loopback connection, so the second outcome has to be
            // waited for.
            ASSERT_TRUE(Until([&] { return ads.storeOutcomes.size() == 2; }));
            EXPECT_EQ(ads.storeOutcomes, (std::vector<bool>{false, granted}));
        }
    }
    // Gives a surplus report time to arrive before the final count, which must still be four.
    Run(0.2f);
    EXPECT_EQ(server.Received(MsgNoNS::Game::ReqAdStoreRewardSuccess).size(), reports);
}

// The first-win event carries the amount with the verdict: the first round ends in true with 20,
// the second in false with 0. Both rounds start with the close's false and 0.
TEST_F(ADSDKRequestsTest, AWatchedFirstWinVideoIsReportedAndTheGrantReachesItsEvent) {
    auto answered = std::make_shared<std::atomic<int>>(0);
    server.On(MsgNoNS::Game::ReqAdFirstFightWinRewardSuccess, [answered](const std::shared_ptr<Msg>&) {
        const int grant = answered->fetch_add(1) == 0 ? 20 : 0;
        return Peer::Reply(std::make_shared<Msgs::ResAdFirstFightWinRewardSuccess>(grant));
    });
    Connect();
    ads.StartAt(1);
    // The count is the running total of reports to wait for, not the number for one round.
    for (const auto& [expected, count] :
         {std::pair{std::pair{true, 20}, 1u}, std::pair{std::pair{false, 0}, 2u}}) {
        ads.firstWinOutcomes.clear();
        ads.MakeReady();
        ADSDK::ShowFirstFightWinAd();
        WatchToTheEnd();
        ASSERT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqAdFirstFightWinRewardSuccess, count));
        const auto report = std::dynamic_pointer_cast<Msgs::ReqAdFirstFightWinRewardSuccess>(
            server.Received(MsgNoNS::Game::ReqAdFirstFightWinRewardSuccess).back());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->adProvider.value_or(""), "SCAD");
        ASSERT_TRUE(Until([&] { return ads.firstWinOutcomes.size() == 2; }));
        EXPECT_EQ(ads.firstWinOutcomes, (std::vector<std::pair<bool, int>>{{false, 0}, expected}));
    }
    EXPECT_TRUE(server.Received(MsgNoNS::Game::ReqAdStoreRewardSuccess).empty());
}

// Each push replaces both values: 3 and true first, then 0 and false.
TEST_F(ADSDKRequestsTest, TheServersAdInfoGivesTheStorePlaysLeft) {
    ads.StartAt(1);
    EXPECT_EQ(ADSDK::residuePlayCount(), 0);
    EXPECT_FALSE(ADSDK::playedFirstFightWinAd());
    Connect();
    ASSERT_TRUE(server.Push(std::make_shared<Msgs::CmdAdInfo>(3, true)));
    // Only the play count is waited for. The first-win flag comes in the same message and is
    // checked once the count has changed.
    ASSERT_TRUE(Until([] { return ADSDK::residuePlayCount() == 3; }));
    EXPECT_TRUE(ADSDK::playedFirstFightWinAd());
    ASSERT_TRUE(server.Push(std::make_shared<Msgs::CmdAdInfo>(0, false)));
    ASSERT_TRUE(Until([] { return ADSDK::residuePlayCount() == 0; }));
    EXPECT_FALSE(ADSDK::playedFirstFightWinAd());
}

TEST_F(ADSDKRequestsTest, ARefusedRequestDoesNotTurnTheRunningStoreRewardIntoAFirstWinReport) {
    Connect();
    ads.StartAt(1);
    ADSDK::ShowStoreAd(); // nothing ready yet: the show polls
    // Leaves the show between its checks at 1 s and 2 s, so the first-win request meets a running
    // show and is refused.
    Run(1.5f);
    ADSDK::ShowFirstFightWinAd();
    ads.MakeReady();
    // Covers the time from 1.5 s to 2.5 s, and with it the check at 2 s that finds the video
    // ready.
    Run(1.0f);
    ASSERT_EQ(ads.Shown(), 1u);
    WatchToTheEnd();
    ASSERT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqAdStoreRewardSuccess, 1));
    // Leaves time for a wrong first-win report to arrive, as its absence could not be waited for.
    Run(0.2f);
    EXPECT_TRUE(server.Received(MsgNoNS::Game::ReqAdFirstFightWinRewardSuccess).empty());
}

} // namespace
