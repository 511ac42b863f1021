// Weapon shots over a real team match and a real game-mode link to a loopback peer, with the game's
// own hero and weapon presentation, the main thread's scheduler and the engine driven by hand: the
// local player's fire button shoots the prediction copy, whose shot shows in the same rendered frame,
// while the match's weapon fires only when the server releases the submitted frame (and that shot is
// not shown twice); the shots of other heroes show the ammunition and muzzle effect of their side as
// seen from the local player's camp.

#include "app/AppTestSupport.h"
#include "client/CombatInput.h"
#include "client/CombatObjectCacher.h"
#include "client/EffectCacher.h"
#include "client/HeroTemplates.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHero.h"
#include "client/PerformShootWeapon.h"
#include "client/PerformWeapon.h"
#include "client/UnitPresentationTemplates.h"
#include "client/WeaponTemplates.h"
#include "combat/Ammo.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/FrameList.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/MatchStateHash.h"
#include "engine/Engine.h"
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
#include "tools/testpeers/LoopbackPeers.h"
#include "tools/testpeers/TeamMatchService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr PlayerId kMe{1};

class FireInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return {}; }
    bool 射击() const override { return fire; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
    bool fire = false;
};

engine::Resources& Res() {
    return engine::Engine::Current().GetResources();
}

engine::Handle<CombatObjectCacher> Objects(std::string_view path) {
    const auto root = Res().LoadPrefab(path);
    return CombatObjectCacher::GetCacher(root ? root->GetComponent<PerformCombatObject>() : nullptr);
}

engine::Handle<EffectCacher> Effects(std::string_view path) {
    const auto weapon =
        engine::HandleCast<PerformShootWeapon>(PerformWeapon::LoadPerformWeapon(WeaponType::Rifle));
    return EffectCacher::GetCacher(Res().LoadPrefab(path), weapon ? weapon->射击光效时间 : 0.0f);
}

// What a rifle shot shows of each side, as counts of pooled copies in use.
struct Shown {
    std::size_t ourAmmo = 0;
    std::size_t enemyAmmo = 0;
    std::size_t ourMuzzle = 0;
    std::size_t enemyMuzzle = 0;

