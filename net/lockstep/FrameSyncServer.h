#pragma once
// FrameSyncServer: the lockstep authority of a match that runs inside the client (offline matches
// against robots, the tutorial). It turns main-thread scheduler time into logic ticks, merges at most
// one queued frame of every player into each tick's frame, records it in its record-only match, and
// has every service release the recorded frames to its player.
//
// Driving starts in the constructor and runs once per scheduler pass until the server is destroyed;
// after a stall every missed tick runs in the same pass (recording is cheap: the record-only match
// neither runs commands nor ticks). A pass that comes long after the previous one tells the services
// how long the server stood still, so that the silence of a player's link during the server's own
// stall does not count against the player.
#include "combat/match/PlayerId.h"
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CombatCommand;
class Frame;
class FrameSyncService;
class GameMode;

class FrameSyncServer : public CSObject {
public:
    // floor(10 s / Combat::deltaTime): a player's queue takes at most one more frame than this.
    static const std::int32_t MaxFrameCount;
    // A gap between two passes longer than this is a stall of the server's own thread.
    static constexpr double kStallSeconds = 0.25;

    // Stores the match and starts driving (the first pass runs here, with no tick due).
    explicit FrameSyncServer(CSRef<GameMode> gm);

    void _AddService(const CSWeakRef<FrameSyncService>& service);
    void _RemoveService(const FrameSyncService* service);
    // Queues a player's frame; a missing frame is ignored, a full queue drops it with a warning.
    void _SubmitFrame(PlayerId playerId, std::shared_ptr<Frame> frame);
    // Queues one command as a frame of its own under PlayerId.NULL.
    void _SubmitCombatCommand(std::shared_ptr<CombatCommand> cc);
    // The recorded frames from `start` on, at most `length`.
    std::vector<std::shared_ptr<Frame>> GetFrames(int start, int length) const;

    bool isDriving() const { return mDriving; }
    double localTime() const;
    const CSRef<GameMode>& gameMode() const { return mGameMode; }
    std::int32_t drivedCount() const { return mDrivedCount; }
    // The number of frames waiting in the player's queue (0 for a player without one).
    std::size_t waitingFrameCount(PlayerId playerId) const;

private:
    CSRoutine Drive();
    void Step();
    void StepWaitFrame();

    bool mDriving = false;
    double mStartTime = 0.0;
    std::int32_t mDrivedCount = 0;
    CSRef<GameMode> mGameMode;
    std::vector<CSWeakRef<FrameSyncService>> mFrameSyncServices;
    // Queues in the order they were created.
    std::vector<std::pair<PlayerId, std::deque<std::shared_ptr<Frame>>>> mWaitFrames;
    platform::DateTime mLastPassUtc;
};
