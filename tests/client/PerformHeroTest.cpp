// Heroes on screen over a real team match and a real game-mode link to a loopback peer, with the
// main thread's scheduler and the engine driven by hand (one pass and one rendered frame per step):
// the local hero answers input through its prediction copy by the next rendered frame while the
// authoritative hero waits for the server's release; other heroes walk their queued authoritative
// positions and catch up; the input poll's limits; and a pooled hero rebound to another hero.

#include "client/PerformHero.h"

#include "PresentationTestSupport.h"
#include "app/AppTestSupport.h"
#include "client/CombatInput.h"
#include "client/CombatObjectCacher.h"
#include "client/HeroTemplates.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/SmoothRotate.h"
#include "client/UnitPresentationTemplates.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/FrameList.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "combat/match/MatchStateHash.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/Physics.h"
#include "engine/Ray.h"
#include "engine/Renderer.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/OrbUtil.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/Msg.h"
#include "tests/foundation/HostStepping.h"
#include "tests/foundation/LogCapture.h"
#include "tools/testpeers/LoopbackPeers.h"
#include "tools/testpeers/TeamMatchService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr PlayerId kMe{1};

class PadInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return stick; }
    bool 射击() const override { return false; }
    bool 换弹匣() const override { return reload; }
    bool 拾取武器() const override { return pickUp; }
    engine::Vector2 stick;
    bool reload = false;
    bool pickUp = false;
};

float GroundDistance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class PerformHeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_test::LoadRepositoryContent();
        Msg::ResetRegistry();
        ASSERT_TRUE(Msg::Init());
        ASSERT_TRUE(BindLockstepHandlers());
        CSThreadCoroutine::Init();
        NetworkClient::Init();
        engine::Engine& engine = host.GetEngine();
        RegisterUnitPresentationTemplates(engine.GetResources());
        HeroTemplates::Register(engine.GetResources(), engine.GetLayers());
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        PerformCombatPlayer::InitResources();
        PerformHero::InitResources();
        Pass(mTime);
        perform = engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
        holder = CSNew<MyGameMode>();
        match = GVG::CreateGVGByName("GVGMap01", 1, true);
        holder->SetGameMode(match);
        perform->Init();
        match->Init(5);
        holder->StartDrivePreGameMode();
        input = engine::GameObject::Create("Input")->AddComponent<PadInput>();
        CombatInput::SetInstance(input);
    }
    void TearDown() override {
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

    void Pass(double time, float deltaTime = kFrame) {
        mTime = time;
        CSThreadCoroutine::Drive(time, deltaTime);
    }
    // One scheduler pass and one rendered frame, `dt` later.
    void Step(float dt = kFrame) {
        Pass(mTime + dt, dt);
        host.Step(dt);
    }
    template <typename Done>
    bool PassUntil(Done&& done) {
        return WaitUntil(
            [&] {
                Pass(mTime, 0.0f);
                return done();
            },
            std::chrono::seconds(10));
    }
    void Enter(CampId camp, HeroType hero) {
        me = MyGamePlayer::Create(kMe, "127.0.0.1", peer.port());
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(PassUntil([&] { return me->allowSubmitFrame(); }));
        auto entry = testpeers::FullEntry("me", camp);
        entry->playerId(kMe);
        auto change = std::make_shared<CCChangeHero>(hero);
        change->playerId(kMe);
        Release({entry, change});
        ASSERT_TRUE(me->isMeEntered());
        ASSERT_TRUE(me->hero());
    }
    // Releases frames (one per entry) in one message; the pass that takes them is at the current time.
    void ReleaseFrames(const std::vector<std::vector<std::shared_ptr<CombatCommand>>>& frames) {
        auto list = std::make_shared<FrameList>();
        for (const auto& ccs : frames) {
            auto frame = std::make_shared<Frame>();
            for (const auto& cc : ccs) {
                frame->AddCommand(cc);
            }
            list->AddFrame(frame);
        }
        const int index = me->frameSyncClient()->expectedFrameIndex();
        peer.SendMsg(Msgs::CmdReleaseFrames(index, list));
        const int expected = index + static_cast<int>(frames.size());
        ASSERT_TRUE(PassUntil([&] { return me->frameSyncClient()->expectedFrameIndex() >= expected; }));
    }
    void Release(const std::vector<std::shared_ptr<CombatCommand>>& ccs) { ReleaseFrames({ccs}); }
    engine::Handle<PerformHero> MyPerform() { return PerformOf<PerformHero>(*me->hero()); }

    engine::TestHost host;
    double mTime = 1.0;
    testpeers::TcpPeer peer;
    engine::Handle<PerformCombat> perform;
    CSRef<MyGameMode> holder;
    CSRef<GameMode> match;
    CSRef<MyGamePlayer> me;
    engine::Handle<PadInput> input;
};

