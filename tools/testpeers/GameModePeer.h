#pragma once
// GameModePeer: a loopback game-mode server for tests, built on the client's own codec. It accepts
// clients on 127.0.0.1 (or ::1), takes each one's ReqGameModeConnectionAuth as the player it serves,
// answers ReqTimeSync, and runs the lockstep on its own thread: every tick it merges at most one
// submitted frame of every player (commands stamped with the submitter's id) into one recorded frame,
// and releases to every player the frames it has not yet received from frame 0 on, at most 200 a
// release, while the player has submitted within the last 5 s (from its authentication on). A
// player's entry command goes into the frames when it authenticates. It stops ticking after its tick
// limit and closes everything when it goes.
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/FrameList.h"
#include "combat/match/PlayerId.h"
#include "net/messages/Msg.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

struct GameModePeerOptions {
    std::string address = "127.0.0.1";
    int tickLimit = 600;
    std::chrono::microseconds tickLength{16600};
};

class GameModePeer {
public:
    explicit GameModePeer(GameModePeerOptions options = {});
    ~GameModePeer();
    GameModePeer(const GameModePeer&) = delete;
    GameModePeer& operator=(const GameModePeer&) = delete;

    int port() const { return mPort; }
    // The entry command of a player, queued (stamped with its id) when the player authenticates.
    void SetEntry(PlayerId playerId, std::shared_ptr<CCEnter> entry);
    // A command of the server's own (a robot's entry), merged into the next recorded frame.
    void QueueCommand(std::shared_ptr<CombatCommand> cc);
    // A command of the server's own merged into the frame `ticks` ticks after the one that holds the
    // first player's entry (a robot joining while the match runs).
    void QueueCommandAfterEntry(int ticks, std::shared_ptr<CombatCommand> cc);
    // Sends a release of the caller's making to the player (the skipped-index case).
    void SendRelease(PlayerId playerId, std::int32_t startFrameIndex, std::shared_ptr<FrameList> frames);
    // Closes the link of the player (the client sees its game-mode link drop).
    void DropPlayer(PlayerId playerId);
    // Waits until the peer has run its tick limit; false when that took longer than `limit`.
    bool WaitFinished(std::chrono::milliseconds limit);

    int recordedFrameCount() const;
    std::vector<std::shared_ptr<Frame>> recordedFrames() const;
    int authenticatedCount() const;
    int timeAnswers() const;

private:
    struct Session;
    void Accept();
    void Read(const std::shared_ptr<Session>& session);
    void Handle(const std::shared_ptr<Session>& session, const std::shared_ptr<Msg>& msg);
    void Tick();
    void Send(Session& session, const Msg& msg);

    GameModePeerOptions mOptions;
    asio::io_context mContext;
    asio::ip::tcp::acceptor mAcceptor;
    asio::steady_timer mTimer;
    int mPort = 0;
    std::chrono::steady_clock::time_point mStart;

    mutable std::mutex mLock; // the state below, read by the test thread
    std::vector<std::shared_ptr<Session>> mSessions;
    std::map<std::uint8_t, std::shared_ptr<CCEnter>> mEntries; // by player id
    std::vector<std::pair<PlayerId, std::deque<std::shared_ptr<Frame>>>> mWaitFrames;
    std::vector<std::shared_ptr<CombatCommand>> mServerCommands;
    std::vector<std::pair<int, std::shared_ptr<CombatCommand>>> mAfterEntry; // (ticks after, command)
    int mEntryTick = -1; // the tick whose frame holds the first entry
    FrameList mRecord;
    int mTicks = 0;
    int mTimeAnswers = 0;
    bool mFinished = false;

    std::thread mThread;
};

} // namespace testpeers
