// The tutorial match headless on the manual clock, signed in to the loopback main server: from Start
// through the guide's seven tips (the test plays the player's part: it moves, fires, buys a rifle; it
// finishes the robots off on the match directly) to the report of its end, resent every second until
// the server answers, the answer reaching the result screen and the password-card counter's slot.
#include "combat/match/GuideCombat.h"

#include "app/AppTestSupport.h"
#include "client/CombatInput.h"
#include "client/CombatWindows.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/MyGuideCombat.h"
#include "client/PerformCombat.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/GamePlayer.h"
#include "engine/GameObject.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/MsgNo.h"
#include "support/ScreenHost.h"
#include "tests/foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Peer = testpeers::MainServerPeer;

// Input without stick or buttons: the test moves and fires through the player's lockstep service and
// buys through the pending choice.
class GuideInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return {}; }
    bool 射击() const override { return false; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
};

struct Recorded {
    int tips = 0;
    std::vector<int> tipAtStep; // the tip count when each of the test's steps began
    int tipShows = 0;
    int tipHides = 0;
    std::vector<std::shared_ptr<Msgs::ResGuideCombatFinish>> results;
    int counterSlot = 0;
};

class Tutorial {
public:
    Tutorial() {
        app_test::LoadRepositoryContent();
        BindLockstepHandlers();
        MyGVG::BindHandlers();
        MyGuideCombat::BindHandlers();
        MyGVG::FillPlayerHooks();
        MatchScenes::Register(screen.GetEngine().GetSceneManager());
        CombatInput::SetDefaultSourceMaker([](const engine::Handle<engine::GameObject>& object) {
            return engine::Handle<CombatInput>(object->AddComponent<GuideInput>());
        });
        auto& hooks = CombatWindows::hooks();
        hooks.showNextGuideTip = [this] {
            ++rec.tips;
        };
        hooks.showProcessTip = [this](const std::string& text) {
            EXPECT_EQ(text, "正在等待战斗结果");
            ++rec.tipShows;
        };
        hooks.hideProcessTip = [this] {
            ++rec.tipHides;
        };
        hooks.showGuideCombatResult = [this](const std::shared_ptr<Msgs::ResGuideCombatFinish>& r) {
            rec.results.push_back(r);
        };
        MsgHandle::Bind("UIPasswordCard.HandleResGuideCombatFinish",
                        [this](const std::shared_ptr<Msg>&) { ++rec.counterSlot; });
    }
    ~Tutorial() {
        MyGuideCombat::EndReport();
        MyGamePlayer::LeaveWithoutScene();
        CombatWindows::hooks() = {};
        CombatInput::SetDefaultSourceMaker(nullptr);
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        MyGuideCombat::robotWaitSeconds = MyGuideCombat::kDefaultRobotWaitSeconds;
    }

    CSRef<Hero> MyHero() {
        const auto me = MyGamePlayer::instance();
        return me ? me->hero() : CSRef<Hero>();
    }
    CSRef<Hero> RobotHero() {
        const auto mode = MyGuideCombat::instance() ? MyGuideCombat::instance()->gc() : CSRef<GuideCombat>();
        if (!mode || mode->robots().empty()) {
            return {};
        }
        const auto player = mode->robots().front().player.lock();
        return player && player->combatPlayer() ? player->combatPlayer()->hero() : CSRef<Hero>();
    }
    // One of my commands, as my presentation would submit it.
    void Submit(std::shared_ptr<CombatCommand> cc) {
        MyGameMode::instance()->offlineFrameSyncService()->SubmitCombatCommand(std::move(cc));
    }
    void Move() { Submit(std::make_shared<CCMove>(Fix64Vector2(Fix64::One, Fix64::Zero), Fix64(200))); }
    void Fire() { Submit(std::make_shared<CCShoot>()); }
    bool UntilTips(int n) {
        return screen.WaitUntil([&] { return rec.tips >= n; }, 60 * 30);
    }

    ScreenHost screen;
    Recorded rec;
};

