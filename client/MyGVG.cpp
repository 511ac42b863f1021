/*
 * Runs an online team match from the server's enter answer to the reported result. Create starts
 * Load, which loads the scenes, builds the match, waits for the player to enter and then starts
 * the per-frame checks. CheckGameOver waits for a result and sends the record through the shared
 * ResultReport, and HandleCmdGVGResult takes the answer and shows it. That report is static, so it
 * must be ended explicitly before another match begins.
 */
#include "client/MyGVG.h"

#include "client/CameraFollow.h"
#include "client/CombatWindows.h"
#include "client/GVGResultRecord.h"
#include "client/MyGamePlayer.h"
#include "client/MyGuideCombat.h"
#include "client/PerformCombat.h"
#include "client/ResultReport.h"
#include "client/TeamMatchRobotNames.h"
#include "combat/Combat.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/DelaySeconds.h"
#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "math/Fix64Vector3.h"
#include "net/NetworkClient.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgHandle.h"
#include "services/MessageBox.h"
#include "services/MyPlayer.h"

#include <fmt/format.h>

#include <algorithm>

float MyGVG::enterTimeoutSeconds = MyGVG::kDefaultEnterTimeoutSeconds;
// Cleared just before a result is sent and set as soon as a result message is handled.
bool MyGVG::sReceiveGVGResult = false;

namespace {

// The controller lives while it is the holder: the holder's slot is weak. Its memory is let go when
// the next controller is made (a destroyed controller reads as null).
thread_local CSRef<MyGVG> tHeld;

// The result report of the last decided online match.
ResultReport& Results() {
    static ResultReport r;
    return r;
}
// A locally made result is being fired through the handlers.
bool sFiringLocalResult = false;

engine::SceneManager* Scenes() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine != nullptr ? &engine->GetSceneManager() : nullptr;
}

void SetCombatCamera(bool enabled) {
    // Does nothing without a presentation or camera, so FailLoad can call this before the match
    // scene exists.
    if (const auto perform = PerformCombat::instance(); perform && perform->combatCamera()) {
        perform->combatCamera()->SetEnabled(enabled);
    }
}

void CameraLookAt(const engine::Vector3& position) {
    Util::Log(
        fmt::format("CameraFollow.SetLookAtPosition ({0}, {1}, {2})", position.x, position.y, position.z));
}

} // namespace

CSRef<MyGVG> MyGVG::Create(std::shared_ptr<Msgs::ResGVGEnter> rmsg) {
    CSRef<MyGVG> gvg = CSNew<MyGVG>(rmsg);
    tHeld = gvg;
    // Load is tied to the controller by a weak reference; tHeld is what keeps the controller alive
    // in the meantime.
    CSThreadCoroutine::StartCoroutine(gvg->Load(std::move(rmsg)), CSWeakRef<CSObject>(gvg.get()));
    return gvg;
}

MyGVG::MyGVG(std::shared_ptr<Msgs::ResGVGEnter> rmsg)
    : mEnter(std::move(rmsg)) {}

void MyGVG::ForgetDestroyed() {
    // The raw pointer is tested because a destroyed controller already reads as null, which would
    // leave its memory held.
    if (tHeld.get() != nullptr && tHeld->isDestroyed()) {
        tHeld.reset();
    }
}

CSRef<MyGVG> MyGVG::instance() {
    return CSDynamicCast<MyGVG>(MyGameMode::instance());
}

CSRef<GVG> MyGVG::gvg() const {
    return CSDynamicCast<GVG>(gameMode());
}

void MyGVG::OnlineGame() {
    NetworkClient::Send(std::make_shared<Msgs::ReqGVGEnter>());
}

void MyGVG::BindHandlers() {
    MsgHandle::Bind("MyGVG.HandleResGVGEnter", &MyGVG::HandleResGVGEnter);
    MsgHandle::Bind("MyGVG.HandleCmdGVGEnterFail", &MyGVG::HandleCmdGVGEnterFail);
    MsgHandle::Bind("MyGVG.HandleCmdGVGLeave", &MyGVG::HandleCmdGVGLeave);
    MsgHandle::Bind("MyGVG.HandleCmdGVGResult", &MyGVG::HandleCmdGVGResult);
}

void MyGVG::FillPlayerHooks() {
    MyPlayer::Hooks& hooks = MyPlayer::hooks();
    // Every kind of match (online, offline, tutorial) is left at once when the main-server link drops;
    // the player record then loads "Login".
    hooks.isOnlineMatch = [] {
        return static_cast<bool>(MyGameMode::instance()) || MyGamePlayer::instance();
    };
    hooks.leaveOnDisconnected = [] {
        // The result routine is not tied to the controller, so leaving the match would not stop
        // it.
        EndResultRoutine();
        MyGuideCombat::EndReport();
        MyGamePlayer::LeaveWithoutScene();
    };
    hooks.loadScene = [](std::string_view scene) {
        if (engine::SceneManager* scenes = Scenes()) {
            scenes->LoadScene(scene);
        } else {
            Util::LogWarning(fmt::format("加载场景 {0}: 没有引擎", scene));
        }
    };
}

