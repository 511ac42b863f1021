/*
 * Feeds the match with the server's released frames in unbroken index order.
 * HandleCmdReleaseFrames checks which link a release came in on, ReleaseFrames cuts off what the
 * client already has and queues the rest, and the DriveFrames coroutine empties the queue into the
 * match, pausing when a pass takes too long. mDriving keeps a second coroutine from being started
 * while one is at work. The live client sits in a thread-local slot, so the static handler finds
 * only a client made on its own thread.
 */
#include "net/lockstep/FrameSyncClient.h"

#include "combat/match/Frame.h"
#include "combat/match/FrameList.h"
#include "combat/match/GameMode.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Util.h"
#include "net/ConnAgent.h"
#include "net/Connection.h"
#include "net/FakeClientConnection.h"
#include "net/TcpClientLink.h"
#include "net/messages/MatchMsgs.h"
#include "platform/DateTime.h"

#include <algorithm>
#include <string>

namespace {
// The slot sees the client without owning it (its controller owns it).
thread_local CSWeakRef<FrameSyncClient> tInstance;
} // namespace

FrameSyncClient::FrameSyncClient(CSRef<GameMode> gameMode, const CSRef<ConnAgent>& conn)
    : mConnAgent(conn)
    , mGameMode(std::move(gameMode)) {
    if (tInstance) {
        Util::LogError("已经存在FrameSyncClient");
        tInstance.get()->Destroy();
    }
    tInstance = CSWeakRef<FrameSyncClient>(this);
    mTimeSync = CSNew<TimeSync>(conn);
}

CSRef<FrameSyncClient> FrameSyncClient::instance() {
    return tInstance.lock();
}

// With 120 frames recorded and 5 queued, the next index is 125. Without a match only the queue
// counts.
int FrameSyncClient::expectedFrameIndex() const {
    const int recorded = mGameMode ? mGameMode->currentFrameIndex() : 0;
    return recorded + static_cast<int>(mWaitDriveFrames.size());
}

void FrameSyncClient::SubmitFrame(std::shared_ptr<Frame> frame) {
    const CSRef<ConnAgent> agent = mConnAgent.lock();
    if (!agent) {
        return;
    }
    if (const auto link = agent->connection()) {
        // A null frame is sent as an empty one.
        link->Send(
            std::make_shared<Msgs::ReqSubmitFrame>(frame ? std::move(frame) : std::make_shared<Frame>()));
    }
}

void FrameSyncClient::ReleaseFrames(const std::shared_ptr<Msgs::CmdReleaseFrames>& message) {
    if (!message || isDestroyed()) {
        return;
    }
    const int expected = expectedFrameIndex();
    const int start = message->startFrameIndex;
    // Accepting this run would leave a hole in the sequence, so all of it is refused.
    if (start > expected) {
        Util::LogWarning("收到的同步帧(" + std::to_string(start) + ")大于当前开始的同步帧(" +
                         std::to_string(expected) + ")");
        return;
    }
    std::vector<std::shared_ptr<Frame>> frames;
    if (message->frameList) {
        frames = message->frameList->frames;
    }
    if (start < expected) {
        Util::LogWarning("收到的同步帧(" + std::to_string(start) + ")小于当前开始的同步帧(" +
                         std::to_string(expected) + ")");
        // The difference is computed in 64 bits: a start far below the expected index cannot wrap.
        const auto held = static_cast<std::int64_t>(expected) - static_cast<std::int64_t>(start);
        // With 100 expected, a run of 5 starting at 97 loses its first 3 and keeps 100 and 101. A
        // run of 2 starting there loses just those 2, as the minimum keeps the erase within the
        // list.
        const auto drop =
            static_cast<std::size_t>(std::min<std::int64_t>(held, static_cast<std::int64_t>(frames.size())));
        frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(drop));
        if (frames.empty()) {
            Util::LogWarning("收到的同步帧为空");
        }
    }
    // The subtraction cannot wrap, because this check stands before the only place that adds to
    // the queue. With 35990 waiting, 10 more fit and 11 are refused.
    if (frames.size() > kMaxWaitingFrames - mWaitDriveFrames.size()) {
        DropForBacklog(frames.size());
        return;
    }
    for (auto& frame : frames) {
        // A null entry becomes an empty frame, so the indexes of the frames after it stay right.
        mWaitDriveFrames.push_back(frame ? std::move(frame) : std::make_shared<Frame>());
    }
    mLastReceiveFrameTime = CSThreadCoroutine::time();
    // A coroutine paused between passes picks up the new frames by itself.
    if (!mDriving) {
        CSThreadCoroutine::StartCoroutine(DriveFrames(), CSWeakRef<CSObject>(this));
    }
}

