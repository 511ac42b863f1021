// The clock synchronisation: round trips, the offset refreshed only from fast exchanges, the match's
// statistics with the advertising snapshot, the estimate between answers, and the offline loop.

#include "net/lockstep/TimeSync.h"

#include "LockstepTestSupport.h"
#include "net/ConnAgent.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgHandle.h"

#include <cmath>

namespace {

using lockstep_test::LockstepTest;

class TimeSyncTest : public LockstepTest {
protected:
    void TearDown() override {
        AdvertisingBridge::SetSource(nullptr);
        LockstepTest::TearDown();
    }
    // An answer to a request sent `rtt` + `stay` seconds before the current time, from a server whose
    // clock runs `offset` seconds ahead.
    std::shared_ptr<Msg> Answer(double rtt, float stay, double offset = 2.0) {
        const platform::DateTime received = platform::DateTime::UtcNow();
        const platform::DateTime sent = received.AddSeconds(-(rtt + static_cast<double>(stay)));
        const platform::DateTime serverAnswered = received.AddSeconds(offset - rtt / 2);
        auto res = std::make_shared<Msgs::ResTimeSync>(sent.ToBinary(), stay, serverAnswered.ToBinary());
        res->receiveTime = received;
        return res;
    }
};

TEST_F(TimeSyncTest, AnswersSetTheRoundTripAndOnlyFastOnesTheOffset) {
    AdvertisingBridge::SetSource([] { return AdvertisingStatus{true, true, "PLAD"}; });
    auto agent = CSNew<ConnAgent>();
    auto sync = CSNew<TimeSync>(agent);

    sync->OnResTimeSync(Answer(0.08, 0.01f));
    EXPECT_NEAR(sync->rtt(), 0.08, 1e-6);
    EXPECT_NEAR(sync->offsetToServer(), 2.0, 1e-6);
    EXPECT_NEAR(sync->minRTT, 0.08, 1e-6);
    EXPECT_NEAR(sync->maxRTT, 0.08, 1e-6);
    EXPECT_EQ(sync->packageAmount, 1.0);
    EXPECT_TRUE(sync->adBeginInit && sync->adPreloadDone);
    EXPECT_EQ(sync->adProvider, "PLAD");

    AdvertisingBridge::SetSource(nullptr);         // only the first answer's snapshot counts
    sync->OnResTimeSync(Answer(0.084, 0.0f, 3.0)); // within 5 ms of the fastest: refreshes the offset
    EXPECT_NEAR(sync->offsetToServer(), 3.0, 1e-6);
    sync->OnResTimeSync(Answer(0.09, 0.0f, 4.0)); // slower: the offset stays, the statistics count it
    EXPECT_NEAR(sync->offsetToServer(), 3.0, 1e-6);
    EXPECT_NEAR(sync->rtt(), 0.09, 1e-6);
    EXPECT_NEAR(sync->maxRTT, 0.09, 1e-6);
    EXPECT_EQ(sync->adProvider, "PLAD");

    // The server says it held the request longer than the whole exchange took: a 0 s sample.
    sync->OnResTimeSync(Answer(-0.05, 0.2f));
    EXPECT_EQ(sync->rtt(), 0.0);
    EXPECT_EQ(sync->minRTT, 0.0);
    EXPECT_EQ(sync->packageAmount, 4.0);
    EXPECT_NEAR(sync->amountRTT, 0.08 + 0.084 + 0.09, 1e-6);
    sync->Destroy();
    agent->Destroy();
}

TEST_F(TimeSyncTest, OfflineTheRequestsLoopBackAndAreAnsweredOncePerSecond) {
    auto agent = CSNew<ConnAgent>(Loopback());
    auto sync = CSNew<TimeSync>(agent);
    Pass(); // the request comes back and is answered
    Pass(); // the answer comes back
    EXPECT_EQ(sync->packageAmount, 1.0);
    EXPECT_GE(sync->rtt(), 0.0);
    EXPECT_LT(sync->rtt(), 0.02);
    for (int i = 0; i < 62; ++i) {
        Pass();
    }
    EXPECT_EQ(sync->packageAmount, 2.0);
    // A lost link ends the requests for good.
    agent->connection()->Destroy();
    for (int i = 0; i < 120; ++i) {
        Pass();
    }
    EXPECT_EQ(sync->packageAmount, 2.0);
    sync->Destroy();
    agent->Destroy();
}

TEST_F(TimeSyncTest, WithoutAnAnswerTheEstimateClimbsWithTheWait) {
    auto agent = CSNew<ConnAgent>(Loopback());
    ASSERT_TRUE(MsgHandle::Bind("HandleReqTimeSync", nullptr)); // nobody answers
    auto sync = CSNew<TimeSync>(agent);
    sync->OnResTimeSync(Answer(0.05, 0.0f));
    for (int i = 0; i < 30; ++i) {
        Pass(0.01);
    }
    // The request left at the construction, 0.3 s ago: the estimate grew from the last answer's
    // 0.05 s by about the time waited since.
    EXPECT_NEAR(sync->rtt(), 0.35, 0.011);
    sync->Destroy();
    agent->Destroy();
}

} // namespace
