// The local player agent's command loop on a real game-mode link to a loopback peer, with the main
// thread's scheduler driven by hand: the first pass sends nothing, a release 0.4 s old still lets a
// frame out and one 0.41 s old does not, pending choices go out once (and wait while nothing may be
// sent), a pass without an input source still sends its frame, a CampB player's stick moves the free
// camera target backward, and the follow hooks end with the agent.
#include "client/MyGamePlayer.h"

#include "app/AppTestSupport.h"
#include "client/CombatInput.h"
#include "client/FollowTransform.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/FrameList.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/Msg.h"
#include "tests/foundation/HostStepping.h"
#include "tools/testpeers/LoopbackPeers.h"
#include "tools/testpeers/TeamMatchService.h"

#include <gtest/gtest.h>

namespace {

// Money and robots are never added by the local player: nothing outside the agent can ask for them.
template <class T>
constexpr bool kCanAddMoneyOrRobots = requires(T& p) {
    p.AddMoney();
}
|| requires(T& p) {
    p.AddRobot(HeroRobotDifficulty::简单, CampId::CampA);
};
static_assert(!kCanAddMoneyOrRobots<MyGamePlayer>);

class StickInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return stick; }
    bool 射击() const override { return false; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
    engine::Vector2 stick;
};

class MyGamePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::LoadRepositoryContent();
        Msg::ResetRegistry();
        ASSERT_TRUE(Msg::Init());
        ASSERT_TRUE(BindLockstepHandlers());
        CSThreadCoroutine::Init();
        NetworkClient::Init();
        Pass(mTime);
        holder = CSNew<MyGameMode>();
        match = GVG::CreateGVGByName("GVGMap01", 1, true);
        holder->SetGameMode(match);
        match->Init(5);
        auto inputObject = engine::GameObject::Create("Input");
        input = inputObject->AddComponent<StickInput>();
        CombatInput::SetInstance(input);
    }
    void TearDown() override {
        if (const auto player = MyGamePlayer::instance()) {
            player->Destroy();
        }
        if (holder) {
            holder->Destroy();
        }
        NetworkClient::Shutdown();
        NetworkDelegateExplorer::Reset();
        CSThreadCoroutine::StopAllCoroutines();
        Msg::ResetRegistry();
    }

    void Pass(double time, float deltaTime = 1.0f / 60.0f) {
        mTime = time;
        CSThreadCoroutine::Drive(time, deltaTime);
    }
    // Passes at the same time until `done` (bounded in real time).
    template <typename Done>
    bool PassUntil(Done&& done) {
        return WaitUntil(
            [&] {
                Pass(mTime, 0.0f);
                return done();
            },
            std::chrono::seconds(10));
    }

    // Joins as `camp`: the link connects, the entry is released and applied.
    void Enter(CampId camp) {
        me = MyGamePlayer::Create(PlayerId(1), "127.0.0.1", peer.port());
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(PassUntil([&] { return me->allowSubmitFrame(); }));
        auto entry = testpeers::FullEntry("me", camp);
        entry->playerId(PlayerId(1));
        Release({entry});
        ASSERT_TRUE(me->isMeEntered());
    }
    // Releases one frame with the commands; the pass that takes it is at the current time.
    void Release(const std::vector<std::shared_ptr<CombatCommand>>& ccs) {
        auto frame = std::make_shared<Frame>();
        for (const auto& cc : ccs) {
            frame->AddCommand(cc);
        }
        auto list = std::make_shared<FrameList>();
        list->AddFrame(frame);
        const int index = me->frameSyncClient()->expectedFrameIndex();
        peer.SendMsg(Msgs::CmdReleaseFrames(index, list));
        ASSERT_TRUE(PassUntil([&] { return me->frameSyncClient()->expectedFrameIndex() > index; }));
        ASSERT_DOUBLE_EQ(me->frameSyncClient()->lastReceiveFrameTime(), mTime);
    }
    // The commands of every frame the peer has received so far.
    std::vector<std::shared_ptr<CombatCommand>> SentCommands() {
        std::vector<std::shared_ptr<CombatCommand>> all;
        for (const auto& m : peer.ReceiveMsgs(100000, std::chrono::milliseconds(300))) {
            if (const auto submit = std::dynamic_pointer_cast<Msgs::ReqSubmitFrame>(m);
                submit && submit->frame) {
                for (const auto& cc : submit->frame->combatCommands) {
                    all.push_back(cc);
                }
                ++framesSeen;
            }
        }
        return all;
    }

    engine::TestHost host;
    double mTime = 1.0;
    testpeers::TcpPeer peer;
    CSRef<MyGameMode> holder;
    CSRef<GameMode> match;
    CSRef<MyGamePlayer> me;
    engine::Handle<StickInput> input;
    int framesSeen = 0;
};

