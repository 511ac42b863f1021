// The offline team match end to end, headless on the manual clock, signed in to the loopback main
// server: from the offline button's call through the locally made entry, the in-process lockstep
// server and the scripted robots to the locally made result on the result screen, and back to "Main".
// The seed and the map come from the pinned wall clock, so the same clock gives the same match.
#include "app/AppTestSupport.h"
#include "app/MatchRules.h"
#include "client/CombatWindows.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "combat/Combat.h"
#include "combat/match/CombatCommand.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/MatchStateHash.h"
#include "engine/SceneManager.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgNo.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/ScreenHost.h"
#include "tests/foundation/LogCapture.h"
#include "ui/combat/UIGVGGameOver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// Passed to ScopedMatchLength, which keeps the match short enough to be played to its result in a
// test.
constexpr int kMatchSeconds = 3;
// 2026-12-27 08:00 UTC; its low 32 bits are the seed.
const std::int64_t kPinnedTicks =
    platform::DateTime(2026, 12, 27, 8, 0, 0, 0, platform::DateTimeKind::Utc).Ticks();

// What one run leaves behind, as plain values that can still be read once the screen and the match
// are gone. The defaults stand for steps not reached, so a run that stops early fails the checks
// on them.
struct Outcome {
    bool decided = false;
    std::string map;
    std::int32_t seed = 0;
    // Stays 0 when the game-over event never fires, which is why the determinism test also checks
    // it against 0.
    std::uint64_t hashAtResult = 0;
    int robots = 0;
    bool revealEnded = false;
    std::string sceneAfterLeave;
    bool leftEverything = false;
    int mainServerResults = 0;
};

