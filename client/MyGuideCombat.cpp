/*
 * Runs a scripted tutorial match from entry to report. Start launches Process, which creates the
 * controller, waits until Load has loaded the scenes and created the local player, then sets up an
 * offline match and submits the player's enter and hero commands. Load goes on once the player has
 * entered, starts frame submission and launches Guide, which polls the match state and shows one
 * tip after another. When the controller's match has a result, Process hands the finish request to
 * the shared report object, and the server's answer comes back through HandleResGuideCombatFinish.
 * The coroutines meet only through the current player, the current game mode and that report.
 */
#include "client/MyGuideCombat.h"

#include "client/CombatWindows.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatObject.h"
#include "client/ResultReport.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/HPBag.h"
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "combat/Weapon.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/GuideCombat.h"
#include "combat/match/PlayerRTData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/DelaySeconds.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "math/Fix64Vector3.h"
#include "net/NetworkClient.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgHandle.h"
#include "platform/DateTime.h"
#include "services/MyPlayer.h"

#include <fmt/format.h>

#include <algorithm>

// Writable at run time, unlike the constant it starts from; Guide reads it on every pass of its
// wait for the robot.
float MyGuideCombat::robotWaitSeconds = MyGuideCombat::kDefaultRobotWaitSeconds;
bool MyGuideCombat::sReceiveGuideCombatResult = false;

namespace {

// Strong reference to the latest controller created on this thread. Process drops the one Create
// returns and the coroutines are given weak owners, so this one keeps the controller alive until
// the next Create replaces it.
thread_local CSRef<MyGuideCombat> tHeld;

// The running tutorial process and its result report (which holds the process).
ResultReport& Reports() {
    // Built on first use and shared by the static methods, so a report can outlive the controller
    // whose match it is about.
    static ResultReport r;
    return r;
}

// The pointer is borrowed from the engine, and is null when no engine is running; Load checks for
// that.
engine::SceneManager* Scenes() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine != nullptr ? &engine->GetSceneManager() : nullptr;
}

void SetCombatCamera(bool enabled) {
    if (const auto perform = PerformCombat::instance(); perform && perform->combatCamera()) {
        perform->combatCamera()->SetEnabled(enabled);
    }
}

// Null for a missing hero and also for a weapon that is not a ShootWeapon, so callers test one
// result for both cases.
CSRef<ShootWeapon> ShootWeaponOf(const CSRef<Hero>& hero) {
    return hero ? CSDynamicCast<ShootWeapon>(hero->shootWeapon()) : CSRef<ShootWeapon>();
}

// Shows or hides the visible bag "血包" of a health pack's presentation.
void ShowBagView(const CSRef<HPBag>& bag, bool shown) {
    // A missing bag, a bag without presentation and a presentation without the named child all end
    // in the same warning, so Guide can pass on its search result unchecked. Just the view is
    // switched; the bag object in the match is not touched.
    const auto perform = bag ? PerformOf<PerformCombatObject>(*bag) : engine::Handle<PerformCombatObject>();
    const auto view = perform ? OrbUtil::FindChildDeep(perform->GetGameObject().Get(), "血包")
                              : engine::Handle<engine::GameObject>();
    if (!view) {
        Util::LogWarning("引导: 血包没有表现");
        return;
    }
    view->SetActive(shown);
}

bool AtFullHealth(const CSRef<Hero>& hero) {
    return hero && hero->currentHP() == hero->maxHP();
}

} // namespace

// The previous report and any result routine are ended before the new process exists, because Hold
// puts the new process into the same report object that EndReport clears.
std::shared_ptr<CSThreadCoroutine::Proxy> MyGuideCombat::Start() {
    EndReport();
    MyGVG::EndResultRoutine();
    auto process = CSThreadCoroutine::StartCoroutine(Process(), CSThreadCoroutine::neverDestroy());
    Reports().Hold(process);
    return process;
}

