// An offline match end to end: the match holder, the in-process server and the local player's
// service over the loopback, the lockstep client and a headless player submitting every pass. The
// client's match executes exactly the frames the server recorded, and a stall of the main thread
// longer than every freshness window does not freeze the match.

#include "HeadlessPlayer.h"
#include "LockstepTestSupport.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/MatchStateHash.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/lockstep/LockstepTicks.h"
#include "net/lockstep/MyGameMode.h"

namespace {

using lockstep_test::HeadlessPlayer;
using lockstep_test::LockstepTest;

constexpr int kSeed = 9;

class OfflineMatchTest : public LockstepTest {
protected:
    void SetUp() override {
        LockstepTest::SetUp();
        holder = CSNew<MyGameMode>();
        match = NewMatch(true, kSeed, false);
        holder->SetGameMode(match);
        match->Init(kSeed);
        player = CSNew<HeadlessPlayer>(Loopback());
        LocalGamePlayer::SetInstance(player);
        player->Start(match);
        record = NewMatch(false, kSeed);
        holder->OfflineMode(PlayerId(1), record);
        holder->StartDrivePreGameMode();
        const CSRef<FrameSyncService> service = holder->offlineFrameSyncService();
        service->SubmitCombatCommand(Entry("me", CampId::CampA));
        service->SubmitCombatCommand(std::make_shared<CCAddRobot>(HeroRobotDifficulty::简单, CampId::CampB));
    }
    void TearDown() override {
        holder->Destroy();
        player->Destroy();
        LockstepTest::TearDown();
    }
    void Play(int passes) {
        for (int i = 0; i < passes; ++i) {
            if (i % 7 == 0) {
                player->Queue(std::make_shared<CCMove>(Fix64Vector2(Fix64(1), Fix64(i % 3)),
                                                       Fix64::FromRaw(std::int64_t{1} << 30)));
            }
            Pass();
        }
    }
    // The client's match holds the server's record, frame for frame (the very objects: nothing was
    // encoded), up to the frames still on their way.
    void ExpectTheRecordWasExecuted() {
        const auto& executed = match->frameList().frames;
        const auto& recorded = record->frameList().frames;
        ASSERT_LE(executed.size(), recorded.size());
        EXPECT_GE(executed.size() + 3, recorded.size());
        for (std::size_t i = 0; i < executed.size(); ++i) {
            ASSERT_EQ(executed[i].get(), recorded[i].get()) << "frame " << i;
        }
    }

    CSRef<MyGameMode> holder;
    CSRef<GameMode> match;
    CSRef<GameMode> record;
    CSRef<HeadlessPlayer> player;
};

TEST_F(OfflineMatchTest, TheLocalPlayerEntersAndItsCommandsReachTheMatchThroughTheServer) {
    Play(300);
    const CSRef<GamePlayer> me = match->GetGamePlayerById(PlayerId(1));
    ASSERT_TRUE(me);
    EXPECT_EQ(me->playerAccount(), "me");
    ExpectTheRecordWasExecuted();
    int moves = 0;
    for (const auto& frame : record->frameList().frames) {
        for (const auto& cc : frame->combatCommands) {
            moves += cc->GetCCType() == CombatCommand::CCType::Move ? 1 : 0;
            EXPECT_EQ(cc->playerId(), PlayerId(1));
        }
    }
    EXPECT_GE(moves, 40);
    EXPECT_EQ(holder->preGameMode()->frameList().frameCount(), 0);

    // A fresh match of the same seed fed the record reaches the same state.
    const CSRef<GameMode> replay = NewMatch(true, kSeed);
    for (const auto& frame : match->frameList().frames) {
        replay->DriveFrame(frame);
    }
    EXPECT_EQ(MatchStateHash(*replay), MatchStateHash(*match));
    replay->Destroy();
}

// After 6 s without a pass the client's releases are stale (it stops submitting) and the player's
// submits are stale (the service would stop releasing): the match must go on by itself.
TEST_F(OfflineMatchTest, AMainThreadStallLongerThanTheFreshnessWindowsDoesNotFreezeTheMatch) {
    Play(60);
    const int before = match->currentFrameIndex();
    const int submitsBefore = player->submits;
    // Two passes too short for a tick: the last releases arrive and nothing is left on its way, so the
    // pass after the stall brings the client no release either.
    Pass(0.0001);
    Pass(0.0001);
    Pass(6.0);
    Play(120);
    EXPECT_GT(player->submits, submitsBefore + 100);
    EXPECT_GT(match->currentFrameIndex(), before + LockstepTicksDue(6.0));
    ExpectTheRecordWasExecuted();
}

} // namespace
