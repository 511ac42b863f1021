// The lockstep client: the release checks against the expected index, the refreshed receive time, the
// links a release is accepted from, the per-frame drive budget, and the submit message's bytes.

#include "net/lockstep/FrameSyncClient.h"

#include "LockstepTestSupport.h"
#include "combat/Combat.h"
#include "combat/match/FrameList.h"
#include "combat/match/GameMode.h"
#include "foundation/LogCapture.h"
#include "foundation/MemoryStream.h"
#include "net/ConnAgent.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgHandle.h"

#include <string>
#include <vector>

namespace {

using lockstep_test::LockstepTest;

std::shared_ptr<Msgs::CmdReleaseFrames> Release(int start, int count) {
    auto list = std::make_shared<FrameList>();
    for (int i = 0; i < count; ++i) {
        list->AddFrame(std::make_shared<Frame>());
    }
    return std::make_shared<Msgs::CmdReleaseFrames>(start, list);
}

class FrameSyncClientTest : public LockstepTest {
protected:
    void SetUp() override {
        LockstepTest::SetUp();
        // A record-only match: driving a frame records it, so the recorded count shows what was queued.
        match = NewMatch(false);
        for (int i = 0; i < 10; ++i) {
            match->DriveFrame(std::make_shared<Frame>());
        }
        agent = CSNew<ConnAgent>(Loopback());
        client = CSNew<FrameSyncClient>(match, agent);
    }
    void TearDown() override {
        client->Destroy();
        agent->Destroy();
        match->Destroy();
        LockstepTest::TearDown();
    }

    CSRef<GameMode> match;
    CSRef<ConnAgent> agent;
    CSRef<FrameSyncClient> client;
};

TEST_F(FrameSyncClientTest, AReleaseIsKeptOnlyFromTheExpectedIndexOn) {
    struct Case {
        int start;
        int count;
        int recordedAfter;
        const char* warning; // nullptr: none
        bool emptyWarning;
    };
    const Case cases[] = {
        {10, 3, 13, nullptr, false},                            // continues exactly: queued whole
        {12, 3, 10, "大于当前开始的同步帧(10)", false},         // skips an index: refused whole
        {8, 3, 11, "小于当前开始的同步帧(10)", false},          // overlaps: only the last frame is new
        {8, 2, 10, "小于当前开始的同步帧(10)", true},           // nothing new
        {-2147483647, 3, 10, "小于当前开始的同步帧(10)", true}, // far below: no wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " count " + std::to_string(c.count));
        TearDown();
        SetUp();
        LogCapture log;
        client->ReleaseFrames(Release(c.start, c.count));
        EXPECT_EQ(match->currentFrameIndex(), c.recordedAfter);
        EXPECT_EQ(log.Count(Util::LogLevel::警告, c.warning ? c.warning : "同步帧("), c.warning ? 1 : 0);
        EXPECT_EQ(log.Count(Util::LogLevel::警告, "收到的同步帧为空"), c.emptyWarning ? 1 : 0);
    }
}

TEST_F(FrameSyncClientTest, EveryReleaseAtTheIndexRefreshesTheReceiveTimeButARefusedOneDoesNot) {
    EXPECT_EQ(client->lastReceiveFrameTime(), 0.0);
    Pass(0.5);
    client->ReleaseFrames(Release(10, 0));
    EXPECT_EQ(match->currentFrameIndex(), 10);
    EXPECT_DOUBLE_EQ(client->lastReceiveFrameTime(), now());
    const double accepted = now();
    Pass(0.5);
    client->ReleaseFrames(Release(11, 1));
    EXPECT_DOUBLE_EQ(client->lastReceiveFrameTime(), accepted);
    Pass(0.5);
    client->ReleaseFrames(Release(4, 2)); // all held already: still a sign of a live server
    EXPECT_DOUBLE_EQ(client->lastReceiveFrameTime(), now());
}

TEST_F(FrameSyncClientTest, ReleasesAreTakenOnlyFromTheClientsOwnLockstepLink) {
    LogCapture log;
    // A release made locally, one from another link, and one from the client's own loopback.
    FrameSyncClient::HandleCmdReleaseFrames(Release(10, 1));
    auto foreign = Release(10, 1);
    auto otherHub = CSNew<ClientConnection>();
    otherHub->ConnectFake();
    foreign->connection = std::shared_ptr<Connection>(otherHub->fakeConnection());
    FrameSyncClient::HandleCmdReleaseFrames(foreign);
    EXPECT_EQ(match->currentFrameIndex(), 10);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "不是从对战服务器的连接收到的"), 2);

    agent->connection()->Send(Release(10, 2));
    Pass();
    EXPECT_EQ(match->currentFrameIndex(), 12);
    otherHub->Destroy();
}