CSRef<MyGuideCombat> MyGuideCombat::Create(GuideCombatEnter rmsg) {
    // The record is copied into the controller here because the call below moves it into Load.
    // Load takes it by value, so the coroutine frame owns its copy across every wait.
    CSRef<MyGuideCombat> controller = CSNew<MyGuideCombat>(rmsg);
    tHeld = controller;
    CSThreadCoroutine::StartCoroutine(controller->Load(std::move(rmsg)),
                                      CSWeakRef<CSObject>(controller.get()));
    return controller;
}

MyGuideCombat::MyGuideCombat(GuideCombatEnter rmsg)
    : mEnter(std::move(rmsg)) {}

// Null when there is no current game mode or when it is of another type, which is how Process
// notices that the tutorial has been left.
CSRef<MyGuideCombat> MyGuideCombat::instance() {
    return CSDynamicCast<MyGuideCombat>(MyGameMode::instance());
}

// Null until Load has called SetGameMode; Process polls for this, and Guide starts after it.
CSRef<GuideCombat> MyGuideCombat::gc() const {
    return CSDynamicCast<GuideCombat>(gameMode());
}

void MyGuideCombat::BindHandlers() {
    MsgHandle::Bind("MyGuideCombat.HandleResGuideCombatFinish", &MyGuideCombat::HandleResGuideCombatFinish);
}

void MyGuideCombat::HandleResGuideCombatFinish(const std::shared_ptr<Msg>& msg) {
    // Set even for an answer that nobody waits for. TakeAnswer then decides whether the window may
    // be shown, so a late or repeated answer ends in the warning.
    sReceiveGuideCombatResult = true;
    if (!Reports().TakeAnswer()) {
        Util::LogWarning("没有等待中的引导结果, 不显示ResGuideCombatFinish");
        return;
    }
    // The waiting report has already been taken at this point; a message of another type shows no
    // window.
    if (const auto res = std::dynamic_pointer_cast<Msgs::ResGuideCombatFinish>(msg)) {
        CombatWindows::ShowGuideCombatResult(res);
    }
}

void MyGuideCombat::EndReport() {
    Reports().End();
}

bool MyGuideCombat::processTipShown() {
    return Reports().tipShown();
}

// Subscribed by Load to the match's game over event; it stops the input check while the player
// object stays in place.
void MyGuideCombat::OnGameOver() {
    if (const CSRef<MyGamePlayer> me = MyGamePlayer::instance()) {
        me->couldCheckInput(false);
    }
}

void MyGuideCombat::SetRobotNames() {
    if (const CSRef<GameMode> mode = gameMode()) {
        mode->SetRobotNames({kRobotName});
    }
}

void MyGuideCombat::StartShowGuideCombat() {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    const CSRef<GameMode> mode = gameMode();
    if (!me || !me->gamePlayer() || !mode) {
        return;
    }
    const engine::Vector3 at =
        OrbUtil::Convert(Util::V2ConvertV3(mode->GetBaseAreaCenter(me->gamePlayer()->campId()), Fix64::Zero));
    Util::Log(fmt::format("CameraFollow.SetLookAtPosition ({0}, {1}, {2})", at.x, at.y, at.z));
}

void MyGuideCombat::FinishGuide() {
    if (const CSRef<GuideCombat> mode = gc()) {
        mode->FinishGuide();
    }
}

