#pragma once
// FrameSyncService: the in-process server's end for one player on that player's agent. It takes the
// player's submits (stamping the player's id into every command), and once per tick sends the player
// the recorded frames it has not yet received, at most 200 a release, while the agent's link is
// connected and idle and the player has submitted within the last 5 s. The cursor only moves on a
// sent release, so nothing is lost while releases pause.
#include "combat/match/PlayerId.h"
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>

class CombatCommand;
class ConnAgent;
class FrameSyncServer;
class Msg;

class FrameSyncService : public CSObject {
public:
    static constexpr int kMaxReleaseFrames = 200;
    static constexpr double kSubmitFreshSeconds = 5.0;

    // Joins the server, listens for ReqSubmitFrame on the agent and ends with the agent.
    FrameSyncService(const CSRef<FrameSyncServer>& server, PlayerId playerId, const CSRef<ConnAgent>& conn);

    // The agent's handler of ReqSubmitFrame.
    void OnSubmitFrame(const std::shared_ptr<Msg>& msg);
    // Injects one command for this player; needs no link.
    void SubmitCombatCommand(std::shared_ptr<CombatCommand> cc);
    // One release to the player (the server calls it once per tick).
    void _ReleaseFrames();
    // The server stood still for `stall`: the player's silence during it does not count.
    void _ExcuseServerStall(platform::TimeSpan stall);
    // The player leaves (a CCLeave goes to the server), then the service ends.
    void Destroy() override;

    CSRef<FrameSyncServer> frameSyncServer() const { return mFrameSyncServer.lock(); }
    PlayerId playerId() const { return mPlayerId; }
    std::int32_t currentFrameIndex() const { return mCurrentFrameIndex; }
    platform::DateTime lastSubmitFrame() const { return mLastSubmitFrame; }

private:
    void OnAgentDestroyed();

    CSWeakRef<FrameSyncServer> mFrameSyncServer;
    PlayerId mPlayerId;
    CSWeakRef<ConnAgent> mConnAgent;
    std::int32_t mCurrentFrameIndex = 0;
    platform::DateTime mLastSubmitFrame;
};