TEST_F(FrameSyncClientTest, ASecondClientReplacesTheFirst) {
    LogCapture log;
    const auto second = CSNew<FrameSyncClient>(match, agent);
    EXPECT_TRUE(client->isDestroyed());
    EXPECT_EQ(FrameSyncClient::instance().get(), second.get());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "已经存在FrameSyncClient"), 1);
    second->Destroy();
    EXPECT_FALSE(FrameSyncClient::instance());
}

TEST_F(FrameSyncClientTest, AnEmptySubmitIsTheEnvelopeTheByte00AndAnEmptyFrame) {
    MemoryStream bytes;
    ASSERT_TRUE(Msg::Serialize(bytes, Msgs::ReqSubmitFrame(std::make_shared<Frame>())));
    const std::vector<std::uint8_t> expected{0x01, 0x00, 0xCA, 0x32, 0x00, 0x00}; // 13002 = 0x32CA
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.Bytes().begin(), bytes.Bytes().end()), expected);
}

// Driving 500 frames whose ticks take 1 ms each of wall time: the routine stops after about 0.1 s
// of work per pass and continues in the next, driving until the queue is empty.
TEST_F(FrameSyncClientTest, ABacklogIsWorkedOffWithinTheBudgetOfEachPass) {
    const CSRef<GameMode> real = NewMatch(true);
    const auto realClient = CSNew<FrameSyncClient>(real, agent);
    auto slowTicks = [](platform::ManualClock* c) -> CSRoutine {
        for (;;) {
            c->Advance(platform::TimeSpan::FromSeconds(0.001));
            co_yield nullptr;
        }
    };
    real->combat()->coroutine().StartCoroutine(slowTicks(clock.get()), CSWeakRef<CSObject>(real.get()));

    realClient->ReleaseFrames(Release(0, 500));
    std::vector<int> perPass{real->currentFrameIndex()};
    while (realClient->isDriving() && perPass.size() < 20) {
        const int before = real->currentFrameIndex();
        CSThreadCoroutine::Drive(now(), 1.0f / 60.0f); // no wall time between passes
        perPass.push_back(real->currentFrameIndex() - before);
    }
    EXPECT_EQ(real->currentFrameIndex(), 500);
    EXPECT_FALSE(realClient->isDriving());
    ASSERT_GE(perPass.size(), 5u);
    for (std::size_t i = 0; i + 1 < perPass.size(); ++i) {
        EXPECT_LE(perPass[i], 102) << "pass " << i;
        EXPECT_GE(perPass[i], 100) << "pass " << i;
    }
    realClient->Destroy();
    real->Destroy();
}

// A server that releases faster than the client drives: the queue grows to its bound, then the run that
// would pass it is refused whole and the link dropped; what was queued is still driven.
TEST_F(FrameSyncClientTest, ABacklogBeyondTheBoundDropsTheLinkAndKeepsWhatWasQueued) {
    const CSRef<GameMode> real = NewMatch(true);
    const auto realClient = CSNew<FrameSyncClient>(real, agent);
    auto slowTicks = [](platform::ManualClock* c) -> CSRoutine {
        for (;;) {
            c->Advance(platform::TimeSpan::FromSeconds(0.001));
            co_yield nullptr;
        }
    };
    real->combat()->coroutine().StartCoroutine(slowTicks(clock.get()), CSWeakRef<CSObject>(real.get()));
    constexpr int kRun = 200;
    LogCapture log;
    while (realClient->queuedFrameCount() + kRun <= FrameSyncClient::kMaxWaitingFrames) {
        realClient->ReleaseFrames(Release(realClient->expectedFrameIndex(), kRun));
    }
    EXPECT_TRUE(agent->connection());
    EXPECT_EQ(log.Count(Util::LogLevel::错误), 0);
    const std::size_t queued = realClient->queuedFrameCount();
    const int expected = realClient->expectedFrameIndex();
    realClient->ReleaseFrames(Release(expected, kRun));
    EXPECT_EQ(realClient->queuedFrameCount(), queued);
    EXPECT_EQ(realClient->expectedFrameIndex(), expected);
    EXPECT_FALSE(agent->connection());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "the link is dropped"), 1);
    // Later runs of the dropped link add no line.
    realClient->ReleaseFrames(Release(expected, kRun));
    EXPECT_EQ(log.Count(Util::LogLevel::错误), 1);
    realClient->Destroy();
    real->Destroy();
}

} // namespace