TEST(GuideCombatTest, FromStartThroughTheSevenTipsToTheReportResentUntilTheAnswer) {
    Tutorial t;
    int finishRequests = 0;
    t.screen.GetServer().On(MsgNoNS::Game::ReqGuideCombatFinish, [&finishRequests](const auto& msg) {
        const auto& req = static_cast<const Msgs::ReqGuideCombatFinish&>(*msg);
        EXPECT_EQ(req.playerName.value_or(""), "引导者");
        // The first two go unanswered.
        if (++finishRequests < 3) {
            return Peer::Silence();
        }
        return Peer::Reply(std::make_shared<Msgs::ResGuideCombatFinish>("引导者", 3, 1, 0, 20));
    });
    ASSERT_TRUE(t.screen.SignIn("新玩家"));
    MyGuideCombat::Start();
    ASSERT_TRUE(t.UntilTips(1)) << "tip 1 once my hero exists";
    EXPECT_EQ(t.screen.GetEngine().GetSceneManager().GetActiveScene().GetName(), "GuideCombat");
    t.screen.Step(30);
    EXPECT_EQ(t.rec.tips, 1) << "standing still gives no tip 2";

    t.Move();
    ASSERT_TRUE(t.UntilTips(2));
    t.screen.Step(30);
    EXPECT_EQ(t.rec.tips, 2) << "moving without firing stays at tip 2";

    t.Fire();
    ASSERT_TRUE(t.UntilTips(3));

    // The passive robot comes; the test finishes it off.
    ASSERT_TRUE(t.screen.WaitUntil([&] { return static_cast<bool>(t.RobotHero()); }, 60 * 10));
    EXPECT_EQ(t.rec.tips, 3);
    t.RobotHero()->SetHP(Fix64::Zero);
    ASSERT_TRUE(t.UntilTips(4));

    // Buying a rifle with the money the guide gave.
    CombatInput::instance()->买武器(WeaponType::Rifle);
    ASSERT_TRUE(t.UntilTips(5));
    ASSERT_TRUE(
        t.screen.WaitUntil([&] { return t.RobotHero() && t.RobotHero()->heroType() == HeroType::KillerX; }));
    // The armed robot takes aim at me, and is finished off while I am at full health.
    t.RobotHero()->target(t.MyHero());
    t.screen.Step(10);
    EXPECT_EQ(t.rec.tips, 5);
    t.RobotHero()->SetHP(Fix64::Zero);
    ASSERT_TRUE(t.UntilTips(6));
    ASSERT_TRUE(t.UntilTips(7)) << "at full health tip 7 follows at once";

    // 5 s later the guide ends the match; the end is reported until the answer.
    ASSERT_TRUE(t.screen.WaitUntil([&] { return !t.rec.results.empty(); }, 60 * 20));
    EXPECT_EQ(finishRequests, 3);
    EXPECT_EQ(t.rec.tipShows, 1);
    EXPECT_EQ(t.rec.tipHides, 1);
    ASSERT_EQ(t.rec.results.size(), 1u);
    EXPECT_EQ(t.rec.results.front()->totalPDNum, 3);
    EXPECT_EQ(t.rec.counterSlot, 1) << "the password-card counter hears the same answer";
    EXPECT_TRUE(MyGuideCombat::sReceiveGuideCombatResult);
    EXPECT_EQ(t.rec.tips, 7);
    t.screen.Step(130);
    EXPECT_EQ(finishRequests, 3) << "no resend after the answer";
}

TEST(GuideCombatMendTest, ARobotThatNeverComesStopsTheGuideWithAnErrorInsteadOfReadingNothing) {
    Tutorial t;
    ASSERT_TRUE(t.screen.SignIn("新玩家"));
    MyGuideCombat::robotWaitSeconds = 1.0f;
    MyGuideCombat::Start();
    ASSERT_TRUE(t.UntilTips(1));
    // The match is full: the robot's command is refused.
    const CSRef<GuideCombat> mode = MyGuideCombat::instance()->gc();
    while (mode->gamePlayerCount() < mode->GetMaxPlayerCount()) {
        mode->AddRobot(HeroRobotDifficulty::无AI, CampId::CampA);
    }
    t.Move();
    ASSERT_TRUE(t.UntilTips(2));
    t.Fire();
    ASSERT_TRUE(t.UntilTips(3));
    const LogCapture log;
    ASSERT_TRUE(
        t.screen.WaitUntil([&] { return log.Count(Util::LogLevel::错误, "机器人在") == 1; }, 60 * 10));
    t.screen.Step(60);
    EXPECT_EQ(t.rec.tips, 3) << "the guide stopped";
}

TEST(GuideCombatMendTest, AnAnswerBeforeTheReportIsNotTakenAndANewTutorialEndsTheOldReport) {
    Tutorial t;
    t.screen.GetServer().On(MsgNoNS::Game::ReqGuideCombatFinish, [](const auto&) { return Peer::Silence(); });
    ASSERT_TRUE(t.screen.SignIn("新玩家"));
    MyGuideCombat::Start();
    ASSERT_TRUE(t.UntilTips(1));
    {
        const LogCapture log;
        ASSERT_TRUE(
            t.screen.GetServer().Push(std::make_shared<Msgs::ResGuideCombatFinish>("引导者", 1, 1, 0, 0)));
        ASSERT_TRUE(
            t.screen.WaitUntil([&] { return log.Count(Util::LogLevel::警告, "没有等待中的引导结果") == 1; }));
    }
    EXPECT_TRUE(t.rec.results.empty());
    // The end-tutorial button: the report starts, nobody answers, the busy tip comes up.
    MyGuideCombat::instance()->FinishGuide();
    ASSERT_TRUE(t.screen.WaitUntil([&] { return t.rec.tipShows == 1; }, 60 * 5));
    EXPECT_TRUE(t.rec.results.empty()) << "the early answer did not count for this report";
    // A new tutorial: the old report ends and its tip goes.
    const auto requests = t.screen.GetServer().Received(MsgNoNS::Game::ReqGuideCombatFinish).size();
    MyGamePlayer::LeaveWithoutScene();
    MyGuideCombat::Start();
    EXPECT_EQ(t.rec.tipHides, 1);
    EXPECT_FALSE(MyGuideCombat::processTipShown());
    t.screen.Step(150);
    // One request may still have been on its way at the snapshot.
    EXPECT_LE(t.screen.GetServer().Received(MsgNoNS::Game::ReqGuideCombatFinish).size(), requests + 1);
}

} // namespace
