#pragma once
// FrameSyncClient: the client end of the lockstep on the game-mode link (offline: the in-process
// loopback). It sends the local player's frames, accepts the server's numbered runs of released frames
// only when they continue where the client stands, queues them, and drives them into the match one
// logic tick per frame, about 0.1 s of wall time per rendered frame at most, so that a backlog after a
// stall is worked off without freezing the client. It owns the link's clock synchronisation.
//
// The client's frame index is its expected next index: the frames the match has recorded plus the
// frames still queued. One client lives per main thread (a new one replaces the old with an error).
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "net/lockstep/TimeSync.h"

#include <cstddef>
#include <deque>
#include <memory>

class ConnAgent;
class Frame;
class GameMode;
class Msg;
namespace Msgs {
class CmdReleaseFrames;
} // namespace Msgs

class FrameSyncClient : public CSObject {
public:
    // The wall time one rendered frame may spend driving queued frames (checked after each frame).
    static constexpr double kDriveBudgetSeconds = 0.1;
    // The most frames that may wait to be driven: ten minutes of logic ticks. A release that would
    // queue more is refused and the link dropped with an error, so a server that releases faster than
    // the client can drive cannot grow it without end.
    static constexpr std::size_t kMaxWaitingFrames = 36000;

    // Becomes the instance (destroying a live one with the error "已经存在FrameSyncClient") and starts
    // the clock synchronisation on the agent.
    FrameSyncClient(CSRef<GameMode> gameMode, const CSRef<ConnAgent>& conn);

    // The live client of this thread, or null.
    static CSRef<FrameSyncClient> instance();

    // Sends the frame in a ReqSubmitFrame on the agent's link; nothing without a live link.
    void SubmitFrame(std::shared_ptr<Frame> frame);
    // Checks the run's start against the expected index, queues what is new and starts driving. A run
    // that would pass kMaxWaitingFrames queues nothing and drops the agent's link.
    void ReleaseFrames(const std::shared_ptr<Msgs::CmdReleaseFrames>& message);
    // Destroys the clock synchronisation, leaves the instance slot and stops driving.
    void Destroy() override;

    const CSRef<TimeSync>& timeSync() const { return mTimeSync; }
    // Main-thread scheduler time of the last accepted release; 0 until the first.
    double lastReceiveFrameTime() const { return mLastReceiveFrameTime; }
    bool isDriving() const { return mDriving; }
    std::size_t queuedFrameCount() const { return mWaitDriveFrames.size(); }
    int expectedFrameIndex() const;

    // The global handler of CmdReleaseFrames: hands the release to the live client when it came in on
    // that client's own link and the link is the game-mode link or the in-process loopback; any other
    // release is dropped with a warning.
    static void HandleCmdReleaseFrames(const std::shared_ptr<Msg>& msg);

private:
    CSRoutine DriveFrames();
    // Logs the refused run and destroys the agent's live link.
    void DropForBacklog(std::size_t released);

    CSRef<TimeSync> mTimeSync;
    std::deque<std::shared_ptr<Frame>> mWaitDriveFrames;
    CSWeakRef<ConnAgent> mConnAgent;
    CSRef<GameMode> mGameMode;
    bool mDriving = false;
    double mLastReceiveFrameTime = 0.0;
};
