/*
 * Runs a TCP match server on one background thread: on a steady tick it merges the players'
 * commands into one frame, records it and sends each fresh player the frames it has not had yet.
 * Bytes arrive in Read, are unpacked and go to Handle, which queues submitted frames; Tick takes
 * them from there. Sockets are used on the network thread, so calls from other threads that touch
 * them are posted to it, while mLock guards the state both sides share. SetEntry must come before
 * the player authenticates, as the entry is looked up only then.
 */
#include "tools/testpeers/GameModePeer.h"

#include "net/Packet.h"
#include "net/StreamReceiveBuffer.h"
#include "net/messages/MatchMsgs.h"
#include "platform/DateTime.h"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/write.hpp>

namespace testpeers {

namespace {
// Caps one release, so a player far behind catches up over several ticks.
constexpr int kMaxReleaseFrames = 200;
// A session silent for longer than this gets no releases. Its cursor stays put, so sending resumes
// at the same frame after its next submit.
constexpr auto kSubmitFresh = std::chrono::seconds(5);
} // namespace

struct GameModePeer::Session {
    explicit Session(asio::io_context& context)
        : socket(context) {}
    asio::ip::tcp::socket socket;
    StreamReceiveBuffer buffer{1 << 20};
    PlayerId playerId;
    bool authenticated = false;
    // Index of the next recorded frame to send. It starts at 0, so a late joiner receives the
    // match from its beginning.
    int cursor = 0;
    std::chrono::steady_clock::time_point lastSubmit;
};

GameModePeer::GameModePeer(GameModePeerOptions options)
    : mOptions(std::move(options))
    , mAcceptor(mContext, asio::ip::tcp::endpoint(asio::ip::make_address(mOptions.address), 0))
    , mTimer(mContext) {
    // The acceptor binds to port 0, which lets the system pick a free port, so the real number is
    // read back here.
    mPort = mAcceptor.local_endpoint().port();
    mStart = std::chrono::steady_clock::now();
    Accept();
    mTimer.expires_at(mStart + mOptions.tickLength);
    mTimer.async_wait([this](const asio::error_code& e) {
        if (!e) {
            Tick();
        }
    });
    // Started last, once an accept and a timer wait are pending, because run() returns as soon as
    // it has no work.
    mThread = std::thread([this] { mContext.run(); });
}

GameModePeer::~GameModePeer() {
    asio::post(mContext, [this] {
        asio::error_code ignored;
        mTimer.cancel();
        mAcceptor.close(ignored);
        for (const auto& s : mSessions) {
            s->socket.close(ignored);
        }
    });
    mContext.stop();
    // The handlers capture this, so the thread has to end before the members are destroyed.
    if (mThread.joinable()) {
        mThread.join();
    }
}

void GameModePeer::Accept() {
    // The handler holds the session too, which keeps the socket alive while the accept is pending.
    auto session = std::make_shared<Session>(mContext);
    mAcceptor.async_accept(session->socket, [this, session](const asio::error_code& e) {
        if (e) {
            return;
        }
        session->socket.set_option(asio::ip::tcp::no_delay(true));
        {
            const std::lock_guard lock(mLock);
            mSessions.push_back(session);
        }
        Read(session);
        Accept();
    });
}

// Keeps one read pending per session: the handler starts the next one only after every unpacked
// message is handled, so messages stay in order.
void GameModePeer::Read(const std::shared_ptr<Session>& session) {
    const auto space = session->buffer.FreeSpace();
    session->socket.async_read_some(asio::buffer(space.data(), space.size()),
                                    [this, session](const asio::error_code& e, std::size_t n) {
                                        if (e || n == 0) {
                                            asio::error_code ignored;
                                            session->socket.close(ignored);
                                            return;
                                        }
                                        session->buffer.Cost(static_cast<int>(n));
                                        std::vector<std::shared_ptr<Msg>> msgs;
                                        const bool ok = session->buffer.UnpackDataToMsgs(nullptr, msgs);
                                        // Messages unpacked before a failure are still handled,
                                        // but a failed unpack starts no further read.
                                        for (const auto& m : msgs) {
                                            Handle(session, m);
                                        }
                                        if (ok) {
                                            Read(session);
                                        }
                                    });
}

// The write blocks the network thread, so callers do it without holding mLock. A failed write
// closes the socket, and later sends to that session return at once.
void GameModePeer::Send(Session& session, const Msg& msg) {
    if (!session.socket.is_open()) {
        return;
    }
    const std::vector<std::uint8_t> frame = WriteStreamFrame(msg);
    asio::error_code e;
    asio::write(session.socket, asio::buffer(frame), e);
    if (e) {
        session.socket.close(e);
    }
}

void GameModePeer::Handle(const std::shared_ptr<Session>& session, const std::shared_ptr<Msg>& msg) {
    if (const auto auth = std::dynamic_pointer_cast<Msgs::ReqGameModeConnectionAuth>(msg)) {
        const std::lock_guard lock(mLock);
        if (session->authenticated || auth->playerId == PlayerId::Null) {
            return;
        }
        session->authenticated = true;
        session->playerId = auth->playerId;
        // Authenticating counts as a submit, so releases can start before the player has sent a
        // frame.
        session->lastSubmit = std::chrono::steady_clock::now();
        if (const auto entry = mEntries.find(auth->playerId.id()); entry != mEntries.end()) {
            entry->second->playerId(auth->playerId);
            auto frame = std::make_shared<Frame>();
            frame->AddCommand(entry->second);
            mWaitFrames.emplace_back(auth->playerId, std::deque<std::shared_ptr<Frame>>{frame});
            // Only the first entry sets the tick from which the delays in mAfterEntry are counted;
            // a negative value means nobody has entered.
            if (mEntryTick < 0) {
                mEntryTick = mTicks;
            }
        }
        return;
    }
    if (const auto req = std::dynamic_pointer_cast<Msgs::ReqTimeSync>(msg)) {
        const platform::DateTime now = platform::DateTime::UtcNow();
        Send(*session, Msgs::ResTimeSync(req->clientTime, 0.0f, now.ToBinary()));
        const std::lock_guard lock(mLock);
        ++mTimeAnswers;
        return;
    }
    if (const auto submit = std::dynamic_pointer_cast<Msgs::ReqSubmitFrame>(msg)) {
        const std::lock_guard lock(mLock);
        if (!session->authenticated) {
            return;
        }
        // Set before the empty check, so a player with nothing to do stays fresh by submitting
        // empty frames.
        session->lastSubmit = std::chrono::steady_clock::now();
        if (!submit->frame || submit->frame->combatCommands.empty()) {
            return;
        }
        for (const auto& cc : submit->frame->combatCommands) {
            if (cc) {
                // The session's own id replaces whatever the client wrote, so commands are
                // credited to the player who authenticated.
                cc->playerId(session->playerId);
            }
        }
        auto queue = std::find_if(mWaitFrames.begin(), mWaitFrames.end(),
                                  [&](const auto& q) { return q.first == session->playerId; });
        if (queue == mWaitFrames.end()) {
            mWaitFrames.emplace_back(session->playerId, std::deque<std::shared_ptr<Frame>>{});
            queue = std::prev(mWaitFrames.end());
        }
        queue->second.push_back(submit->frame);
    }
}

// Builds the frame and collects the releases under the lock, then sends them after letting it go.
void GameModePeer::Tick() {
    std::vector<std::pair<std::shared_ptr<Session>, std::shared_ptr<Msgs::CmdReleaseFrames>>> releases;
    {
        const std::lock_guard lock(mLock);
        auto merged = std::make_shared<Frame>();
        merged->AddCommands(mServerCommands);
        mServerCommands.clear();
        for (auto& [id, queue] : mWaitFrames) {
            if (!queue.empty()) {
                // One frame per queue and tick: three frames submitted between two ticks are
                // spread over the next three.
                merged->AddCommands(queue.front()->combatCommands);
                queue.pop_front();
            }
        }
        if (mEntryTick >= 0) {
            const int since = mTicks - mEntryTick;
            // Moves due commands to the back, both groups keeping their order. With entry at tick
            // 10 and mTicks at 13, since is 3: delays 2 and 3 are due, 5 waits. A delay of 0 lands
            // in the entry's own frame, behind it.
            const auto due = std::stable_partition(mAfterEntry.begin(), mAfterEntry.end(),
                                                   [since](const auto& c) { return c.first > since; });
            for (auto it = due; it != mAfterEntry.end(); ++it) {
                merged->AddCommand(it->second);
            }
            mAfterEntry.erase(due, mAfterEntry.end());
        }
        // Recorded even when empty, so a frame's index matches its tick.
        mRecord.AddFrame(merged);
        ++mTicks;
        const auto now = std::chrono::steady_clock::now();
        for (const auto& s : mSessions) {
            if (!s->authenticated || now - s->lastSubmit > kSubmitFresh) {
                continue;
            }
            const auto frames = mRecord.GetFrames(s->cursor, kMaxReleaseFrames);
            if (frames.empty()) {
                continue;
            }
            auto list = std::make_shared<FrameList>();
            list->AddFrames(frames);
            releases.emplace_back(s, std::make_shared<Msgs::CmdReleaseFrames>(s->cursor, list));
            // Moved only after the message took the old cursor as its start index.
            s->cursor += static_cast<int>(frames.size());
        }
        mFinished = mTicks >= mOptions.tickLimit;
    }
    for (const auto& [session, release] : releases) {
        Send(*session, *release);
    }
    if (mFinished) {
        return;
    }
    // Counted from mStart rather than from now, so a late tick does not delay the following ones.
    // With 50 ms ticks and mTicks at 4, the next is due at 250 ms.
    mTimer.expires_at(mStart + mOptions.tickLength * (mTicks + 1));
    mTimer.async_wait([this](const asio::error_code& e) {
        if (!e) {
            Tick();
        }
    });
}

void GameModePeer::SetEntry(PlayerId playerId, std::shared_ptr<CCEnter> entry) {
    const std::lock_guard lock(mLock);
    mEntries[playerId.id()] = std::move(entry);
}

void GameModePeer::QueueCommand(std::shared_ptr<CombatCommand> cc) {
    const std::lock_guard lock(mLock);
    mServerCommands.push_back(std::move(cc));
}

// Negative delays count as 0. Commands wait here until a player with an entry authenticates.
void GameModePeer::QueueCommandAfterEntry(int ticks, std::shared_ptr<CombatCommand> cc) {
    const std::lock_guard lock(mLock);
    mAfterEntry.emplace_back(std::max(0, ticks), std::move(cc));
}

// Sends frames of the caller's choice without touching the record or the session's cursor, so
// normal releases continue unchanged. If several sessions carry the id, the latest accepted gets
// it.
void GameModePeer::SendRelease(PlayerId playerId, std::int32_t startFrameIndex,
                               std::shared_ptr<FrameList> frames) {
    asio::post(mContext, [this, playerId, startFrameIndex, frames] {
        std::shared_ptr<Session> target;
        {
            const std::lock_guard lock(mLock);
            for (const auto& s : mSessions) {
                if (s->authenticated && s->playerId == playerId) {
                    target = s;
                }
            }
        }
        if (target) {
            Send(*target, Msgs::CmdReleaseFrames(startFrameIndex, frames));
        }
    });
}

// Closing ends the pending read with an error, which stops that session's reading. Its queued
// frames are still merged.
void GameModePeer::DropPlayer(PlayerId playerId) {
    asio::post(mContext, [this, playerId] {
        const std::lock_guard lock(mLock);
        for (const auto& s : mSessions) {
            if (s->authenticated && s->playerId == playerId) {
                asio::error_code ignored;
                s->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                s->socket.close(ignored);
            }
        }
    });
}

// Polls every 2 ms. A limit of zero gives false without looking at mFinished.
bool GameModePeer::WaitFinished(std::chrono::milliseconds limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < giveUp) {
        {
            const std::lock_guard lock(mLock);
            if (mFinished) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

int GameModePeer::recordedFrameCount() const {
    const std::lock_guard lock(mLock);
    return mRecord.frameCount();
}

// The list is copied, but the frames themselves are shared with the record.
std::vector<std::shared_ptr<Frame>> GameModePeer::recordedFrames() const {
    const std::lock_guard lock(mLock);
    return mRecord.frames;
}

// Dropped sessions stay in mSessions, so they still count.
int GameModePeer::authenticatedCount() const {
    const std::lock_guard lock(mLock);
    return static_cast<int>(
        std::count_if(mSessions.begin(), mSessions.end(), [](const auto& s) { return s->authenticated; }));
}

int GameModePeer::timeAnswers() const {
    const std::lock_guard lock(mLock);
    return mTimeAnswers;
}

} // namespace testpeers
