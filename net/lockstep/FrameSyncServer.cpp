/*
 * Turns elapsed time into match ticks. The Drive coroutine calls Step once per pass, Step works
 * out how many ticks are due, and StepWaitFrame performs one: it merges at most one waiting frame
 * from each player, drives the result into the match and then has the services release.
 * _SubmitFrame fills the per-player queues that the ticks drain, so a player who submits faster
 * than ticks run builds up a backlog, up to a cap. Services are held weakly and may vanish between
 * ticks.
 */
#include "net/lockstep/FrameSyncServer.h"

#include "combat/Combat.h"
#include "combat/match/CombatCommand.h"
#include "combat/match/Frame.h"
#include "combat/match/GameMode.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Util.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/lockstep/LockstepTicks.h"

#include <algorithm>
#include <string>

// Derived from the tick function, so the cap follows the tick rate.
const std::int32_t FrameSyncServer::MaxFrameCount = LockstepTicksDue(10.0);

FrameSyncServer::FrameSyncServer(CSRef<GameMode> gm)
    : mGameMode(std::move(gm)) {
    CSThreadCoroutine::StartCoroutine(Drive(), CSWeakRef<CSObject>(this));
}

CSRoutine FrameSyncServer::Drive() {
    mDriving = true;
    mStartTime = CSThreadCoroutine::time();
    mLastPassUtc = platform::DateTime::UtcNow();
    for (;;) {
        const platform::DateTime now = platform::DateTime::UtcNow();
        const platform::TimeSpan gap = now - mLastPassUtc;
        mLastPassUtc = now;
        if (gap.TotalSeconds() > kStallSeconds) {
            // The services hear of the gap before Step runs the ticks that fell due during it.
            for (const auto& weak : mFrameSyncServices) {
                if (const CSRef<FrameSyncService> service = weak.lock()) {
                    service->_ExcuseServerStall(gap);
                }
            }
        }
        Step();
        co_yield nullptr;
    }
}

double FrameSyncServer::localTime() const {
    return CSThreadCoroutine::time() - mStartTime;
}

void FrameSyncServer::Step() {
    // Counted from the start time rather than added up per pass, so rounding does not build up.
    // With 100 ticks done and 103 due, three run now.
    const std::int32_t target = LockstepTicksDue(localTime());
    const std::int32_t k = target - mDrivedCount;
    mDrivedCount = target;
    // Checked before each tick, because a tick may destroy the server.
    for (std::int32_t i = 0; i < k && !isDestroyed(); ++i) {
        StepWaitFrame();
    }
}

void FrameSyncServer::StepWaitFrame() {
    auto frame = std::make_shared<Frame>();
    for (auto& [playerId, queue] : mWaitFrames) {
        // A player with nothing waiting does not hold up the tick; if nobody has a frame, an empty
        // one is driven. Commands merge in the order in which the players first submitted.
        if (queue.empty()) {
            continue;
        }
        const std::shared_ptr<Frame> oldest = std::move(queue.front());
        queue.pop_front();
        frame->AddCommands(oldest->combatCommands);
    }
    // Driven before the services are called, so the match has already taken this tick's frame when
    // they release.
    if (mGameMode) {
        mGameMode->DriveFrame(frame);
    }
    // A service may leave while releasing: walk a copy.
    const auto services = mFrameSyncServices;
    for (const auto& weak : services) {
        if (const CSRef<FrameSyncService> service = weak.lock()) {
            service->_ReleaseFrames();
        }
    }
}

void FrameSyncServer::_AddService(const CSWeakRef<FrameSyncService>& service) {
    mFrameSyncServices.emplace_back(service);
}

void FrameSyncServer::_RemoveService(const FrameSyncService* service) {
    // Entries whose service has already gone are swept out as well.
    std::erase_if(mFrameSyncServices, [service](const CSWeakRef<FrameSyncService>& s) {
        return s.get() == service || s.get() == nullptr;
    });
}

void FrameSyncServer::_SubmitFrame(PlayerId playerId, std::shared_ptr<Frame> frame) {
    if (!frame) {
        return;
    }
    auto found = std::find_if(mWaitFrames.begin(), mWaitFrames.end(),
                              [playerId](const auto& entry) { return entry.first == playerId; });
    if (found == mWaitFrames.end()) {
        mWaitFrames.emplace_back(playerId, std::deque<std::shared_ptr<Frame>>());
        found = std::prev(mWaitFrames.end());
    }
    if (found->second.size() > static_cast<std::size_t>(MaxFrameCount)) {
        Util::LogWarning("帧数量过大, playerId = " + std::to_string(playerId.id()));
        // The newest frame is the one refused; those already waiting keep their order.
        return;
    }
    found->second.push_back(std::move(frame));
}

// Each command gets a frame of its own in the Null player's queue, which drains like the others:
// three commands submitted between two ticks run over the next three ticks.
void FrameSyncServer::_SubmitCombatCommand(std::shared_ptr<CombatCommand> cc) {
    if (!cc) {
        return;
    }
    cc->playerId(PlayerId::Null);
    auto frame = std::make_shared<Frame>();
    frame->AddCommand(std::move(cc));
    _SubmitFrame(PlayerId::Null, std::move(frame));
}

std::vector<std::shared_ptr<Frame>> FrameSyncServer::GetFrames(int start, int length) const {
    return mGameMode ? mGameMode->frameList().GetFrames(start, length)
                     : std::vector<std::shared_ptr<Frame>>{};
}

// Gives 0 both for a drained queue and for a player who never submitted.
std::size_t FrameSyncServer::waitingFrameCount(PlayerId playerId) const {
    for (const auto& [id, queue] : mWaitFrames) {
        if (id == playerId) {
            return queue.size();
        }
    }
    return 0;
}