// With `secondStart`, the offline button is pressed again while the match runs.
Outcome PlayOffline(bool secondStart = false) {
    Outcome out;
    app_test::LoadRepositoryContent();
    // Declared outside the inner block, so the short length holds until the screen has been
    // destroyed.
    const app_test::ScopedMatchLength shortMatch(kMatchSeconds);
    {
        // The block ends the screen before the function returns, so a second run in the same test
        // starts with a fresh host.
        ScreenHost screen;
        BindLockstepHandlers();
        MyGVG::BindHandlers();
        MyGVG::FillPlayerHooks();
        MatchScenes::Register(screen.GetEngine().GetSceneManager());
        UIGVGGameOver::Install();
        EXPECT_TRUE(screen.SignIn("离线玩家"));
        {
            platform::ScopedClock pinned(std::make_shared<platform::ManualClock>(kPinnedTicks));
            MyGVG::OfflineGame();
        }
        EXPECT_TRUE(screen.WaitUntil([] { return MyGVG::instance() && MyGVG::instance()->gvg(); }));
        // Holding the reference lets the later checks compare identity and read the robots from
        // the very match that was started.
        const CSRef<GVG> gvg = MyGVG::instance()->gvg();
        if (secondStart) {
            // The match can exist before its lockstep server does; without this wait the
            // comparison below could set two null servers side by side and prove nothing.
            EXPECT_TRUE(screen.WaitUntil(
                [] { return static_cast<bool>(MyGameMode::instance()->offlineFrameSyncServer()); }));
            const auto server = MyGameMode::instance()->offlineFrameSyncServer();
            // The capture starts just before the second press, so the count of exactly one warning
            // belongs to that press alone.
            const LogCapture log;
            MyGVG::OfflineGame();
            screen.Step(5);
            EXPECT_EQ(log.Count(Util::LogLevel::警告, "没有为离线比赛创建的比赛"), 1);
            EXPECT_EQ(MyGVG::instance()->gvg(), gvg);
            EXPECT_EQ(MyGameMode::instance()->offlineFrameSyncServer(), server)
                << "the running match is kept";
        }
        out.map = gvg->name();
        // The hash is taken inside the event, at the moment the match ends, so it does not depend
        // on how many steps the waits below go on to run.
        gvg->onGameOver.Add([&out, gvg] { out.hashAtResult = MatchStateHash(*gvg); });
        out.decided = screen.WaitUntil([&] { return gvg->combat() && gvg->combat()->hasResult(); }, 60 * 20);
        out.robots = static_cast<int>(gvg->robots().size());
        // The start of the reveal is awaited before its end: isRevealing is also false before the
        // reveal begins, so waiting for the end alone could succeed too early.
        EXPECT_TRUE(screen.WaitUntil(
            [] { return UIGVGGameOver::instance() != nullptr && UIGVGGameOver::instance()->isRevealing(); }));
        out.revealEnded = screen.WaitUntil([] { return !UIGVGGameOver::instance()->isRevealing(); }, 60 * 10);
        screen.Step(70);
        EXPECT_TRUE(screen.IsShown("UIGVGGameOver/界面/总获得"));
        const auto reason = screen.Texts("UIGVGGameOver/界面/总获得/无法获得");
        EXPECT_EQ(reason, std::vector<std::string>{"自嗨没有奖励"});
        EXPECT_EQ(screen.Texts("UIGVGGameOver/界面/总获得/获得密码卡"), std::vector<std::string>{"0"});
        EXPECT_FALSE(screen.IsShown("UIGVGGameOver/界面/等级")) << "no experience offline";
        EXPECT_TRUE(screen.Tap("UIGVGGameOver/界面/离开"));
        screen.WaitUntil(
            [&] { return screen.GetEngine().GetSceneManager().GetActiveScene().GetName() == "Main"; });
        // Read again after the wait, whose result is not used: if it times out, the caller's check
        // then names the scene the run was stuck in.
        out.sceneAfterLeave = screen.GetEngine().GetSceneManager().GetActiveScene().GetName();
        out.leftEverything = !MyGameMode::instance() && !MyGamePlayer::instance();
        // Counted while the screen is alive, since the loopback server belongs to it.
        out.mainServerResults =
            static_cast<int>(screen.GetServer().Received(MsgNoNS::Game::ReqGVGResult).size());
        // Static state is cleared before the screen is destroyed at the end of the block;
        // otherwise the second PlayOffline of a test would begin with the first one's match, hooks
        // and caches.
        MyGamePlayer::LeaveWithoutScene();
        MyGVG::EndResultRoutine();
        CombatWindows::hooks() = {};
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
    }
    return out;
}

TEST(OfflineMatchTest, FromTheButtonToTheResultScreenAndBackToMainWithThePinnedSeed) {
    // The button pressed again during the match changes nothing of it.
    const Outcome out = PlayOffline(true);
    ASSERT_TRUE(out.decided);
    // One place of the limit belongs to the local player: with a limit of 10, for example, 9
    // robots are expected.
    EXPECT_EQ(out.robots, GVG::common().玩家数量上限 - 1) << "the match is filled to the player limit";
    EXPECT_TRUE(out.revealEnded);
    EXPECT_EQ(out.sceneAfterLeave, "Main");
    EXPECT_TRUE(out.leftEverything);
    EXPECT_EQ(out.mainServerResults, 0) << "nothing is sent to the server";
    // The map follows from the pinned clock, so the test only asks that it is one of the listed
    // maps and does not fix a name.
    const auto& maps = GVG::gvgList();
    EXPECT_NE(std::find(maps.begin(), maps.end(), out.map), maps.end());
}

// Two full runs in one process are compared by map and by state hash at the result. The check
// against 0 is needed because two runs that never reached game over would both hold 0 and count as
// equal.
TEST(OfflineMatchTest, TheSamePinnedClockGivesTheSameMatch) {
    const Outcome first = PlayOffline();
    const Outcome second = PlayOffline();
    ASSERT_TRUE(first.decided);
    ASSERT_TRUE(second.decided);
    EXPECT_EQ(first.map, second.map);
    EXPECT_NE(first.hashAtResult, 0u);
    EXPECT_EQ(first.hashAtResult, second.hashAtResult);
}

} // namespace