// Only the link goes; frames already queued stay and are still driven.
void FrameSyncClient::DropForBacklog(std::size_t released) {
    const CSRef<ConnAgent> agent = mConnAgent.lock();
    const auto link = agent ? agent->connection() : nullptr;
    if (!link) {
        return; // dropped already
    }
    Util::LogError("FrameSyncClient: " + std::to_string(released) + " released frames would wait behind " +
                   std::to_string(mWaitDriveFrames.size()) + ", more than " +
                   std::to_string(kMaxWaitingFrames) + "; the link is dropped");
    link->Destroy();
}

CSRoutine FrameSyncClient::DriveFrames() {
    mDriving = true;
    auto passStart = platform::DateTime::UtcNow();
    while (!mWaitDriveFrames.empty()) {
        if (!mGameMode) {
            Util::LogError("FrameSyncClient: the match is gone, its queued frames are dropped");
            mWaitDriveFrames.clear();
            break;
        }
        const std::shared_ptr<Frame> frame = std::move(mWaitDriveFrames.front());
        // Removed before it is driven, since a frame both recorded and queued would count twice in
        // expectedFrameIndex.
        mWaitDriveFrames.pop_front();
        mGameMode->DriveFrame(frame);
        // Checked after the drive, so even a slow pass moves on by at least one frame. An emptied
        // queue ends the loop at once instead of pausing with mDriving still set.
        if ((platform::DateTime::UtcNow() - passStart).TotalSeconds() > kDriveBudgetSeconds &&
            !mWaitDriveFrames.empty()) {
            co_yield nullptr;
            // Started afresh, or the time spent paused would use up the new pass's budget.
            passStart = platform::DateTime::UtcNow();
        }
    }
    mDriving = false;
}

void FrameSyncClient::Destroy() {
    if (isDestroyed()) {
        return;
    }
    if (mTimeSync) {
        mTimeSync->Destroy();
    }
    // The slot is cleared only while it still names this client.
    if (tInstance.get() == this) {
        tInstance.reset();
    }
    mDriving = false;
    CSObject::Destroy();
}

void FrameSyncClient::HandleCmdReleaseFrames(const std::shared_ptr<Msg>& msg) {
    const auto release = std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(msg);
    const CSRef<FrameSyncClient> client = instance();
    if (!release || !client) {
        return;
    }
    const CSRef<ConnAgent> agent = client->mConnAgent.lock();
    // Compared with the agent's current connection, so a release that came in on an earlier link
    // is dropped. The casts below give null for a null link, which lets the null test follow them.
    Connection* link = release->connection.get();
    const bool lockstepLink = dynamic_cast<TcpGameModeClientConnection*>(link) != nullptr ||
                              dynamic_cast<FakeClientConnection*>(link) != nullptr;
    if (!agent || link == nullptr || link != agent->connection().get() || !lockstepLink) {
        Util::LogWarning("同步帧(" + std::to_string(release->startFrameIndex) +
                         ")不是从对战服务器的连接收到的，已丢弃");
        return;
    }
    client->ReleaseFrames(release);
}
