// The target ring of the match scene under the local hero's target: it stands under the target's
// presentation, sized to the target, while the target lives; with no target, a dead one or one
// without a unit presentation it is out of view. The local player joins through a loopback
// game-mode peer; every unit is shown by a plain unit template.

#include "app/AppTestSupport.h"
#include "client/CombatObjectCacher.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatUnit.h"
#include "client/TargetCircle.h"
#include "client/UnitPresentationTemplates.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/CCHeroCommands.h"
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

#include <algorithm>

namespace {

// The same id goes to MyGamePlayer::Create and onto the entry and hero commands in Enter, so that
// the hero made by those commands becomes the local player's.
constexpr PlayerId kMe{1};
constexpr std::string_view kUnitTemplate = "Test/RingUnit";

// Gives a null handle when the prefab does not load, instead of dereferencing it.
engine::Handle<PerformCombatUnit> UnitTemplate() {
    const auto root = engine::Engine::Current().GetResources().LoadPrefab(kUnitTemplate);
    return root ? root->GetComponent<PerformCombatUnit>() : nullptr;
}

// Each test runs on a match that SetUp has initialised but that no player has joined. Enter brings
// in the local player over the loopback peer, and Release feeds the match its commands one frame
// at a time. Two clocks are in play: Pass drives the coroutines, host.Step the engine's frames.
class TargetRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::LoadRepositoryContent();
        Msg::ResetRegistry();
        ASSERT_TRUE(Msg::Init());
        ASSERT_TRUE(BindLockstepHandlers());
        CSThreadCoroutine::Init();
        NetworkClient::Init();
        engine::Resources& resources = host.GetEngine().GetResources();
        RegisterUnitPresentationTemplates(resources);
        resources.RegisterPrefab(std::string(kUnitTemplate),
                                 [](const engine::Handle<engine::GameObject>& root) {
                                     BuildUnitBody(root, *root->AddComponent<PerformCombatUnit>());
                                 });
        // Creation hooks are static, so whatever an earlier test registered is dropped before this
        // one adds its own.
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        // Only heroes are claimed; false leaves any other object unhandled by this hook. A copy
        // that refuses the hero goes back to its cache, and the hero still counts as handled.
        PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>& cobj) {
            const CSRef<Hero> hero = CSDynamicCast<Hero>(cobj);
            if (!hero) {
                return false;
            }
            const auto copy = engine::HandleCast<PerformCombatUnit>(
                CombatObjectCacher::GetCacher(UnitTemplate())->GetFromCache());
            if (copy && !copy->SetCombatUnit(hero)) {
                copy->SetToCache();
            }
            return true;
        });
        Pass(mTime);
        perform = engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
        ring = CreateTargetCircle();
        holder = CSNew<MyGameMode>();
        match = GVG::CreateGVGByName("GVGMap01", 1, true);
        holder->SetGameMode(match);
        // The presentation is initialised after the holder has its match but before the match
        // itself starts, so it is already in place for what match->Init creates.
        perform->Init();
        match->Init(5);
    }
    void TearDown() override {
        // Teardown runs from the user to the used: the player goes first, then the copies return
        // to their caches while the match still exists, then the holder goes. The hooks, network
        // and message registry are reset only after that.
        if (const auto player = MyGamePlayer::instance()) {
            player->Destroy();
        }
        PerformCombat::CacheAll();
        if (holder) {
            holder->Destroy();
        }
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        NetworkClient::Shutdown();
        NetworkDelegateExplorer::Reset();
        CSThreadCoroutine::StopAllCoroutines();
        Msg::ResetRegistry();
    }

    // Remembers the time it was given, so PassUntil can keep driving the coroutines at that same
    // moment.
    void Pass(double time, float deltaTime = engine::TestHost::kFrameTime) {
        mTime = time;
        CSThreadCoroutine::Drive(time, deltaTime);
    }
    template <typename Done>
    bool PassUntil(Done&& done) {
        // Coroutines are driven with the time held still and a delta of zero: network work can
        // progress, but nothing that waits for game time to pass will finish here. The limit is
        // ten seconds.
        return WaitUntil(
            [&] {
                Pass(mTime, 0.0f);
                return done();
            },
            std::chrono::seconds(10));
    }
    // Puts all the commands into a single frame, in the order given, and returns once the client
    // has moved past it.
    void Release(const std::vector<std::shared_ptr<CombatCommand>>& ccs) {
        auto frame = std::make_shared<Frame>();
        for (const auto& cc : ccs) {
            frame->AddCommand(cc);
        }
        auto list = std::make_shared<FrameList>();
        list->AddFrame(frame);
        // Read before sending, because it serves both as the number of the released frame and as
        // the mark to wait on: if the client expects frame 0, frame 0 is sent and the wait ends
        // when it expects 1 or more.
        const int index = me->frameSyncClient()->expectedFrameIndex();
        peer.SendMsg(Msgs::CmdReleaseFrames(index, list));
        ASSERT_TRUE(PassUntil([&] { return me->frameSyncClient()->expectedFrameIndex() > index; }));
    }
    // The order matters: the player connects to the peer's port, the peer accepts, and frames are
    // released only once the client may submit its own. Call this before Enemy or Release, which
    // both use me.
    void Enter() {
        me = MyGamePlayer::Create(kMe, "127.0.0.1", peer.port());
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(PassUntil([&] { return me->allowSubmitFrame(); }));
        auto entry = testpeers::FullEntry("me", CampId::CampA);
        entry->playerId(kMe);
        auto change = std::make_shared<CCChangeHero>(HeroType::KillerX);
        change->playerId(kMe);
        // One frame carries the player's entry, then the choice of hero for that player, then a
        // robot in the other camp to serve as the target.
        Release({entry, change, std::make_shared<CCAddRobot>(HeroRobotDifficulty::中等, CampId::CampB)});
        ASSERT_TRUE(me->hero());
    }
    // Takes the first hero that is not the local one, which after Enter is the robot. Null if
    // there is no other hero.
    CSRef<Hero> Enemy() const {
        for (const auto& hero : match->combat()->FindSceneObjectsByType<Hero>()) {
            if (hero != me->hero()) {
                return hero;
            }
        }
        return nullptr;
    }

    engine::TestHost host;
    double mTime = 1.0;
    testpeers::TcpPeer peer;
    engine::Handle<PerformCombat> perform;
    engine::Handle<engine::GameObject> ring;
    CSRef<MyGameMode> holder;
    CSRef<GameMode> match;
    CSRef<MyGamePlayer> me;
};