TEST_F(PerformHeroTest, TheLocalHeroAnswersThroughItsCopyAndTheMatchWaitsForTheServer) {
    Enter(CampId::CampA, HeroType::KillerX);
    const CSRef<Hero> hero = me->hero();
    const auto shown = MyPerform();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->preHero());
    EXPECT_TRUE(shown->isMe());
    EXPECT_EQ(me->preCombatPlayer()->hero(), shown->preHero()); // the prediction frames reach the copy
    EXPECT_NE(shown->preHero()->scene(), hero->scene());
    const engine::Vector3 start = shown->GetTransform().GetPosition();
    const Fix64Vector3 authoritative = hero->position();
    const std::uint64_t hash = MatchStateHash(*match);

    me->StartSubmitFrame();
    input->stick = {1.0f, 0.0f};
    int frames = 0;
    while (GroundDistance(shown->GetTransform().GetPosition(), start) < 1e-3f && frames < 3) {
        Step();
        ++frames;
    }
    EXPECT_LE(frames, 2) << "the view moves by the next rendered frame";
    EXPECT_GT(shown->GetTransform().GetPosition().x, start.x);
    // The view is the copy's position exactly; the match has not moved.
    const engine::Vector3 copyAt = OrbUtil::Convert(shown->preHero()->position());
    EXPECT_FLOAT_EQ(shown->GetTransform().GetPosition().x, copyAt.x);
    EXPECT_FLOAT_EQ(shown->GetTransform().GetPosition().z, copyAt.z);
    EXPECT_EQ(hero->position(), authoritative);
    EXPECT_EQ(MatchStateHash(*match), hash);

    // The server's release moves the authoritative hero; the view still follows the copy.
    auto move = std::make_shared<CCMove>(Fix64Vector2(Fix64(1), Fix64::Zero), Fix64::FromDouble(1.0 / 60.0));
    move->playerId(kMe);
    Release({move});
    EXPECT_GT(hero->position().x, authoritative.x);
    EXPECT_EQ(hero->userData().type(), typeid(PerformHandle));
}

TEST_F(PerformHeroTest, OtherHeroesWalkTheirReleasedPositionsAndCatchUp) {
    Enter(CampId::CampA, HeroType::KillerX);
    // A second player, whose hero only the server's releases move.
    const PlayerId them{2};
    auto entry = testpeers::FullEntry("them", CampId::CampB);
    entry->playerId(them);
    auto change = std::make_shared<CCChangeHero>(HeroType::FireWaterfall);
    change->playerId(them);
    Release({entry, change});
    CSRef<Hero> other;
    for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
        if (const CSRef<Hero> h = CSDynamicCast<Hero>(cobj); h && h != me->hero()) {
            other = h;
        }
    }
    ASSERT_TRUE(other);
    const auto view = PerformOf<PerformHero>(*other);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->isMe());
    ASSERT_TRUE(view->GetGameObject()->GetParent());
    EXPECT_EQ(view->GetGameObject()->GetParent()->GetName(), "them_战斗玩家");
    // A burst of 40 released ticks at once, each with a move of a tenth of a second, then rendered frames
    // only: the path keeps the last 30 points and the view jumps to the newest one dropped.
    std::vector<std::vector<std::shared_ptr<CombatCommand>>> burst;
    for (int i = 0; i < 40; ++i) {
        auto move = std::make_shared<CCMove>(Fix64Vector2(Fix64(1), Fix64::Zero), Fix64::FromDouble(0.1));
        move->playerId(them);
        burst.push_back({move});
    }
    const engine::Vector3 before = view->GetTransform().GetPosition();
    ReleaseFrames(burst);
    const engine::Vector3 goal = OrbUtil::Convert(other->position());
    const float speed = other->moveSpeed().AsFloat();
    ASSERT_GT(GroundDistance(goal, before), 0.0f) << "the hero walked during the burst";
    EXPECT_LE(view->sampleMovePathes().count(), PerformHero::MaxSampleCount);
    // Frame by frame: distance left along the path, and the step taken.
    struct Row {
        float left;
        float step;
    };
    std::vector<Row> rows;
    engine::Vector3 at = view->GetTransform().GetPosition();
    for (int i = 0; i < 120 && view->sampleMovePathes().count() > 0; ++i) {
        const float left = view->sampleMovePathes().RemainingFrom(at);
        host.Step(kFrame);
        const engine::Vector3 now = view->GetTransform().GetPosition();
        rows.push_back({left, GroundDistance(now, at)});
        at = now;
    }
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(view->sampleMovePathes().count(), 0);
    EXPECT_NEAR(GroundDistance(at, goal), 0.0f, 1e-3f);
    int caughtUp = 0;
    for (const Row& row : rows) {
        caughtUp += row.left >= HeroMovePath::CatchUpDistance ? 1 : 0;
        const float allowed = (row.left >= HeroMovePath::CatchUpDistance ? 10.0f : 1.0f) * speed * kFrame;
        EXPECT_LE(row.step, allowed + 1e-4f) << "left " << row.left;
        EXPECT_NEAR(row.step, std::min(row.left, allowed), 1e-3f) << "left " << row.left;
    }
    EXPECT_GE(caughtUp, 1) << "the burst left the view three units or more behind";
    EXPECT_GT(rows.size(), static_cast<std::size_t>(caughtUp)) << "and the last stretch at the hero's speed";
    // The copy in the prediction match stands where the server has the hero.
    EXPECT_EQ(view->preHero()->position(), other->position());
}

