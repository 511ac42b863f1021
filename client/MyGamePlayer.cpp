/*
 * Carries the local player from the opening of the link to the end of the match. The constructor
 * opens the link, Create attaches the lockstep client and listens to the mode, and the mode's own
 * GamePlayer with the matching id is adopted when it is added. SubmitFrame then drives SubmitPass,
 * which stays shut until the link may carry frames. The hero, the follow target and the camp side
 * are derived from the adopted GamePlayer, so they are empty or false before entry. Teardown meets
 * in Destroy, whether it comes from the GamePlayer's end, from leaving or from a replacement.
 */
#include "client/MyGamePlayer.h"

#include "client/CombatInput.h"
#include "client/FollowTransform.h"
#include "client/MyGVG.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatObject.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/DelaySeconds.h"
#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "net/FakeClientConnection.h"
#include "net/NetworkClient.h"
#include "net/TcpClientLink.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/MatchMsgs.h"
#include "services/MessageBox.h"
#include "services/PlatformUtil.h"

#include <fmt/format.h>

namespace {
// Weak, so it never prolongs a life: tHeld is the reference that keeps the player's memory, and
// instance() goes empty once Destroy clears this slot.
thread_local CSWeakRef<MyGamePlayer> tInstance;
// The player lives while it is the instance (the lockstep's slot is weak); its memory is let go when
// the next player is made.
thread_local CSRef<MyGamePlayer> tHeld;

// Looked up anew on each call and null without a holder, so callers test the result instead of
// keeping a mode across frames.
CSRef<GameMode> CurrentMode() {
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    return holder ? holder->gameMode() : CSRef<GameMode>();
}

// False also when there is no mode or no combat yet, so a link lost before the fight begins counts
// as undecided and the player is told.
bool MatchDecided() {
    const CSRef<GameMode> mode = CurrentMode();
    return mode && mode->combat() && mode->combat()->hasResult();
}

void LoadScene(std::string_view name) {
    if (engine::Engine* engine = engine::Engine::TryCurrent()) {
        engine->GetSceneManager().LoadScene(name);
    } else {
        Util::LogWarning(fmt::format("加载场景 {0}: 没有引擎", name));
    }
}
} // namespace

// Leaves the object incomplete: the lockstep client and the mode's event are attached by Create,
// because the client takes an owning reference to the player.
MyGamePlayer::MyGamePlayer(PlayerId playerId, const std::string& tcpIp, int tcpPort) {
    // The old player goes before the new one registers anything. Its Destroy clears the
    // FollowTransform getters and the instance slot, which would otherwise wipe the new player's.
    if (const CSRef<MyGamePlayer> old = tInstance.lock()) {
        Util::LogError("已经存在MyGamePlayer");
        old->Destroy();
    }
    tInstance = CSWeakRef<MyGamePlayer>(this);
    mPlayerId = playerId;
    if (tcpIp.empty()) {
        NetworkClient::ConnectFake();
        SetConnection(NetworkClient::fakeConnection());
        // The loopback has no connect callback to wait for here, so frames may go at once; on TCP
        // the flag waits for OnTcpGameModeConnected.
        mAllowSubmitFrame = true;
    } else {
        NetworkClient::ConnectTcpGameMode(tcpIp, tcpPort);
        SetConnection(NetworkClient::tcpGameModeConnection());
        NetworkClient::onTcpGameModeConnected().Add({this, &MyGamePlayer::OnTcpGameModeConnected});
        mListeningConnect = true;
    }
    // The getters are held outside the player, so they capture it weakly and answer with an empty
    // handle or false once it is gone.
    const CSWeakRef<MyGamePlayer> self(this);
    FollowTransform::getFollowTransform([self] {
        const MyGamePlayer* me = self.live();
        return me != nullptr ? me->GetFollowTransform() : engine::Handle<engine::GameObject>();
    });
    FollowTransform::getOppositeZ([self] {
        const MyGamePlayer* me = self.live();
        return me != nullptr && me->GetOppositeZ();
    });
}

