// The in-process server: its tick arithmetic, merging one frame of every player per tick, the queue
// bound, releases gated by the player's last submit, and a match that does not freeze after a stall.

#include "net/lockstep/FrameSyncServer.h"

#include "LockstepTestSupport.h"
#include "combat/match/FrameList.h"
#include "combat/match/GameMode.h"
#include "foundation/LogCapture.h"
#include "net/ConnAgent.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/lockstep/LockstepTicks.h"
#include "net/messages/MatchMsgs.h"

#include <vector>

namespace {

using lockstep_test::LockstepTest;

TEST(LockstepTicks, TicksDueFollowTheFixedPointTickLength) {
    const struct {
        double seconds;
        int ticks;
    } cases[] = {{0.0, 0},    {-1.0, 0}, {0.0165, 0}, {0.0166, 1} /* the float 0.0166 lies below it */,
                 {0.0332, 2}, {1.0, 60}, {10.0, 602}, {300.0, 18072}};
    for (const auto& c : cases) {
        EXPECT_EQ(LockstepTicksDue(c.seconds), c.ticks) << c.seconds << " s";
    }
    EXPECT_EQ(FrameSyncServer::MaxFrameCount, 602);
}

// A link whose releases are recorded: a loopback link whose messages are read off the agent.
class FrameSyncServerTest : public LockstepTest {
protected:
    void SetUp() override {
        LockstepTest::SetUp();
        record = NewMatch(false);
        server = CSNew<FrameSyncServer>(record);
        agent = CSNew<ConnAgent>(Loopback());
        agent->RegisterReceiveMsg(
            MsgNo(MsgNoNS::GameModeNode::CmdReleaseFrames), [this](const std::shared_ptr<Msg>& m) {
                releases.push_back(std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(m));
            });
        service = CSNew<FrameSyncService>(server, PlayerId(3), agent);
    }
    void TearDown() override {
        server->Destroy();
        service->Destroy();
        agent->Destroy();
        record->Destroy();
        LockstepTest::TearDown();
    }
    // The player's submit as it arrives over the link.
    void Submit(std::shared_ptr<Frame> frame) {
        auto msg = std::make_shared<Msgs::ReqSubmitFrame>(std::move(frame));
        agent->ReceiveMsg(msg);
    }
    int ReleasedFrames() const {
        int n = 0;
        for (const auto& r : releases) {
            n += r->frameList->frameCount();
        }
        return n;
    }

    CSRef<GameMode> record;
    CSRef<FrameSyncServer> server;
    CSRef<ConnAgent> agent;
    CSRef<FrameSyncService> service;
    std::vector<std::shared_ptr<Msgs::CmdReleaseFrames>> releases;
};

TEST_F(FrameSyncServerTest, DrivingStartsAtOnceAndTicksFollowTheScheduler) {
    EXPECT_TRUE(server->isDriving());
    EXPECT_EQ(server->drivedCount(), 0);
    Pass(1.0);
    EXPECT_EQ(server->drivedCount(), 60);
    EXPECT_EQ(record->currentFrameIndex(), 60); // recorded even when empty
    int zeroOrOne = 0;
    for (int i = 0; i < 30; ++i) {
        const int before = server->drivedCount();
        Pass(0.016);
        const int ran = server->drivedCount() - before;
        EXPECT_TRUE(ran == 0 || ran == 1) << ran;
        zeroOrOne += ran;
    }
    EXPECT_EQ(zeroOrOne, LockstepTicksDue(1.48) - 60);
}

TEST_F(FrameSyncServerTest, EachTickMergesTheOldestFrameOfEveryPlayerInQueueOrder) {
    auto other = CSNew<ConnAgent>();
    auto second = CSNew<FrameSyncService>(server, PlayerId(7), other);
    for (int i = 0; i < 3; ++i) {
        Submit(FrameOf(std::make_shared<CCAddMoney>()));
    }
    second->SubmitCombatCommand(std::make_shared<CCLeave>());
    EXPECT_EQ(server->waitingFrameCount(PlayerId(3)), 3u);
    Pass(0.0167 * 3);
    ASSERT_EQ(record->currentFrameIndex(), 3);
    const auto& frames = record->frameList().frames;
    ASSERT_EQ(frames[0]->combatCommands.size(), 2u);
    EXPECT_EQ(frames[0]->combatCommands[0]->playerId(), PlayerId(3)); // the submitter's id is stamped
    EXPECT_EQ(frames[0]->combatCommands[1]->playerId(), PlayerId(7));
    EXPECT_EQ(frames[1]->combatCommands.size(), 1u);
    EXPECT_EQ(frames[2]->combatCommands.size(), 1u);
    second->Destroy();
    other->Destroy();
}

TEST_F(FrameSyncServerTest, APlayersQueueTakes603FramesAndDropsTheNext) {
    LogCapture log;
    for (int i = 0; i < 603; ++i) {
        server->_SubmitFrame(PlayerId(3), std::make_shared<Frame>());
    }
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "帧数量过大"), 0);
    server->_SubmitFrame(PlayerId(3), std::make_shared<Frame>());
    server->_SubmitFrame(PlayerId(3), nullptr);
    EXPECT_EQ(server->waitingFrameCount(PlayerId(3)), 603u);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "帧数量过大, playerId = 3"), 1);
}

