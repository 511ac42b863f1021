// The match holder: the prediction copy driven on the local clock with at most one prediction frame a
// tick, its teardown with the match, and a second holder replacing the first.

#include "net/lockstep/MyGameMode.h"

#include "LockstepTestSupport.h"
#include "combat/Combat.h"
#include "combat/match/GameMode.h"
#include "foundation/LogCapture.h"
#include "net/ConnAgent.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/lockstep/LockstepTicks.h"

namespace {

using lockstep_test::LockstepTest;

// The fixture gives each test a holder and its match, and the tests then move time with Pass or
// Drive and compare the prediction copy with the match. SetGameMode comes before Init because the
// holder makes its copy from a match that is not yet initialised.
class MyGameModeTest : public LockstepTest {
protected:
    void SetUp() override {
        LockstepTest::SetUp();
        holder = CSNew<MyGameMode>();
        match = NewMatch(true, 5, false);
        holder->SetGameMode(match);
        match->Init(5);
    }
    // Two of the tests have already destroyed the holder by the time this runs, so Destroy has to
    // bear a second call.
    void TearDown() override {
        holder->Destroy();
        LockstepTest::TearDown();
    }
    static std::shared_ptr<Frame> Move() { return FrameOf(std::make_shared<CCAddMoney>()); }

    CSRef<MyGameMode> holder;
    CSRef<GameMode> match;
};

// Three frames wait and 0.0334 s makes two ticks due, so one frame is left; 0.0167 s more brings
// the third tick, which takes it.
TEST_F(MyGameModeTest, ThePredictionCopyTicksOnTheLocalClockAndTakesOneFrameATick) {
    ASSERT_TRUE(holder->preGameMode());
    EXPECT_NE(holder->preGameMode().get(), match.get());
    EXPECT_FALSE(holder->preGameMode()->isInit());
    holder->StartDrivePreGameMode();
    const Fix64 start = holder->preGameMode()->combat()->time();

    holder->SubmitPreFrame(std::make_shared<Frame>()); // empty: dropped
    holder->SubmitPreFrame(nullptr);
    EXPECT_EQ(holder->waitingPreFrameCount(), 0u);
    for (int i = 0; i < 3; ++i) {
        holder->SubmitPreFrame(Move());
    }
    Pass(0.0334); // two ticks due
    EXPECT_EQ(holder->waitingPreFrameCount(), 1u);
    EXPECT_EQ(holder->preGameMode()->combat()->time(), start + Combat::deltaTime * Fix64(2));
    Pass(0.0167);
    EXPECT_EQ(holder->waitingPreFrameCount(), 0u);

    for (int i = 0; i < 120; ++i) {
        Pass();
    }
    // The expected time comes from the whole elapsed 2.0501 s, not from a count of passes, because
    // a tick is slightly shorter than a 1/60 s pass: 10 s holds 602 ticks.
    EXPECT_EQ(holder->preGameMode()->combat()->time(),
              start + Combat::deltaTime * Fix64(LockstepTicksDue(0.0501 + 2.0)));
    EXPECT_EQ(holder->preGameMode()->frameList().frameCount(), 0); // it never records
    EXPECT_EQ(match->currentFrameIndex(), 0);                      // and the match is not touched
}

TEST_F(MyGameModeTest, AfterAStallThePredictionCatchesUpWithinABudgetPerPass) {
    holder->StartDrivePreGameMode();
    const Fix64 start = holder->preGameMode()->combat()->time();
    // Ticks that take 1 ms each of wall time.
    auto slowTicks = [](platform::ManualClock* c) -> CSRoutine {
        // The clock comes in as a parameter because a coroutine frame keeps its parameters, while
        // a capture would live in the lambda object.
        for (;;) {
            c->Advance(platform::TimeSpan::FromSeconds(0.001));
            co_yield nullptr;
        }
    };
    holder->preGameMode()->combat()->coroutine().StartCoroutine(
        slowTicks(clock.get()), CSWeakRef<CSObject>(holder->preGameMode().get()));
    Pass(10.0); // 602 ticks due at once
    const auto ticksRun = [&] {
        // Both raw values carry the same fixed-point scale, so it cancels out and the quotient is
        // a plain tick count.
        return static_cast<int>((holder->preGameMode()->combat()->time() - start).RawValue() /
                                Combat::deltaTime.RawValue());
    };
    EXPECT_LE(ticksRun(), 102);
    EXPECT_GE(ticksRun(), 100);
    // These passes add no scheduler time, so they only work off the backlog of about 500 ticks.
    // The UTC clock still moves 1 ms per tick, yet the total stays at 602.
    for (int i = 0; i < 10; ++i) {
        CSThreadCoroutine::Drive(now(), 0.0f);
    }
    EXPECT_EQ(ticksRun(), 602);
}

TEST_F(MyGameModeTest, DestroyingTheMatchTearsDownTheHolderTheCopyAndTheOfflineServer) {
    auto agent = CSNew<LocalGamePlayer>(Loopback());
    LocalGamePlayer::SetInstance(agent);
    const CSRef<GameMode> record = NewMatch(false);
    holder->OfflineMode(PlayerId(1), record);
    ASSERT_TRUE(holder->isOffline());
    // Strong references taken before the teardown keep the three objects alive, so their state can
    // still be asked for afterwards.
    const CSRef<GameMode> copy = holder->preGameMode();
    const CSRef<FrameSyncServer> server = holder->offlineFrameSyncServer();
    const CSRef<FrameSyncService> service = holder->offlineFrameSyncService();
    ASSERT_TRUE(server && service);
    EXPECT_TRUE(server->isDriving());

    match->Destroy();
    EXPECT_TRUE(holder->isDestroyed());
    EXPECT_TRUE(copy->isDestroyed());
    EXPECT_TRUE(record->isDestroyed());
    EXPECT_TRUE(server->isDestroyed());
    EXPECT_TRUE(service->isDestroyed());
    // The service's leaving command went to the server, which no longer drives.
    EXPECT_EQ(server->waitingFrameCount(PlayerId(1)), 1u);
    agent->Destroy();
}

TEST_F(MyGameModeTest, ASecondHolderReplacesTheFirst) {
    LogCapture log;
    const auto second = CSNew<MyGameMode>();
    EXPECT_TRUE(holder->isDestroyed());
    EXPECT_TRUE(match->isDestroyed());
    EXPECT_EQ(MyGameMode::instance().get(), second.get());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "已经存在GameMode"), 1);
    // TearDown destroys only the fixture's holder, so the second one is ended here.
    second->Destroy();
}

} // namespace