TEST_F(PerformHeroTest, TheInputPollKeepsItsLimits) {
    Enter(CampId::CampB, HeroType::KillerX);
    const auto shown = MyPerform();
    struct Case {
        double time;
        bool pickUp;
        bool reload;
        engine::Vector2 stick;
        bool anyMove;
        int pickUps; // in the real frame only
        int reloads; // in both frames
        int moves;   // in both frames
    };
    const std::vector<Case> cases = {
        {10.0, true, true, {0.0f, 1.0f}, false, 1, 1, 1},
        {10.5, true, true, {0.0f, 0.0316f}, false, 0, 0, 0}, // 0.5 s: reload not yet; |stick|^2 <= 0.001
        {10.51, true, true, {0.0f, 0.0317f}, false, 0, 1, 1},
        {11.01, true, false, {1.0f, 0.0f}, true, 1, 0, 0}, // free camera mode: no move
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        input->pickUp = c.pickUp;
        input->reload = c.reload;
        input->stick = c.stick;
        me->enableAnyMove(c.anyMove);
        Frame frame;
        Frame preFrame;
        shown->CheckInput(frame, preFrame, c.time, kFrame);
        const auto count = [](const Frame& f, CombatCommand::CCType type) {
            int n = 0;
            for (const auto& cc : f.combatCommands) {
                n += cc->GetCCType() == type ? 1 : 0;
            }
            return n;
        };
        EXPECT_EQ(count(frame, CombatCommand::CCType::PickUpWeapon), c.pickUps);
        EXPECT_EQ(count(preFrame, CombatCommand::CCType::PickUpWeapon), 0);
        EXPECT_EQ(count(frame, CombatCommand::CCType::ChangeMagazine), c.reloads);
        EXPECT_EQ(count(preFrame, CombatCommand::CCType::ChangeMagazine), c.reloads);
        EXPECT_EQ(count(frame, CombatCommand::CCType::Move), c.moves);
        EXPECT_EQ(count(preFrame, CombatCommand::CCType::Move), c.moves);
        if (c.moves > 0 && c.stick.y > 0.5f) {
            // Camp B looks at the field from the other side: pushing up moves down the field.
            const auto& cc = static_cast<const CCMove&>(*frame.combatCommands.back());
            EXPECT_LT(cc.moveDir().y, Fix64::Zero);
        }
    }
    me->enableAnyMove(false);
}

