/*
 * Ties a match, its prediction copy and the offline server objects to one holder, and runs the
 * prediction clock. SetGameMode has to come before StartDrivePreGameMode, which needs the copy
 * made there. Submitted prediction frames wait in a queue, from which the drive routine takes at
 * most one per tick. Teardown can start from the match or from Destroy.
 */
#include "net/lockstep/MyGameMode.h"

#include "combat/CombatPlayer.h"
#include "combat/match/Frame.h"
#include "combat/match/GameMode.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Util.h"
#include "net/lockstep/FrameSyncServer.h"
#include "net/lockstep/FrameSyncService.h"
#include "net/lockstep/LocalServices.h"
#include "net/lockstep/LockstepTicks.h"
#include "platform/DateTime.h"

namespace {
thread_local CSWeakRef<MyGameMode> tInstance;
} // namespace

MyGameMode::MyGameMode() {
    if (tInstance) {
        Util::LogError("已经存在GameMode");
        tInstance.get()->Destroy();
    }
    tInstance = CSWeakRef<MyGameMode>(this);
}

CSRef<MyGameMode> MyGameMode::instance() {
    return tInstance.lock();
}

void MyGameMode::SetGameMode(const CSRef<GameMode>& gm) {
    // Lets go of the previous match, so that its later end does not tear down a holder that has
    // moved on.
    if (mGameMode) {
        mGameMode->onDestroyed.Remove({this, &MyGameMode::OnGameModeDestroyed});
    }
    mGameMode = gm;
    mPreGameMode = gm ? gm->Instantiate(0, true) : CSRef<GameMode>();
    if (gm) {
        gm->onDestroyed.Add({this, &MyGameMode::OnGameModeDestroyed});
    }
}

void MyGameMode::OnGameModeDestroyed() {
    Destroy();
}

void MyGameMode::StartDrivePreGameMode() {
    if (!mPreGameMode) {
        Util::LogError("MyGameMode: no prediction copy to drive");
        return;
    }
    CSThreadCoroutine::StartCoroutine(DrivePreGameMode(), CSWeakRef<CSObject>(mPreGameMode.get()));
}

CSRoutine MyGameMode::DrivePreGameMode() {
    const double start = CSThreadCoroutine::time();
    std::int32_t done = 0;
    std::int64_t owed = 0; // ticks due but not yet run (only after a stall)
    for (;;) {
        const std::int32_t due = LockstepTicksDue(CSThreadCoroutine::time() - start);
        owed += due - done;
        done = due;
        const platform::DateTime passStart = platform::DateTime::UtcNow();
        // If 30 ticks are due and 10 are done, owed becomes 20; when the budget runs out after 8
        // of them, the other 12 wait for the next pass.
        while (owed > 0 && mPreGameMode) {
            // Stays null when nothing is queued; the tick is driven all the same, since the copy
            // follows the clock and not the input.
            std::shared_ptr<Frame> frame;
            if (!mWaitPreFrames.empty()) {
                frame = std::move(mWaitPreFrames.front());
                mWaitPreFrames.pop_front();
            }
            const CSRef<LocalGamePlayer> player = LocalGamePlayer::instance();
            mPreGameMode->DriveFrame(frame, player ? player->preCombatPlayer() : CSRef<CombatPlayer>());
            --owed;
            if ((platform::DateTime::UtcNow() - passStart).TotalSeconds() > kPredictionBudgetSeconds) {
                break;
            }
        }
        co_yield nullptr;
    }
}

void MyGameMode::SubmitPreFrame(std::shared_ptr<Frame> frame) {
    if (frame && !frame->combatCommands.empty()) {
        mWaitPreFrames.push_back(std::move(frame));
    }
}

void MyGameMode::OfflineMode(PlayerId myPlayerId, const CSRef<GameMode>& offlineGameMode) {
    mIsOffline = true;
    mOfflineGameMode = offlineGameMode;
    // The server comes first because the service joins it on construction. The local controller
    // must be set by now too, or the service gets no agent to release through.
    mOfflineFrameSyncServer = CSNew<FrameSyncServer>(offlineGameMode);
    mOfflineMyPlayerFrameSyncService =
        CSNew<FrameSyncService>(mOfflineFrameSyncServer, myPlayerId, LocalGamePlayer::instance());
}

void MyGameMode::Destroy() {
    if (isDestroyed()) {
        return;
    }
    // Unsubscribed before the match is destroyed, or its event would lead back into this method
    // before CSObject::Destroy has run.
    if (mGameMode.get() != nullptr) {
        mGameMode->onDestroyed.Remove({this, &MyGameMode::OnGameModeDestroyed});
    }
    if (mGameMode) {
        mGameMode->Destroy();
    }
    if (mPreGameMode) {
        mPreGameMode->Destroy();
    }
    if (mOfflineGameMode) {
        mOfflineGameMode->Destroy();
    }
    if (mOfflineFrameSyncServer) {
        mOfflineFrameSyncServer->Destroy();
    }
    if (mOfflineMyPlayerFrameSyncService) {
        mOfflineMyPlayerFrameSyncService->Destroy();
    }
    CSObject::Destroy();
}