CSRef<MyGamePlayer> MyGamePlayer::Create(PlayerId playerId, const std::string& tcpIp, int tcpPort) {
    CSRef<MyGamePlayer> player = CSNew<MyGamePlayer>(playerId, tcpIp, tcpPort);
    // Replacing the held reference also lets go of the previous player, which the constructor
    // above has already destroyed if it was still the instance.
    tHeld = player;
    const CSRef<GameMode> mode = CurrentMode();
    player->mFrameSyncClient = CSNew<FrameSyncClient>(mode, CSRef<ConnAgent>(player));
    // Without a mode nothing is subscribed, and mGamePlayer then stays null. A GamePlayer added
    // before this point is not picked up either, so the player must be created before its entry is
    // applied.
    if (mode) {
        mode->onAddGamePlayer.Add({player.get(), &MyGamePlayer::OnAddGamePlayer});
    }
    LocalGamePlayer::SetInstance(CSRef<LocalGamePlayer>(player));
    return player;
}

CSRef<MyGamePlayer> MyGamePlayer::instance() {
    return tInstance.lock();
}

// Answers one connection attempt, then unsubscribes on success and failure alike. After a failure
// mAllowSubmitFrame stays false, so the command loop keeps running but submits nothing.
void MyGamePlayer::OnTcpGameModeConnected(bool connectionResult) {
    if (connectionResult) {
        if (const auto link = connection()) {
            const CSRef<GameMode> mode = CurrentMode();
            // The authentication is sent before the flag below opens the loop, so no frame from
            // SubmitPass can precede it on the link.
            link->Send(std::make_shared<Msgs::ReqGameModeConnectionAuth>(mode ? mode->runtimeUniqueID() : 0u,
                                                                         mPlayerId));
        }
        mAllowSubmitFrame = true;
    } else {
        Util::LogError("OnTcpConnection Fail.");
    }
    NetworkClient::onTcpGameModeConnected().Remove({this, &MyGamePlayer::OnTcpGameModeConnected});
    mListeningConnect = false;
}

// Called for each player joining the mode, robots included, hence the id test. The first match is
// kept; a second one with the same id is only logged.
void MyGamePlayer::OnAddGamePlayer(const CSRef<GamePlayer>& gplayer) {
    if (!gplayer || gplayer->playerId() != mPlayerId) {
        return;
    }
    if (!mGamePlayer) {
        mGamePlayer = gplayer;
        gplayer->onDestroyed.Add({this, &MyGamePlayer::OnGamePlayerDestroyed});
    } else {
        Util::LogError(fmt::format("mGamePlayer 已经存在, {0}, {1}", mGamePlayer->playerAccount(),
                                   mGamePlayer->playerName()));
    }
}

void MyGamePlayer::OnGamePlayerDestroyed() {
    Destroy();
}

// The routine is bound to this player through a weak owner, so the loop does not keep the player
// alive.
void MyGamePlayer::StartSubmitFrame() {
    CSThreadCoroutine::StartCoroutine(SubmitFrame(), CSWeakRef<CSObject>(this));
}

// First link of a chain: performCombatPlayer, preCombatPlayer, hero and performHero build on it,
// and each passes a missing step on as null.
CSRef<CombatPlayer> MyGamePlayer::combatPlayer() const {
    return mGamePlayer ? mGamePlayer->combatPlayer() : CSRef<CombatPlayer>();
}

engine::Handle<PerformCombatObject> MyGamePlayer::performCombatPlayer() const {
    const CSRef<CombatPlayer> cplayer = combatPlayer();
    return cplayer ? PerformOf<PerformCombatObject>(*cplayer) : nullptr;
}