TEST_F(PerformHeroTest, APooledHeroReboundToAnotherHeroShowsNoneOfTheFirst) {
    Enter(CampId::CampA, HeroType::KillerX);
    const auto first = MyPerform();
    const CSRef<Hero> firstCopy = first->preHero();
    // Marks on the presentation: a slow turn, queued samples, a layer blend, the dead pose and its
    // trigger, another camp's paint.
    first->smoothRotate()->RotateBySpeed({-1.0f, -0.2f}, 10.0f);
    first->OnMoveHasPre(Fix64Vector2(Fix64(1), Fix64::Zero), Fix64(5));
    first->AnimatorSetLayerWeight(PerformHero::kPrepareAttack, 1.0f);
    first->OnDead(nullptr, Fix64::Zero, Fix64::Zero, Fix64Vector3::zero, Fix64Vector3::zero);
    const auto body = first->body()->GetComponentInChildren<engine::Renderer>();
    engine::Resources& res = host.GetEngine().GetResources();
    body->SetSharedMaterial(res.Load<engine::Material>(HeroTemplates::kCampMaterialB));
    ASSERT_TRUE(first->smoothRotate()->isRotating());
    ASSERT_EQ(first->sampleMoveDirs().count(), 0); // a death empties the samples
    first->OnMoveHasPre(Fix64Vector2(Fix64(1), Fix64::Zero), Fix64(5));

    // Another kind, then this kind again: the hero goes back to its pool and comes out again.
    auto change = std::make_shared<CCChangeHero>(HeroType::FireWaterfall);
    change->playerId(kMe);
    Release({change});
    EXPECT_FALSE(firstCopy) << "the first hero's copy went with it";
    EXPECT_FALSE(first->combatUnit());
    change = std::make_shared<CCChangeHero>(HeroType::KillerX);
    change->playerId(kMe);
    Release({change});
    const auto second = MyPerform();
    ASSERT_EQ(second, first) << "the same pooled object";
    EXPECT_EQ(second->combatUnit(), me->hero());
    EXPECT_TRUE(second->preHero());
    EXPECT_NE(second->preHero(), firstCopy);
    EXPECT_FALSE(second->smoothRotate()->isRotating());
    EXPECT_EQ(second->smoothRotate()->lastToAngle(), SmoothRotate::kNoGoal);
    EXPECT_EQ(second->sampleMoveDirs().count(), 0);
    EXPECT_EQ(second->sampleMovePathes().count(), 0);
    const auto animator = second->animator();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->GetLayerWeight(animator->GetLayerIndex(PerformHero::kPrepareAttack)), 0.0f);
    EXPECT_EQ(animator->GetLayerWeight(animator->GetLayerIndex(PerformHero::kStandBy)), 1.0f);
    EXPECT_FALSE(animator->IsTriggerSet(PerformHero::kDie));
    EXPECT_EQ(second->body()->GetTransform().GetLocalRotation(), engine::Quaternion::Identity());
    EXPECT_EQ(body->GetSharedMaterial(), res.Load<engine::Material>(HeroTemplates::kCampMaterialA));
}

TEST_F(PerformHeroTest, RefusedBindingsAndMissingCopiesAreLoggedAndSkipped) {
    Enter(CampId::CampA, HeroType::KillerX);
    const CSRef<Hero> hero = me->hero();
    const CSRef<CombatPlayer> cplayer = hero->combatPlayer();
    const auto playerView = PerformOf<PerformCombatPlayer>(*cplayer);
    const std::size_t used = CombatObjectCacher::UsedCountOfAll();
    LogCapture log;
    // A second presentation of a bound player or hero is refused, and its copy goes back to the pool.
    EXPECT_FALSE(PerformCombatPlayer::CreatePerformCombatPlayer(cplayer));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "已经被关联"), 1);
    EXPECT_FALSE(PerformHero::CreatePerformHero(hero));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "已经被关联"), 2);
    EXPECT_EQ(CombatObjectCacher::UsedCountOfAll(), used);
    EXPECT_EQ(PerformOf<PerformCombatPlayer>(*cplayer), playerView);

    // A hero whose presentation is not a hero's: the player's copy keeps its hero.
    const CSRef<Hero> heroCopy = playerView->preCombatPlayer()->hero();
    const std::any kept = hero->userData();
    hero->userData(PerformHandle(playerView));
    cplayer->onCreateHero.Fire();
    hero->userData(kept);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "不是英雄表现"), 1);
    EXPECT_EQ(playerView->preCombatPlayer()->hero(), heroCopy);

    // A hero without a player presentation gets no copy: it is shown from the match alone.
    const CSRef<Hero> stray =
        Hero::CreateHeroByType(HeroType::PinkHairLoli, match->combat(), nullptr, CampId::CampB, "stray",
                               Fix64Vector3::zero, Fix64Quaternion::identity);
    ASSERT_TRUE(stray);
    const auto strayView = PerformOf<PerformHero>(*stray);
    ASSERT_TRUE(strayView);
    EXPECT_FALSE(strayView->preHero());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "没有预测副本"), 1);
    stray->Destroy();
    EXPECT_FALSE(strayView->combatUnit());
}