TEST_F(FrameSyncServerTest, ReleasesFlowFromTheStartStopAfterFiveSilentSecondsAndResumeFromTheCursor) {
    Pass(0.1);
    Pass(); // the loopback hands the releases over on the pass after they were sent
    EXPECT_FALSE(releases.empty());
    EXPECT_EQ(releases.front()->startFrameIndex, 0);

    Submit(std::make_shared<Frame>()); // an empty submit: a sign of life only
    EXPECT_EQ(server->waitingFrameCount(PlayerId(3)), 0u);
    for (int i = 0; i < 310; ++i) { // 5.1 s of ordinary passes without a submit
        Pass();
    }
    const int cursor = service->currentFrameIndex();
    const std::size_t sent = releases.size();
    for (int i = 0; i < 240; ++i) {
        Pass();
    }
    EXPECT_EQ(service->currentFrameIndex(), cursor);
    EXPECT_EQ(releases.size(), sent);

    Submit(std::make_shared<Frame>());
    Pass();
    Pass();
    ASSERT_GT(releases.size(), sent);
    EXPECT_EQ(releases[sent]->startFrameIndex, cursor);
    EXPECT_EQ(releases[sent]->frameList->frameCount(), 200);
    // Every frame went out once, in order.
    for (std::size_t i = 1; i < releases.size(); ++i) {
        EXPECT_EQ(releases[i]->startFrameIndex,
                  releases[i - 1]->startFrameIndex + releases[i - 1]->frameList->frameCount());
    }
}

// A stall of the main thread longer than the player's five seconds of grace stops the player's
// submits (its releases are stale) and would stop the releases (its submits are stale) for ever.
TEST_F(FrameSyncServerTest, AStallOfTheServersOwnThreadDoesNotCountAsThePlayersSilence) {
    Submit(std::make_shared<Frame>());
    Pass();
    Pass(6.0);
    const int cursor = service->currentFrameIndex();
    EXPECT_EQ(cursor, record->currentFrameIndex());
    EXPECT_GT(cursor, 360);
    Pass();
    Pass();
    EXPECT_EQ(ReleasedFrames(), service->currentFrameIndex());
}

TEST_F(FrameSyncServerTest, ALeavingPlayersCommandLandsInTheQueueAndTheAgentsEndEndsTheService) {
    agent->Destroy();
    EXPECT_TRUE(service->isDestroyed());
    EXPECT_EQ(server->waitingFrameCount(PlayerId(3)), 1u);
    Pass(0.02);
    ASSERT_EQ(record->currentFrameIndex(), 1);
    EXPECT_EQ(record->frameList().frames[0]->combatCommands[0]->GetCCType(), CombatCommand::CCType::Leave);
}

} // namespace