TEST_F(TargetRingTest, TheRingStandsUnderTheLocalHerosLiveTargetSizedToItAndIsHiddenOtherwise) {
    Enter();
    const CSRef<Hero> enemy = Enemy();
    ASSERT_TRUE(enemy);
    host.Step();
    EXPECT_EQ(ring->GetTransform().GetPosition(), TargetCircle::kHiddenPosition) << "no target";

    me->hero()->target(enemy);
    // Moves the combat object only; the step that follows lets the presentation and the ring catch
    // up.
    enemy->position(Fix64Vector3(4, 0, -3));
    host.Step();
    const auto shown = PerformOf<PerformCombatUnit>(*enemy);
    ASSERT_TRUE(shown);
    const engine::Vector3 at = shown->GetTransform().GetPosition();
    // The expected place comes from the presentation's transform, not from the hero's combat
    // position, and the height is the ring's own.
    EXPECT_EQ(ring->GetTransform().GetPosition(), engine::Vector3(at.x, TargetCircle::kHeight, at.z));
    // The scale is a diameter: a radius of 1.5 gives 3 on each axis. Smaller targets are raised to
    // kMinRadius, and the check against 3 below fails if that minimum falls under 1.5.
    const float r = std::max(static_cast<float>(enemy->radius()), TargetCircle::kMinRadius);
    EXPECT_EQ(ring->GetTransform().GetLocalScale(), engine::Vector3(2.0f * r, 2.0f * r, 2.0f * r));
    EXPECT_GE(ring->GetTransform().GetLocalScale().x, 3.0f);

    // A target without a unit presentation shows no ring (and nothing fails).
    const auto userData = enemy->userData();
    enemy->userData(std::any());
    host.Step();
    EXPECT_EQ(ring->GetTransform().GetPosition(), TargetCircle::kHiddenPosition) << "no presentation";
    // Put back so that the next check runs on a target that has its presentation and differs only
    // in being dead.
    enemy->userData(userData);

    enemy->SetHP(Fix64::Zero);
    host.Step();
    EXPECT_EQ(ring->GetTransform().GetPosition(), TargetCircle::kHiddenPosition) << "dead target";
}

} // namespace