TEST_F(PerformHeroTest, APlayerWhoLeavesMidMatchTakesItsPresentationsBackToThePools) {
    Enter(CampId::CampA, HeroType::KillerX);
    const CSRef<CombatPlayer> cplayer = me->hero()->combatPlayer();
    const auto shown = PerformOf<PerformCombatPlayer>(*cplayer);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetName(), "me_战斗玩家");
    // The hero texts come from the term families "Hero/{0}", "Hero/{0}介绍", "Hero/{0}特殊", "Hero/{0}{1}".
    EXPECT_EQ(PerformHero::GetHeroName(HeroType::KillerX), "杀手X");
    EXPECT_EQ(PerformHero::GetHeroIntroduction("KillerX"), "行动迅速的突击型英雄。");
    EXPECT_EQ(PerformHero::GetHeroSpecial("GhostSword"), "擅长近身作战。");
    EXPECT_EQ(PerformHero::GetHeroValueName(HeroType::FireWaterfall, "移动速度"), "移动速度");
    const CSRef<CombatPlayer> copy = shown->preCombatPlayer();
    const CSRef<Hero> heroCopy = copy->hero();
    ASSERT_TRUE(heroCopy);
    me->Destroy();
    me.reset();
    cplayer->Destroy();
    EXPECT_FALSE(copy);
    EXPECT_FALSE(heroCopy);
    EXPECT_FALSE(shown->combatPlayer());
    EXPECT_EQ(CombatObjectCacher::UsedCountOfAll(), 0u);
    // Outside text cannot split an object's path.
    EXPECT_EQ(PerformCombatPlayer::ObjectNameOf("a/b//c"), "a_b__c");
}

// The match played by robots with the hero presentation bound (hits, deaths, revivals, target changes,
// a copy of every player and hero in the prediction match) gives the same state at every tick as the
// match played without any presentation.
class HeroReplayTest : public presentation_test::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        engine::Engine& engine = host.GetEngine();
        RegisterUnitPresentationTemplates(engine.GetResources());
        HeroTemplates::Register(engine.GetResources(), engine.GetLayers());
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        PerformCombatPlayer::InitResources();
        PerformHero::InitResources();
        perform = engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
    }
    void TearDown() override {
        PerformCombat::CacheAll();
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        MatchFixture::TearDown();
    }
    std::vector<std::uint64_t> Play(bool withPresentation, int* heroesShown = nullptr) {
        std::vector<std::uint64_t> hashes;
        NewMatch();
        if (withPresentation) {
            perform->Init();
        }
        match->Init(7);
        const auto died =
            match->combat()->onCombatUnitDead.Add([this](const CSRef<CombatUnit>&) { ++deaths; });
        const auto hit = match->combat()->onCombatUnitBeAttacked.Add(
            [this](const CSRef<CombatUnit>&, const Fix64&) { ++hits; });
        match->DriveFrame(RobotsFrame(10));
        auto empty = std::make_shared<Frame>();
        for (int i = 0; i < 1800; ++i) {
            match->DriveFrame(empty);
            if (withPresentation) {
                host.Step(kFrame);
            }
            hashes.push_back(MatchStateHash(*match));
        }
        if (heroesShown != nullptr) {
            *heroesShown = 0;
            for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
                const CSRef<Hero> h = CSDynamicCast<Hero>(cobj);
                if (const auto shown = h ? PerformOf<PerformHero>(*h) : nullptr; shown && shown->preHero()) {
                    ++*heroesShown;
                }
            }
        }
        match->combat()->onCombatUnitDead.Remove(died);
        match->combat()->onCombatUnitBeAttacked.Remove(hit);
        PerformCombat::CacheAll();
        holder->Destroy();
        holder.reset();
        return hashes;
    }

    engine::Handle<PerformCombat> perform;
    int deaths = 0;
    int hits = 0;
};