CSRoutine MyGuideCombat::Process() {
    GuideCombatEnter enter;
    enter.playerId = PlayerId(1);
    enter.runtimeUniqueId = 1;
    // Keeps the low 32 bits of the clock and reinterprets them as signed: low bits 0xFFFFFFFF give
    // -1. Going through the unsigned type keeps each bit pattern distinct.
    enter.randomSeed = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(platform::DateTime::UtcNow().Ticks() & 0xFFFFFFFF));
    // Passes a copy, so the id and seed in enter can still be used below for the offline match.
    Create(enter);

    // Load creates the player after the scenes have loaded and its own match is initialised, so
    // passing this loop also means that the controller has its match.
    while (!MyGamePlayer::instance()) {
        co_yield nullptr;
    }
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    // A second match beside the one Load creates. Both get runtime id 1 and the same seed, since a
    // lockstep simulation has to start from equal state on both sides to stay equal.
    const CSRef<GuideCombat> offline = GuideCombat::CreateGuideCombat(1, false);
    if (!holder || !offline) {
        Util::LogError("引导: 没有比赛");
        co_return;
    }
    offline->Init(enter.randomSeed);
    holder->OfflineMode(enter.playerId, offline);
    const CSRef<FrameSyncService> service = holder->offlineFrameSyncService();
    HeroDatas heroes;
    heroes.Set(HeroType::FireWaterfall, 1);
    WeaponDatas weapons;
    weapons.Set(WeaponType::Revolver, 1);
    weapons.Set(WeaponType::Rifle, 1);
    // The enter command goes first because the hero choice after it applies to the player it
    // brings in. The chosen FireWaterfall is also in the hero list sent with the enter command.
    // Load is waiting for this entry before it goes on.
    service->SubmitCombatCommand(std::make_shared<CCEnter>(MyPlayer::instance()->playerAccount(),
                                                           kGuidePlayerName, CampId::CampA, heroes, weapons));
    service->SubmitCombatCommand(std::make_shared<CCChangeHero>(HeroType::FireWaterfall));

    // A weak reference, so this variable does not itself keep the match alive while the process
    // waits for a result.
    CSWeakRef<GuideCombat> mode;
    for (;;) {
        const CSRef<MyGuideCombat> controller = instance();
        if (controller && controller->gc()) {
            mode = CSWeakRef<GuideCombat>(controller->gc().get());
            break;
        }
        if (!controller) {
            co_return;
        }
        co_yield nullptr;
    }
    for (;;) {
        // A match that has gone away without a result ends the process here, and nothing is
        // reported.
        if (!mode) {
            co_return;
        }
        if (mode->combat() && mode->combat()->hasResult()) {
            break;
        }
        co_yield nullptr;
    }

    // Cleared before sending; the other way round, an answer to this request could be wiped out by
    // the reset.
    sReceiveGuideCombatResult = false;
    // The sending function captures nothing, so it can be repeated after this coroutine and the
    // controller are gone.
    Reports().Send(
        [] { NetworkClient::Send(std::make_shared<Msgs::ReqGuideCombatFinish>(kGuidePlayerName)); },
        kResendSeconds);
}

CSRoutine MyGuideCombat::Load(GuideCombatEnter rmsg) {
    Util::Log("开始加载比赛场景");
    engine::SceneManager* scenes = Scenes();
    if (scenes == nullptr) {
        Util::LogError("加载比赛场景: 没有引擎");
        co_return;
    }
    const auto mainLoad = scenes->LoadScene("GuideCombat");
    // Additive, so the art joins the scene requested just before instead of replacing it.
    const auto artLoad = scenes->LoadScene("GuideCombat_Art", engine::LoadSceneMode::Additive);
    while (!artLoad->IsDone()) {
        co_yield std::make_shared<DelaySeconds>(kLoadPollSeconds);
    }
    if (!mainLoad->Succeeded() || !artLoad->Succeeded()) {
        Util::LogError("加载引导场景失败");
        co_return;
    }
    const CSRef<GuideCombat> match = GuideCombat::CreateGuideCombat(rmsg.runtimeUniqueId, true);
    if (!match) {
        co_return;
    }
    // Must come before SetRobotNames and everything after it that reaches the match through
    // gameMode() or gc().
    SetGameMode(match);
    match->onGameOver.Add({this, &MyGuideCombat::OnGameOver});
    SetRobotNames();
    if (const auto perform = PerformCombat::instance()) {
        perform->Init();
    } else {
        Util::LogError("引导场景没有PerformCombat");
    }
    match->Init(rmsg.randomSeed);
    co_yield std::make_shared<DelaySeconds>(kSettleSeconds);

    MyGamePlayer::Create(rmsg.playerId, rmsg.tcpIp.value_or(""), rmsg.tcpPort);
    // The camera stays off until the player has entered and the settling wait is over; it comes
    // back on right after the loading window is hidden.
    SetCombatCamera(false);
    for (;;) {
        const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
        // The player can disappear during the wait; the guide is then never started.
        if (!me) {
            co_return;
        }
        if (me->isMeEntered()) {
            break;
        }
        co_yield nullptr;
    }
    MyGamePlayer::instance()->StartSubmitFrame();
    StartDrivePreGameMode();
    co_yield std::make_shared<DelaySeconds>(kSettleSeconds);

    CombatWindows::HideLoading();
    SetCombatCamera(true);
    StartShowGuideCombat();
    // A coroutine of its own, with the controller as weak owner just as for Load, which ends here.
    CSThreadCoroutine::StartCoroutine(Guide(), CSWeakRef<CSObject>(this));
}