CSRef<CombatPlayer> MyGamePlayer::preCombatPlayer() const {
    const auto perform = performCombatPlayer();
    // The presentation offers the prediction copy only if it also implements PredictionCopySource;
    // otherwise the result is null.
    const auto* copies = perform ? dynamic_cast<const PredictionCopySource*>(perform.Get()) : nullptr;
    return copies != nullptr ? copies->preCombatPlayer() : CSRef<CombatPlayer>();
}

CSRef<Hero> MyGamePlayer::hero() const {
    const CSRef<CombatPlayer> cplayer = combatPlayer();
    return cplayer ? cplayer->hero() : CSRef<Hero>();
}

engine::Handle<PerformCombatObject> MyGamePlayer::performHero() const {
    const CSRef<Hero> h = hero();
    return h ? PerformOf<PerformCombatObject>(*h) : nullptr;
}

// The target object is made on first use and kept when the mode is turned off. Each switch-on
// moves it to the hero's position; without a hero it stays where it was.
void MyGamePlayer::enableAnyMove(bool value) {
    mEnableAnyMove = value;
    if (!value) {
        return;
    }
    if (!mAnyMove) {
        mAnyMove = engine::GameObject::Create("任意移动");
    }
    if (const CSRef<Hero> h = hero()) {
        mAnyMove->GetTransform().SetPosition(OrbUtil::Convert(h->position()));
    }
}

engine::Handle<engine::GameObject> MyGamePlayer::GetFollowTransform() const {
    if (mEnableAnyMove) {
        return mAnyMove;
    }
    const auto perform = performHero();
    return perform ? perform->GetGameObject() : nullptr;
}

// False until my GamePlayer is known, so the view starts unmirrored.
bool MyGamePlayer::GetOppositeZ() const {
    return mGamePlayer && mGamePlayer->campId() == CampId::CampB;
}

// The other overloads narrow down to this id comparison, from unit to hero to combat player to
// GamePlayer. A null at any step gives false.
bool MyGamePlayer::IsMe(PlayerId id) {
    const CSRef<MyGamePlayer> me = instance();
    return me && me->mPlayerId == id;
}

bool MyGamePlayer::IsMe(const CSRef<GamePlayer>& gplayer) {
    return gplayer && IsMe(gplayer->playerId());
}

bool MyGamePlayer::IsMe(const CSRef<CombatPlayer>& cplayer) {
    return cplayer && IsMe(CSDynamicCast<GamePlayer>(cplayer->gamePlayer()));
}

bool MyGamePlayer::IsMe(const CSRef<Hero>& hero) {
    return hero && IsMe(hero->combatPlayer());
}

// Only heroes can be mine here: a unit of another kind gives false, whoever owns it.
bool MyGamePlayer::IsMe(const CSRef<CombatUnit>& unit) {
    const CSRef<Hero> hero = CSDynamicCast<Hero>(unit);
    return hero && IsMe(hero);
}

// The first turn submits nothing. Later turns submit first and test for a result afterwards, so
// the loop ends without another pass once the combat is decided.
CSRoutine MyGamePlayer::SubmitFrame() {
    bool first = true;
    for (;;) {
        if (!first) {
            SubmitPass();
        }
        first = false;
        const CSRef<GameMode> mode = CurrentMode();
        if (mode && mode->combat() && mode->combat()->hasResult()) {
            co_return;
        }
        co_yield nullptr;
    }
}