    static Shown Now() {
        return {Objects("Ammo/BulletOur")->usedCount(), Objects("Ammo/BulletEnemy")->usedCount(),
                Effects("Effects/MuzzleOur")->usedCount(), Effects("Effects/MuzzleEnemy")->usedCount()};
    }
    Shown operator-(const Shown& before) const {
        return {ourAmmo - before.ourAmmo, enemyAmmo - before.enemyAmmo, ourMuzzle - before.ourMuzzle,
                enemyMuzzle - before.enemyMuzzle};
    }
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{our ammo " << s.ourAmmo << ", enemy ammo " << s.enemyAmmo << ", our muzzle "
               << s.ourMuzzle << ", enemy muzzle " << s.enemyMuzzle << "}";
}

class WeaponShotsOverTheLinkTest : public ::testing::Test {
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
        weapon_templates::Register(engine.GetResources());
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        PerformCombatPlayer::InitResources();
        PerformHero::InitResources();
        PerformWeapon::InitResources();
        Pass(mTime);
        perform = engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
        holder = CSNew<MyGameMode>();
        match = GVG::CreateGVGByName("GVGMap01", 1, true);
        holder->SetGameMode(match);
        perform->Init();
        match->Init(5);
        holder->StartDrivePreGameMode();
        input = engine::GameObject::Create("Input")->AddComponent<FireInput>();
        CombatInput::SetInstance(input);
    }
    void TearDown() override {
        CombatInput::SetInstance(nullptr);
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
    // One scheduler pass (submission, lockstep, prediction) and one rendered frame.
    void Step() {
        Pass(mTime + kFrame, kFrame);
        host.Step(kFrame);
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
    // The commands of a player who enters in `camp` with a rifle.
    static std::vector<std::shared_ptr<CombatCommand>> EntryWithRifle(PlayerId id, CampId camp) {
        auto entry = testpeers::FullEntry("player" + std::to_string(id.id()), camp);
        auto hero = std::make_shared<CCChangeHero>(HeroType::KillerX);
        auto rifle = std::make_shared<CCSelectInitialWeapon>(WeaponType::Rifle);
        std::vector<std::shared_ptr<CombatCommand>> ccs{entry, hero, rifle};
        for (const auto& cc : ccs) {
            cc->playerId(id);
        }
        return ccs;
    }
    void Enter(CampId camp) {
        me = MyGamePlayer::Create(kMe, "127.0.0.1", peer.port());
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(PassUntil([&] { return me->allowSubmitFrame(); }));
        Release(EntryWithRifle(kMe, camp));
        ASSERT_TRUE(me->isMeEntered());
        ASSERT_TRUE(me->hero());
    }
    // Releases frames (one per entry) in one message; the passes that take them add no time, so neither
    // the prediction copy nor the presentation moves meanwhile.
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
    // The frames the client has submitted so far, as the server receives them.
    std::vector<std::shared_ptr<Frame>> SubmittedFrames() {
        std::vector<std::shared_ptr<Frame>> frames;
        for (int tries = 0; tries < 20 && static_cast<int>(frames.size()) < me->submittedPasses(); ++tries) {
            for (const auto& m : peer.ReceiveMsgs(1, std::chrono::milliseconds(500))) {
                if (const auto submit = std::dynamic_pointer_cast<Msgs::ReqSubmitFrame>(m);
                    submit && submit->frame) {
                    frames.push_back(submit->frame);
                }
            }
        }
        return frames;
    }
    CSRef<Hero> HeroOf(PlayerId id) const {
        const CSRef<GamePlayer> player = match->GetGamePlayerById(id);
        return player && player->combatPlayer() ? player->combatPlayer()->hero() : CSRef<Hero>();
    }
    static CSRef<ShootWeapon> RifleOf(const CSRef<Hero>& hero) {
        const CSRef<ShootWeapon> weapon = hero ? CSDynamicCast<ShootWeapon>(hero->shootWeapon()) : nullptr;
        return weapon && weapon->weaponType() == WeaponType::Rifle ? weapon : CSRef<ShootWeapon>();
    }
    std::size_t AmmoInMatch() const {
        std::size_t n = 0;
        for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
            n += dynamic_cast<const Ammo*>(cobj.get()) != nullptr ? 1u : 0u;
        }
        return n;
    }

    engine::TestHost host;
    double mTime = 1.0;
    testpeers::TcpPeer peer;
    engine::Handle<PerformCombat> perform;
    CSRef<MyGameMode> holder;
    CSRef<GameMode> match;
    CSRef<MyGamePlayer> me;
    engine::Handle<FireInput> input;
};

TEST_F(WeaponShotsOverTheLinkTest, TheLocalShotShowsFromTheCopyAtOnceAndTheMatchFiresOnlyWhenReleased) {
    Enter(CampId::CampA);
    const CSRef<ShootWeapon> weapon = RifleOf(me->hero());
    ASSERT_TRUE(weapon);
    const auto view = PerformOf<PerformShootWeapon>(*weapon);
    ASSERT_TRUE(view);
    const CSRef<ShootWeapon> copy = view->preShootWeaponCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(view->shownWeapon(), copy);
    const int full = weapon->currentAmmoNumber();
    ASSERT_EQ(copy->currentAmmoNumber(), full);
    const std::uint64_t hash = MatchStateHash(*match);
    const Shown before = Shown::Now();

    // Fire held: the copy shoots within the next rendered frames, and that very frame shows its shot.
    me->StartSubmitFrame();
    input->fire = true;
    int frames = 0;
    while (copy->currentAmmoNumber() == full && frames < 4) {
        Step();
        ++frames;
    }
    input->fire = false;
    ASSERT_LT(copy->currentAmmoNumber(), full) << "the copy never shot";
    EXPECT_LE(frames, 2);
    const auto copyShots = static_cast<std::size_t>(full - copy->currentAmmoNumber());
    EXPECT_EQ(Shown::Now() - before, (Shown{copyShots, 0, copyShots, 0}));
    // The match has not fired: its weapon is full and nothing in it changed.
    EXPECT_EQ(weapon->currentAmmoNumber(), full);
    EXPECT_EQ(AmmoInMatch(), 0u);
    EXPECT_EQ(MatchStateHash(*match), hash);

    // The real frames carried the shot to the server; released, the match's weapon fires, and its shot
    // shows nothing more (the copy's already did).
    std::vector<std::vector<std::shared_ptr<CombatCommand>>> released;
    int shotCommands = 0;
    for (const std::shared_ptr<Frame>& frame : SubmittedFrames()) {
        for (const auto& cc : frame->combatCommands) {
            cc->playerId(kMe);
            shotCommands += cc->GetCCType() == CombatCommand::CCType::Shoot ? 1 : 0;
        }
        released.push_back(frame->combatCommands);
    }
    ASSERT_GE(shotCommands, 1);
    const Shown afterCopy = Shown::Now();
    ReleaseFrames(released);
    EXPECT_LT(weapon->currentAmmoNumber(), full);
    EXPECT_GE(AmmoInMatch(), 1u);
    EXPECT_NE(MatchStateHash(*match), hash);
    EXPECT_EQ(Shown::Now(), afterCopy);
}

// Which side's ammunition and muzzle effect a shot shows, by the local player's camp and the shooter's.
class OtherCampShotTest : public WeaponShotsOverTheLinkTest, public ::testing::WithParamInterface<CampId> {};

TEST_P(OtherCampShotTest, AShotOfTheOtherCampShowsTheEnemySideAndOneOfMyCampOurSide) {
    const CampId mine = GetParam();
    const CampId theirs = mine == CampId::CampA ? CampId::CampB : CampId::CampA;
    Enter(mine);
    const PlayerId mate{2};
    const PlayerId foe{3};
    ReleaseFrames({EntryWithRifle(mate, mine), EntryWithRifle(foe, theirs)});
    // The free camera target stands at each shooter, so its muzzle effect is near what the pools follow.
    me->enableAnyMove(true);
    ASSERT_TRUE(me->anyMove());
    const struct {
        PlayerId shooter;
        Shown shows;
    } cases[] = {{foe, {0, 1, 0, 1}}, {mate, {1, 0, 1, 0}}};
    for (const auto& c : cases) {
        const CSRef<Hero> hero = HeroOf(c.shooter);
        ASSERT_TRUE(hero);
        const CSRef<ShootWeapon> weapon = RifleOf(hero);
        ASSERT_TRUE(weapon);
        ASSERT_TRUE(PerformOf<PerformShootWeapon>(*weapon));
        me->anyMove()->GetTransform().SetPosition(OrbUtil::Convert(hero->position()));
        const int full = weapon->currentAmmoNumber();
        const Shown before = Shown::Now();
        auto shot = std::make_shared<CCShoot>();
        shot->playerId(c.shooter);
        Release({shot});
        ASSERT_EQ(weapon->currentAmmoNumber(), full - 1);
        EXPECT_EQ(Shown::Now() - before, c.shows) << "player " << c.shooter.id();
    }
}

INSTANTIATE_TEST_SUITE_P(MyCamp, OtherCampShotTest, ::testing::Values(CampId::CampA, CampId::CampB),
                         [](const ::testing::TestParamInfo<CampId>& param) {
                             return param.param == CampId::CampA ? "CampA" : "CampB";
                         });

} // namespace
