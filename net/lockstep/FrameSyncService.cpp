/*
 * Carries one player's traffic between an agent and the in-process server. Submits arrive through
 * the agent's handler, get the player's id stamped on and go into the server's queue; recorded
 * frames travel back when the server asks for a release. mLastSubmitFrame links the two
 * directions, since releases pause once submits fall silent. Teardown runs through Destroy,
 * whether it is called directly or the agent ends.
 */
#include "net/lockstep/FrameSyncService.h"

#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/FrameList.h"
#include "foundation/Util.h"
#include "net/ConnAgent.h"
#include "net/Connection.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/messages/MatchMsgs.h"
#include "platform/TimeSpan.h"

#include <algorithm>

FrameSyncService::FrameSyncService(const CSRef<FrameSyncServer>& server, PlayerId playerId,
                                   const CSRef<ConnAgent>& conn)
    : mFrameSyncServer(server)
    , mPlayerId(playerId)
    , mConnAgent(conn) {
    if (server) {
        server->_AddService(CSWeakRef<FrameSyncService>(this));
    }
    // Without an agent the service still joins the server: SubmitCombatCommand works then, but
    // _ReleaseFrames returns at its first check.
    if (conn) {
        conn->RegisterReceiveMsg(MsgNo(MsgNoNS::GameModeNode::ReqSubmitFrame),
                                 {this, &FrameSyncService::OnSubmitFrame});
        conn->onDestroyed.Add({this, &FrameSyncService::OnAgentDestroyed});
    }
    // A day ahead: releases flow from the start, before the player's first submit.
    mLastSubmitFrame = platform::DateTime::UtcNow().AddSeconds(24.0 * 3600.0);
}

void FrameSyncService::OnSubmitFrame(const std::shared_ptr<Msg>& msg) {
    const auto submit = std::dynamic_pointer_cast<Msgs::ReqSubmitFrame>(msg);
    if (!submit) {
        return;
    }
    const CSRef<FrameSyncServer> server = mFrameSyncServer.lock();
    if (!server || !server->isDriving()) {
        Util::LogWarning("还未开始驱动");
        return;
    }
    mLastSubmitFrame = platform::DateTime::UtcNow();
    if (!submit->frame || submit->frame->combatCommands.empty()) {
        return; // an empty submit is only a sign of life
    }
    for (const auto& cc : submit->frame->combatCommands) {
        if (cc) {
            cc->playerId(mPlayerId);
        }
    }
    server->_SubmitFrame(mPlayerId, submit->frame);
}

void FrameSyncService::SubmitCombatCommand(std::shared_ptr<CombatCommand> cc) {
    FrameSyncServer* server = mFrameSyncServer.get(); // also one that no longer drives
    if (!cc || server == nullptr) {
        return;
    }
    cc->playerId(mPlayerId);
    auto frame = std::make_shared<Frame>();
    frame->AddCommand(std::move(cc));
    server->_SubmitFrame(mPlayerId, std::move(frame));
}

void FrameSyncService::_ReleaseFrames() {
    const CSRef<ConnAgent> agent = mConnAgent.lock();
    const CSRef<FrameSyncServer> server = mFrameSyncServer.lock();
    if (!agent || !server) {
        return;
    }
    const auto link = agent->connection();
    if (!link || !link->IsConnected() || !link->IsIdle()) {
        return;
    }
    // At first the difference is about -86400 s and passes; after a submit, 5.1 s of silence
    // pauses the releases until another one arrives.
    if ((platform::DateTime::UtcNow() - mLastSubmitFrame).TotalSeconds() > kSubmitFreshSeconds) {
        return;
    }
    std::vector<std::shared_ptr<Frame>> frames = server->GetFrames(mCurrentFrameIndex, kMaxReleaseFrames);
    if (frames.empty()) {
        Util::LogWarning("空帧");
        return;
    }
    const auto count = static_cast<std::int32_t>(frames.size());
    auto list = std::make_shared<FrameList>();
    list->AddFrames(frames);
    link->Send(std::make_shared<Msgs::CmdReleaseFrames>(mCurrentFrameIndex, std::move(list)));
    // Advances by what was sent, not by the maximum: from cursor 400 a release of 50 frames moves
    // it to 450, the first index of the next release.
    mCurrentFrameIndex += count;
}

void FrameSyncService::_ExcuseServerStall(platform::TimeSpan stall) {
    const platform::DateTime now = platform::DateTime::UtcNow();
    if (mLastSubmitFrame >= now || stall.Ticks() <= 0) {
        return;
    }
    // The silence that fell inside the stall is forgiven, never more than the silence itself.
    const platform::TimeSpan silence = now - mLastSubmitFrame;
    // With 6 s of silence and a 4 s stall the stamp moves up 4 s, leaving 2 s; with 3 s of silence
    // it moves only 3 s, so it does not pass the present.
    mLastSubmitFrame = mLastSubmitFrame.AddTicks(std::min(silence.Ticks(), stall.Ticks()));
}

void FrameSyncService::OnAgentDestroyed() {
    Destroy();
}

void FrameSyncService::Destroy() {
    // An ending agent and a direct call can both lead here; the guard keeps the leave command to a
    // single submit.
    if (isDestroyed()) {
        return;
    }
    // Submitted first, while the service is still registered with the server.
    SubmitCombatCommand(std::make_shared<CCLeave>());
    if (const CSRef<ConnAgent> agent = mConnAgent.lock()) {
        agent->UnregisterReceiveMsg(MsgNo(MsgNoNS::GameModeNode::ReqSubmitFrame),
                                    {this, &FrameSyncService::OnSubmitFrame});
        agent->onDestroyed.Remove({this, &FrameSyncService::OnAgentDestroyed});
    }
    if (FrameSyncServer* server = mFrameSyncServer.get()) {
        server->_RemoveService(this);
    }
    CSObject::Destroy();
}