void MyGVG::HandleResGVGEnter(const std::shared_ptr<Msg>& msg) {
    const auto rmsg = std::dynamic_pointer_cast<Msgs::ResGVGEnter>(msg);
    if (!rmsg) {
        return;
    }
    // A repeated enter answer must not replace a match that is loading or running.
    if (MyGameMode::instance()) {
        Util::LogWarning("比赛正在加载或进行中, 忽略ResGVGEnter");
        return;
    }
    // Reports of the previous match end here, so that a late answer to them is not taken for this
    // match's result.
    EndResultRoutine();
    MyGuideCombat::EndReport();
    Create(rmsg);
}

void MyGVG::HandleCmdGVGEnterFail(const std::shared_ptr<Msg>&) {
    Util::LogWarning("进入GVG失败");
}

void MyGVG::HandleCmdGVGLeave(const std::shared_ptr<Msg>&) {
    MyGamePlayer::Leave();
}

void MyGVG::HandleCmdGVGResult(const std::shared_ptr<Msg>& msg) {
    sReceiveGVGResult = true;
    const auto cmd = std::dynamic_pointer_cast<Msgs::CmdGVGResult>(msg);
    // Taken at once: the report ends and its busy tip goes.
    if (!Results().TakeAnswer()) {
        if (!sFiringLocalResult) {
            Util::LogWarning("没有等待中的战斗结果, 不显示CmdGVGResult");
            return;
        }
        Results().End();
    }
    if (cmd) {
        CombatWindows::ShowGVGResult(cmd->result);
    }
}

void MyGVG::OnGameOver() {
    if (const CSRef<MyGamePlayer> me = MyGamePlayer::instance()) {
        me->couldCheckInput(false);
    }
}

std::vector<std::string> MyGVG::RobotNames(const std::function<std::string(std::string_view)>& lookup) {
    return TeamMatchRobotNames(lookup);
}

void MyGVG::SetRobotNames() {
    if (const CSRef<GameMode> mode = gameMode()) {
        mode->SetRobotNames(TeamMatchRobotNames());
    }
}

void MyGVG::StartShowGVG() {
    // The picker opens even when the player or the mode is missing; only the base centre below
    // needs them.
    CombatWindows::ShowHeroPicker();
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    const CSRef<GameMode> mode = gameMode();
    if (!me || !me->gamePlayer() || !mode) {
        return;
    }
    const Fix64Vector2 center = mode->GetBaseAreaCenter(me->gamePlayer()->campId());
    CameraLookAt(OrbUtil::Convert(Util::V2ConvertV3(center, Fix64::Zero)));
}

CSRoutine MyGVG::CheckInBase() {
    // Refreshes both buttons once a frame and has no end of its own, so it relies on being started
    // with the controller as its owner.
    for (;;) {
        const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
        const CSRef<GameMode> mode = gameMode();
        if (me && mode) {
            CombatWindows::ShowChangeHeroButton(mode->CouldChangeHero(me->gamePlayer()));
            CombatWindows::ShowBuyWeaponButton(mode->CouldBuyWeapon(me->gamePlayer()));
        }
        co_yield nullptr;
    }
}

CSRoutine MyGVG::CheckGameOver(CSWeakRef<GVG> tgvg) {
    for (;;) {
        // The match is held weakly: if it goes away undecided, the routine ends and nothing is
        // reported.
        if (!tgvg) {
            co_return;
        }
        if (tgvg->combat() && tgvg->combat()->hasResult()) {
            break;
        }
        co_yield nullptr;
    }
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    const auto result = BuildGVGResult(*tgvg.get(), me ? me->gamePlayer() : CSRef<GamePlayer>(),
                                       MyPlayer::instance()->playerName());
    if (!result) {
        co_return;
    }
    // Cleared before sending, so that an answer handled right away is not wiped out afterwards.
    sReceiveGVGResult = false;
    // Each call wraps the same record in a new request, so a resend repeats the first result
    // unchanged.
    Results().Send([result] { NetworkClient::Send(std::make_shared<Msgs::ReqGVGResult>(result)); },
                   kResultResendSeconds);
}

