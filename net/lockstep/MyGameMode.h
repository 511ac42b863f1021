#pragma once
// MyGameMode: the client's holder of the current match and the base of the combat client's match
// controllers. It keeps the match that executes the released frames, makes and drives the prediction
// copy (a second, never-initialised world in which the local player's own commands act at once on the
// local clock; nothing is rolled back), and offline owns the in-process server and the local player's
// service. One holder lives per main thread; destroying its match destroys it.
#include "combat/match/PlayerId.h"
#include "foundation/CSObject.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class Frame;
class FrameSyncServer;
class FrameSyncService;
class GameMode;

class MyGameMode : public CSObject {
public:
    // The wall time one scheduler pass may spend on prediction ticks; ticks due beyond it (after a
    // stall) run in the following passes.
    static constexpr double kPredictionBudgetSeconds = 0.1;

    // Becomes the instance, destroying a live one with the error "已经存在GameMode".
    MyGameMode();

    static CSRef<MyGameMode> instance();

    // Stores the match and makes its prediction copy; destroying the match destroys this holder.
    void SetGameMode(const CSRef<GameMode>& gm);
    // Starts the prediction routine, owned by the prediction copy.
    void StartDrivePreGameMode();
    // Queues a prediction frame; a frame without commands is dropped.
    void SubmitPreFrame(std::shared_ptr<Frame> frame);
    // Offline: the in-process server on the record-only match, and the local player's service on the
    // local player's controller.
    void OfflineMode(PlayerId myPlayerId, const CSRef<GameMode>& offlineGameMode);
    // Tears down the match, the prediction copy and, offline, the record-only match, the server and the
    // service, in that order.
    void Destroy() override;

    const CSRef<GameMode>& gameMode() const { return mGameMode; }
    const CSRef<GameMode>& preGameMode() const { return mPreGameMode; }
    bool isOffline() const { return mIsOffline; }
    const CSRef<FrameSyncServer>& offlineFrameSyncServer() const { return mOfflineFrameSyncServer; }
    const CSRef<FrameSyncService>& offlineFrameSyncService() const {
        return mOfflineMyPlayerFrameSyncService;
    }
    std::size_t waitingPreFrameCount() const { return mWaitPreFrames.size(); }

private:
    CSRoutine DrivePreGameMode();
    void OnGameModeDestroyed();

    CSRef<GameMode> mGameMode;
    CSRef<GameMode> mPreGameMode;
    std::deque<std::shared_ptr<Frame>> mWaitPreFrames;
    bool mIsOffline = false;
    CSRef<GameMode> mOfflineGameMode;
    CSRef<FrameSyncServer> mOfflineFrameSyncServer;
    CSRef<FrameSyncService> mOfflineMyPlayerFrameSyncService;
};