// The early returns leave the input's choices and the pending flags untouched, so they wait for
// the next pass that gets through.
void MyGamePlayer::SubmitPass() {
    if (!mAllowSubmitFrame || !mFrameSyncClient) {
        return;
    }
    const double now = CSThreadCoroutine::time();
    // Stops commands piling up while the server is silent: with the last release at 10.0, a pass
    // at 10.25 goes on, and one at 10.5 is skipped because 0.5 exceeds 0.4.
    if (now - mFrameSyncClient->lastReceiveFrameTime() > kReleaseFreshSeconds) {
        return;
    }
    const auto link = connection();
    if (!link || !link->IsIdle()) {
        return;
    }
    // An exception costs this pass only; it is logged and the loop resumes on the next frame.
    try {
        const float deltaTime = CSThreadCoroutine::deltaTime();
        auto frame = std::make_shared<Frame>();
        auto preFrame = std::make_shared<Frame>();
        const engine::Handle<CombatInput> input = CombatInput::instance();
        if (mEnableAnyMove && mAnyMove && input) {
            engine::Vector2 dir = input->移动方向();
            // The mirrored view needs a negated direction. With direction (1, 0), a 0.02 s frame
            // and speed 20, the target moves +0.4 along x, or -0.4 for CampB.
            if (GetOppositeZ()) {
                dir = engine::Vector2(-dir.x, -dir.y);
            }
            mAnyMove->GetTransform().Translate(
                engine::Vector3(dir.x * deltaTime * mAnyMoveSpeed, 0.0f, dir.y * deltaTime * mAnyMoveSpeed));
        }
        if (mCouldCheckInput) {
            const auto perform = performHero();
            if (auto* source = perform ? dynamic_cast<HeroCommandSource*>(perform.Get()) : nullptr) {
                source->CheckInput(*frame, *preFrame, now, deltaTime);
            }
        }
        // These choices go into the real frame alone, so the prediction copy does not act on them
        // early.
        if (input) {
            if (input->选择英雄() != HeroType::None) {
                frame->AddCommand(std::make_shared<CCChangeHero>(input->选择英雄()));
            }
            if (input->买武器() != WeaponType::None) {
                frame->AddCommand(std::make_shared<CCBuyWeapon>(input->买武器()));
            }
            if (input->选择初始武器() != WeaponType::None) {
                frame->AddCommand(std::make_shared<CCSelectInitialWeapon>(input->选择初始武器()));
            }
            // Clearing after the reads keeps a choice from being sent again by the next pass.
            input->Clear();
        }
        if (mAddMoney) {
            // Lowered before the command is added, so one request yields one command.
            mAddMoney = false;
            frame->AddCommand(std::make_shared<CCAddMoney>());
        }
        if (mAddRobot) {
            mAddRobot = false;
            frame->AddCommand(std::make_shared<CCAddRobot>(mRobotDifficulty, mRobotCampId));
        }
        // Submitted even when it holds no command. The prediction frame follows separately,
        // through the holder.
        mFrameSyncClient->SubmitFrame(frame);
        if (const CSRef<MyGameMode> holder = MyGameMode::instance()) {
            holder->SubmitPreFrame(preFrame);
        }
        ++mSubmittedPasses;
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

void MyGamePlayer::Disconnected() {
    ConnAgent::Disconnected();
    LeaveOnDisconnected();
}

// Does nothing without a current player, whose weak reference owns the delayed message.
void MyGamePlayer::LeaveOnDisconnected() {
    if (const CSRef<MyGamePlayer> me = instance()) {
        CSThreadCoroutine::StartCoroutine(_LeaveWithMessage(), CSWeakRef<CSObject>(me.get()));
    }
}

CSRoutine MyGamePlayer::_LeaveWithMessage() {
    co_yield std::make_shared<DelaySeconds>(kLeaveMessageDelaySeconds);
    // Tested after the delay, so a result that arrives in the meantime suppresses the message and
    // the normal end of the match takes over.
    if (!MatchDecided()) {
        MessageBox::ShowOk("", ScriptLocalization::Get("战斗/与服务器的连接断开"), 0.1f, [] { Leave(); });
    }
}

// A repeated call returns early when holder and player are both gone, so the scene is not loaded
// twice.
void MyGamePlayer::LeaveMatch(bool loadMain) {
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    CSRef<MyGamePlayer> me = instance();
    if (!holder && !me) {
        return;
    }
    if (holder) {
        holder->Destroy();
    }
    // Asked again because destroying the holder may already have destroyed the player.
    if ((me = instance())) {
        me->Destroy();
    }
    PerformCombat::CacheAll();
    // What was left is let go here, outside the objects' own calls.
    if (tHeld.get() != nullptr && tHeld->isDestroyed()) {
        tHeld.reset();
    }
    MyGVG::ForgetDestroyed();
    if (loadMain) {
        LoadScene("Main");
    }
}

void MyGamePlayer::Leave() {
    // The link state is read before the teardown begins, as the argument is evaluated first.
    LeaveMatch(NetworkClient::IsTcpConnected());
}

void MyGamePlayer::LeaveWithoutScene() {
    LeaveMatch(false);
}

// Reads the lockstep client's timings and the link's end points, so Destroy calls it before taking
// either down. Offline matches send no report.
void MyGamePlayer::ReportNetworkQos() {
    const CSRef<MyGameMode> holder = MyGameMode::instance();
    if (!holder || holder->isOffline()) {
        return;
    }
    try {
        auto msg = std::make_shared<Msgs::ReqReportNetworkQos>();
        msg->location = "Unknown";
        msg->networkType = PlatformUtil::GetNetworkState();
        if (mFrameSyncClient && mFrameSyncClient->timeSync()) {
            const TimeSync& sync = *mFrameSyncClient->timeSync();
            msg->packageAmount = sync.packageAmount;
            msg->maxDelay = sync.maxRTT * 1000.0;
            msg->minDelay = sync.minRTT * 1000.0;
            msg->adBeginInit = sync.adBeginInit;
            msg->adPreloadDone = sync.adPreloadDone;
            msg->adProvider = sync.adProvider;
            // Guards the division. A sum of 3.0 over 60 packages gives 0.05, reported as 50; with
            // no packages the average keeps its default.
            if (sync.packageAmount > 0) {
                msg->averageDelay = sync.amountRTT / sync.packageAmount * 1000.0;
            }
        }
        const auto link = connection();
        const auto* tcp = link ? dynamic_cast<const TcpGameModeClientConnection*>(link.get()) : nullptr;
        // With a delegate the destination and the delegate's remote end are reported apart; any
        // other link gives its remote end as the server. A missing end point becomes an empty
        // string.
        if (tcp != nullptr && tcp->networkDelegate()) {
            const auto dst = tcp->networkDelegate()->GetDstEndPoint();
            const auto remote = tcp->networkDelegate()->GetRemoteEndPoint();
            msg->serverAddr = dst ? dst->ToString() : std::string();
            msg->delegateAddr = remote ? remote->ToString() : std::string();
        } else if (link) {
            const auto remote = link->GetRemoteEndPoint();
            msg->serverAddr = remote ? remote->ToString() : std::string();
        }
        NetworkClient::Send(msg);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

// Can be reached by several routes for the same player, so a repeated call returns at once.
// Handlers are removed here so that the mode, the GamePlayer and the network client do not call
// back into a destroyed player.
void MyGamePlayer::Destroy() {
    if (isDestroyed()) {
        return;
    }
    ReportNetworkQos();
    if (mGamePlayer) {
        mGamePlayer->onDestroyed.Remove({this, &MyGamePlayer::OnGamePlayerDestroyed});
    }
    if (const CSRef<GameMode> mode = CurrentMode()) {
        mode->onAddGamePlayer.Remove({this, &MyGamePlayer::OnAddGamePlayer});
    }
    // True only while the connection's outcome is still pending; the handler otherwise removed
    // itself.
    if (mListeningConnect) {
        NetworkClient::onTcpGameModeConnected().Remove({this, &MyGamePlayer::OnTcpGameModeConnected});
        mListeningConnect = false;
    }
    if (mFrameSyncClient) {
        mFrameSyncClient->Destroy();
    }
    FollowTransform::Clear();
    // Clears the slot only if it still names this player, so a successor's registration would
    // survive.
    if (tInstance.lock().get() == this) {
        tInstance = CSWeakRef<MyGamePlayer>();
    }
    if (mAnyMove) {
        mAnyMove->Destroy();
    }
    ConnAgent::Destroy();
}