CSRoutine MyGuideCombat::Guide() {
    const CSRef<GuideCombat> mode = gc();
    if (!mode || !mode->combat()) {
        co_return;
    }
    // 1. The buttons hidden, the health pack's bag hidden.
    CombatWindows::ShowChangeHeroButton(false);
    CombatWindows::ShowBuyWeaponButton(false);
    // Looked up once and kept for the whole script, because step 9 shows the same bag again.
    const CSRef<HPBag> bag = mode->combat()->FindSceneObjectByType<HPBag>();
    ShowBagView(bag, false);

    // 2. Tip 1 once I have a hero.
    CSRef<Hero> hero;
    for (;;) {
        const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
        if (me && me->hero()) {
            hero = me->hero();
            break;
        }
        co_yield nullptr;
    }
    const CSRef<GamePlayer> myPlayer = MyGamePlayer::instance()->gamePlayer();
    CombatWindows::ShowNextGuideTip();
    // The reference point for step 3: any difference in position counts as having moved, however
    // small.
    const Fix64Vector3 startAt = hero->position();

    // 3. Tip 2 once I have moved.
    while (hero->position() == startAt) {
        co_yield nullptr;
    }
    CombatWindows::ShowNextGuideTip();
    const double tip2At = CSThreadCoroutine::time();
    const CSRef<ShootWeapon> firstWeapon = ShootWeaponOf(hero);
    // With no shooting weapon yet the count is 0 and firstWeapon is null, so the first weapon to
    // appear passes the test in step 4.
    const int ammo = firstWeapon ? firstWeapon->currentAmmoNumber() : 0;

    // 4. Tip 3 once I have fired, at least 1 s after tip 2.
    for (;;) {
        const CSRef<ShootWeapon> weapon = ShootWeaponOf(hero);
        // A shot is recognised by a changed count, such as 6 noted and 5 now. A different weapon
        // object passes too, since its count cannot be compared with the noted one.
        if (weapon && (weapon != firstWeapon || weapon->currentAmmoNumber() != ammo)) {
            break;
        }
        co_yield nullptr;
    }
    // Firing 0.3 s after tip 2 leaves 0.7 s to wait; firing after 2.5 s gives -1.5 and no wait.
    if (const double rest = 1.0 - (CSThreadCoroutine::time() - tip2At); rest > 0.0) {
        co_yield std::make_shared<DelaySeconds>(static_cast<float>(rest));
    }
    CombatWindows::ShowNextGuideTip();
    co_yield std::make_shared<DelaySeconds>(1.0f);

    // 5. A robot without behaviour in the enemy camp; it is in the match a few logic frames later.
    const std::size_t robotsBefore = mode->robots().size();
    if (const CSRef<FrameSyncService> service = offlineFrameSyncService()) {
        service->SubmitCombatCommand(std::make_shared<CCAddRobot>(HeroRobotDifficulty::无AI, CampId::CampB));
    }
    co_yield std::make_shared<DelaySeconds>(kSettleSeconds);
    // The clock starts after the settling wait, so with the defaults the limit falls about 5.1 s
    // after the command.
    const double robotAsked = CSThreadCoroutine::time();
    CSRef<GamePlayer> robotPlayer;
    CSRef<Hero> robotHero;
    for (;;) {
        if (mode->robots().size() > robotsBefore) {
            // The list entry can be there before its player has a hero; the lookup is then
            // repeated on the next pass until the time runs out.
            robotPlayer = mode->robots()[robotsBefore].player.lock();
            const CSRef<CombatPlayer> cplayer =
                robotPlayer ? robotPlayer->combatPlayer() : CSRef<CombatPlayer>();
            robotHero = cplayer ? cplayer->hero() : CSRef<Hero>();
            if (robotHero) {
                break;
            }
        }
        if (CSThreadCoroutine::time() - robotAsked > robotWaitSeconds) {
            Util::LogError(fmt::format("引导: 机器人在{0}秒内没有进入比赛, 引导停止", robotWaitSeconds));
            co_return;
        }
        co_yield nullptr;
    }

    // 6. Tip 4 once the robot is dead; the buy button and money for a rifle.
    while (!robotHero->isDead()) {
        co_yield nullptr;
    }
    // Only the hero is destroyed; robotPlayer is kept, as step 7 gives the same player a new hero.
    robotHero->Destroy();
    CombatWindows::ShowNextGuideTip();
    CombatWindows::ShowBuyWeaponButton(true);
    if (const CSRef<PlayerRTData> record = mode->GetPlayerRTData(myPlayer)) {
        mode->AddMoney(*record, kGuideMoney);
    }

    // 7. Tip 5 once I hold a rifle; the robot comes back as KillerX with a rifle of its own.
    for (;;) {
        const CSRef<ShootWeapon> weapon = ShootWeaponOf(hero);
        if (weapon && weapon->weaponType() == WeaponType::Rifle) {
            break;
        }
        co_yield nullptr;
    }
    mode->ChangeHero(robotPlayer, HeroType::KillerX);
    // Read again after the change, because the old reference still points at the destroyed hero.
    robotHero = robotPlayer->combatPlayer() ? robotPlayer->combatPlayer()->hero() : CSRef<Hero>();
    if (!robotHero) {
        Util::LogError("引导: 机器人没有新英雄, 引导停止");
        co_return;
    }
    if (const CSRef<Weapon> rifle = Weapon::CreateWeaponByType(WeaponType::Rifle, mode->combat())) {
        robotHero->SetShootWeapon(rifle, Fix64Vector3(Fix64(-1000), Fix64::Zero, Fix64::Zero));
    }
    CombatWindows::ShowNextGuideTip();
    co_yield std::make_shared<DelaySeconds>(0.5f);

    // 8. The robot takes aim at someone.
    while (!robotHero->isDead() && !robotHero->target()) {
        co_yield nullptr;
    }
    // 9. It fires only at a player in full health; tip 6 once it is dead.
    while (!robotHero->isDead()) {
        // Checked on every pass: at 100 of 100 health the robot shoots, at 80 of 100 it holds
        // fire. It starts again if the player is back at full health.
        if (AtFullHealth(hero)) {
            robotHero->Shoot();
        }
        co_yield nullptr;
    }
    robotHero->Destroy();
    CombatWindows::ShowNextGuideTip();
    ShowBagView(bag, true);
    const Fix64 notedHP = hero->currentHP();

    // 10. Tip 7 once my health has changed (the health pack), or at once at full health.
    while (hero->currentHP() == notedHP && hero->currentHP() < hero->maxHP()) {
        co_yield nullptr;
    }
    CombatWindows::ShowNextGuideTip();
    co_yield std::make_shared<DelaySeconds>(5.0f);
    // 11.
    FinishGuide();
}