TEST_F(MyGamePlayerTest, SendsFromTheSecondPassWhileTheLastReleaseIsAtMostFourTenthsOld) {
    Enter(CampId::CampA);
    me->StartSubmitFrame(); // the first pass runs inside the call and only yields
    EXPECT_EQ(me->submittedPasses(), 0);
    const double released = mTime;
    Pass(released + 0.4);
    EXPECT_EQ(me->submittedPasses(), 1);
    Pass(released + 0.41);
    EXPECT_EQ(me->submittedPasses(), 1);
    // A choice made while nothing may go out waits in the input for the next release.
    input->选择英雄(HeroType::KillerX);
    Pass(released + 0.5);
    EXPECT_EQ(input->选择英雄(), HeroType::KillerX);
    Release({}); // the passes that wait for it submit as well
    Pass(mTime + 0.1);
    EXPECT_EQ(input->选择英雄(), HeroType::None);
    const int submitted = me->submittedPasses();
    EXPECT_GE(submitted, 2);
    Pass(mTime + 0.1);
    EXPECT_EQ(me->submittedPasses(), submitted + 1);
    const auto sent = SentCommands();
    // Every submitted pass sent a frame (empty ones too); the choice went out once.
    EXPECT_EQ(framesSeen, submitted + 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetCCType(), CombatCommand::CCType::ChangeHero);
    EXPECT_EQ(std::static_pointer_cast<CCChangeHero>(sent[0])->heroType, HeroType::KillerX);
}

TEST_F(MyGamePlayerTest, ChoicesGoOutOnceInTheirOrderAndAPassWithoutASourceStillSendsItsFrame) {
    Enter(CampId::CampA);
    me->StartSubmitFrame();
    input->买武器(WeaponType::Crossbow);
    input->选择初始武器(WeaponType::Rifle);
    input->选择英雄(HeroType::GhostSword);
    Pass(mTime + 0.1);
    Pass(mTime + 0.1);
    CombatInput::SetInstance(nullptr);
    Pass(mTime + 0.1);
    EXPECT_EQ(me->submittedPasses(), 3);
    const auto sent = SentCommands();
    EXPECT_EQ(framesSeen, 3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]->GetCCType(), CombatCommand::CCType::ChangeHero);
    EXPECT_EQ(sent[1]->GetCCType(), CombatCommand::CCType::BuyWeapon);
    EXPECT_EQ(sent[2]->GetCCType(), CombatCommand::CCType::SelectInitialWeapon);
}

TEST_F(MyGamePlayerTest, ACampBStickMovesTheFreeCameraTargetBackwardAndTheHooksEndWithTheAgent) {
    Enter(CampId::CampB);
    EXPECT_TRUE(MyGamePlayer::IsMe(PlayerId(1)));
    EXPECT_FALSE(MyGamePlayer::IsMe(PlayerId(2)));
    EXPECT_TRUE(FollowTransform::GetOppositeZ());
    me->enableAnyMove(true);
    ASSERT_TRUE(me->anyMove());
    EXPECT_EQ(FollowTransform::GetFollowTransform(), me->anyMove());
    me->StartSubmitFrame();
    input->stick = {0.0f, 1.0f};
    const engine::Vector3 before = me->anyMove()->GetTransform().GetPosition();
    Pass(mTime + 0.25, 0.25f);
    const engine::Vector3 after = me->anyMove()->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(after.z - before.z, -0.25f * MyGamePlayer::kDefaultAnyMoveSpeed);
    EXPECT_FLOAT_EQ(after.x, before.x);
    me->Destroy();
    EXPECT_FALSE(FollowTransform::getFollowTransform());
    EXPECT_FALSE(FollowTransform::getOppositeZ());
    EXPECT_FALSE(MyGamePlayer::IsMe(PlayerId(1)));
}

} // namespace