TEST_F(HeroReplayTest, TheHeroPresentationChangesNothingInTheMatch) {
    int heroesShown = 0;
    LogCapture log;
    const std::vector<std::uint64_t> shown = Play(true, &heroesShown);
    EXPECT_EQ(heroesShown, 10);
    EXPECT_GT(hits, 0);
    EXPECT_GT(deaths, 0) << "the robots fought";
    EXPECT_EQ(log.Count(Util::LogLevel::错误, ""), 0);
    EXPECT_EQ(CombatObjectCacher::UsedCountOfAll(), 0u);
    const std::vector<std::uint64_t> plain = Play(false);
    EXPECT_EQ(shown, plain);
}

// The four hero templates: each kind's own component, a body with the hero set-up, the kind's
// marker and icon, the facing nose, both attach points, and a hit volume that a ray cast against the
// layer "Hero" finds.
TEST(HeroTemplatesTest, EveryKindHasACompleteTemplate) {
    engine::TestHost host;
    engine::Engine& engine = host.GetEngine();
    RegisterUnitPresentationTemplates(engine.GetResources());
    HeroTemplates::Register(engine.GetResources(), engine.GetLayers());
    const int heroLayer = engine.GetLayers().NameToLayer(HeroTemplates::kHeroLayerName);
    ASSERT_EQ(heroLayer, HeroTemplates::kHeroLayer);
    struct Kind {
        HeroType type;
        bool (*isKind)(const PerformHero&);
    };
    const std::vector<Kind> kinds = {
        {HeroType::FireWaterfall,
         [](const PerformHero& h) {
             return dynamic_cast<const PerformFireWaterfall*>(&h) != nullptr;
         }},
        {HeroType::KillerX,
         [](const PerformHero& h) {
             return dynamic_cast<const PerformKillerX*>(&h) != nullptr;
         }},
        {HeroType::PinkHairLoli,
         [](const PerformHero& h) {
             return dynamic_cast<const PerformPinkHairLoli*>(&h) != nullptr;
         }},
        {HeroType::GhostSword,
         [](const PerformHero& h) {
             return dynamic_cast<const PerformGhostSword*>(&h) != nullptr;
         }},
    };
    float x = 0.0f;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(std::string(HeroTypeName(kind.type)));
        const auto tmpl = PerformHero::LoadPerformHeroByHeroType(kind.type);
        ASSERT_TRUE(tmpl);
        EXPECT_TRUE(kind.isKind(*tmpl));
        ASSERT_TRUE(tmpl->body());
        const auto animator = tmpl->body()->GetComponent<engine::AnimationController>();
        ASSERT_TRUE(animator && animator->GetSetup());
        EXPECT_GE(animator->GetLayerIndex(PerformHero::kStandBy), 0);
        EXPECT_GE(animator->GetLayerIndex(PerformHero::kPrepareAttack), 0);
        ASSERT_TRUE(tmpl->icon());
        const auto icon = tmpl->icon()->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->GetSprite());
        EXPECT_FALSE(icon->IsEnabled()) << "the icon is for the interface, not drawn in the world";
        EXPECT_TRUE(tmpl->oneHandAttach());
        EXPECT_TRUE(tmpl->twoHandsAttach());
        EXPECT_TRUE(tmpl->beAttackedAudio() && tmpl->deadAudio() && tmpl->walkAudio());
        for (const char* part : {"种类标记", "图标", "受击体积"}) {
            EXPECT_TRUE(tmpl->GetGameObject()->FindChild(part)) << part;
        }
        const auto marker =
            tmpl->GetGameObject()->FindChild("种类标记")->GetComponent<engine::ShapeRenderer>();
        ASSERT_TRUE(marker);
        EXPECT_TRUE(marker->GetSharedMaterial());
        // A copy in the world is found by a ray cast against the heroes' layer only.
        const auto copy = engine::GameObject::Instantiate(tmpl->GetGameObject());
        copy->GetTransform().SetPosition({x, 0.0f, 0.0f});
        const auto hit = engine::Physics::Raycast(engine::Ray({x, 1.0f, -10.0f}, {0.0f, 0.0f, 1.0f}), 20.0f,
                                                  engine::Layers::MaskOf(heroLayer));
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->GetGameObject()->GetParent(), copy);
        x += 10.0f;
    }
    LogCapture log;
    EXPECT_FALSE(PerformHero::LoadPerformHeroByHeroType("Nobody"));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "非法resPath Heros/Nobody"), 1);
}

} // namespace