void MyGVG::FireLocalResult(std::shared_ptr<Msgs::GVGResult> result) {
    // The flag covers only the Fire call, so this depends on the handlers running before Fire
    // returns.
    sFiringLocalResult = true;
    MsgHandle::Fire(std::make_shared<Msgs::CmdGVGResult>(std::move(result)));
    sFiringLocalResult = false;
}

void MyGVG::EndResultRoutine() {
    Results().End();
}

bool MyGVG::processTipShown() {
    return Results().tipShown();
}

// Reports the failure and leaves the match once the player confirms. It does not stop Load, so
// each caller must co_return after it.
void MyGVG::FailLoad(const std::string& why) {
    Util::LogError(why);
    SetCombatCamera(false);
    MessageBox::ShowOk("", ScriptLocalization::Get("战斗/进入比赛失败"), 0.1f, [] { MyGamePlayer::Leave(); });
}

CSRoutine MyGVG::Load(std::shared_ptr<Msgs::ResGVGEnter> rmsg) {
    Util::Log("开始加载比赛场景");
    const double begun = CSThreadCoroutine::time();
    // One clock covers the scene loading and the wait to enter: with a limit of 30 s, 25 s spent
    // on scenes leaves 5 s for entering.
    const auto overdue = [begun] {
        return CSThreadCoroutine::time() - begun > enterTimeoutSeconds;
    };
    const std::string map = rmsg->gvgname.value_or("");
    const auto& maps = GVG::gvgList();
    if (std::find(maps.begin(), maps.end(), map) == maps.end()) {
        FailLoad(fmt::format("没有GVGTemplate: {0}", map));
        co_return;
    }
    engine::SceneManager* scenes = Scenes();
    if (scenes == nullptr) {
        FailLoad("加载比赛场景: 没有引擎");
        co_return;
    }
    // The main scene goes first because a plain load replaces what is open; the art is then added
    // on top of it.
    const auto mainLoad = scenes->LoadScene("GVG");
    const auto artLoad = scenes->LoadScene(map + "_Art", engine::LoadSceneMode::Additive);
    while (!artLoad->IsDone()) {
        if (overdue()) {
            FailLoad("加载比赛场景超时");
            co_return;
        }
        co_yield std::make_shared<DelaySeconds>(kLoadPollSeconds);
    }
    if (!mainLoad->Succeeded() || !artLoad->Succeeded()) {
        FailLoad(fmt::format("加载比赛场景失败: GVG {0}, {1}_Art {2}", mainLoad->Succeeded(), map,
                             artLoad->Succeeded()));
        co_return;
    }
    const CSRef<GVG> match = GVG::CreateGVGByName(map, rmsg->runtimeUniqueId, true);
    if (!match) {
        FailLoad(fmt::format("没有GVGTemplate: {0}", map));
        co_return;
    }
    // The mode must be set before SetRobotNames, which reads it back through gameMode().
    SetGameMode(match);
    match->onGameOver.Add({this, &MyGVG::OnGameOver});
    SetRobotNames();
    // The presentation is initialised before the match's own Init. Without one the load still goes
    // on, with only an error logged.
    if (const auto perform = PerformCombat::instance()) {
        perform->Init();
    } else {
        Util::LogError("比赛场景没有PerformCombat");
    }
    match->Init(rmsg->randomSeed);
    co_yield std::make_shared<DelaySeconds>(kSettleSeconds);

    MyGamePlayer::Create(rmsg->playerId, rmsg->tcpIp.value_or(""), rmsg->tcpPort);
    // The camera stays off until the loading window is hidden below.
    SetCombatCamera(false);
    for (;;) {
        const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
        // Entry is tested before the time limit, so a player who enters on the last frame still
        // gets in. A player object that has gone fails at once instead of waiting for the limit.
        if (me && me->isMeEntered()) {
            break;
        }
        if (!me || overdue()) {
            FailLoad("等待进入比赛超时");
            co_return;
        }
        co_yield nullptr;
    }
    // Frames are submitted only once the server has let the player in.
    MyGamePlayer::instance()->StartSubmitFrame();
    StartDrivePreGameMode();
    co_yield std::make_shared<DelaySeconds>(kSettleSeconds);

    CombatWindows::HideLoading();
    SetCombatCamera(true);
    StartShowGVG();
    CSThreadCoroutine::StartCoroutine(CheckInBase(), CSWeakRef<CSObject>(this));
    // Offline matches have no server to report to. The watcher is tied to neverDestroy(), so it
    // outlives the controller, and Hold passes it to the report that EndResultRoutine ends.
    if (!isOffline()) {
        Results().Hold(CSThreadCoroutine::StartCoroutine(CheckGameOver(CSWeakRef<GVG>(match.get())),
                                                         CSThreadCoroutine::neverDestroy()));
    }
}
