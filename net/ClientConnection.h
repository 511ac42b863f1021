#pragma once

// ClientConnection: the hub that owns the client's links (main-server, game-mode, UDP and the in-process
// loopback) and the only place where socket threads meet the main thread.
//
// - Links report connect results and disconnects on any thread by raising pending flags (a result is
//   stored before its flag goes up), and append received messages to one receive queue under the
//   receive lock.
// - Once per rendered frame the hub's dispatch routine (on the main thread's scheduler, started with
//   the hub, so ahead of every later routine) raises the connection events, main-server link first,
//   then game-mode, UDP, loopback; then it swaps the queue under the lock and dispatches each message
//   in arrival order: first to the handlers of its link's ConnAgent, then to the global handlers
//   (MsgHandle::Fire). A message that arrives during a pass waits for the next one.
// - The queue starts at 1000 entries and doubles with the warning "NetworkClient OnReceiveMsg
//   ReceiveCount > {0}." when full, up to kMaxReceiveCount messages between two passes. A link whose
//   message would go beyond that floods the client: the message is dropped, the link destroyed and
//   the error logged, so memory cannot grow without end.

#include "foundation/CSObject.h"
#include "foundation/CSRoutine.h"
#include "foundation/ListenEvent.h"
#include "net/Connection.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class FakeClientConnection;
class Msg;

class ClientConnection : public CSObject {
public:
    static constexpr std::size_t kFirstQueueLength = 1000;
    static constexpr std::size_t kMaxReceiveCount = 64000;

    // Starts the dispatch routine on the calling (main) thread's scheduler; its first pass runs here.
    ClientConnection();
    ~ClientConnection() override;

    // Destroys every live link (main-server, UDP, game-mode, loopback), then the object (which stops
    // the routine).
    void Destroy() override;

    LinkRef<FakeClientConnection> fakeConnection() const { return mFakeConnection; }

    // Replaces the loopback link with a new, started one. The hub must be owned by a shared_ptr.
    void ConnectFake();

    // Connect results and disconnects, from any thread.
    void _FakeConnectResult(bool result);
    void _FakeDisconnected();

    // Appends a received message to the queue; any thread.
    void OnReceiveMsg(const std::shared_ptr<Msg>& msg);
    // Dispatches one message at once: its link's agent first, then the global handlers.
    static void _HandleReceiveMsg(const std::shared_ptr<Msg>& msg);

    // One pass of the dispatch routine (the routine calls it once per frame).
    void DispatchPass();

    ListenEvent<bool> onTcpConnected;
    ListenEvent<> onTcpDisconnected;
    ListenEvent<bool> onTcpGameModeConnected;
    ListenEvent<> onTcpGameModeDisconnected;
    ListenEvent<bool> onUdpConnected;
    ListenEvent<> onUdpDisconnected;
    ListenEvent<bool> onFakeConnected;
    ListenEvent<> onFakeDisconnected;

protected:
    // The pending flags of one link kind.
    struct PendingFlags {
        std::atomic<bool> connected{false};
        std::atomic<bool> disconnected{false};
        std::atomic<bool> result{false};

        void ReportResult(bool r) {
            result.store(r, std::memory_order_release);
            connected.store(true, std::memory_order_release);
        }
    };
    // Raises the kind's events for the pending flags; `start` is called before a connect event.
    static void RaiseEvents(PendingFlags& flags, const std::shared_ptr<Connection>& link,
                            ListenEvent<bool>& onConnected, ListenEvent<>& onDisconnected);

    std::shared_ptr<ClientConnection> self();

    PendingFlags mTcpFlags;
    PendingFlags mTcpGameModeFlags;
    PendingFlags mUdpFlags;
    PendingFlags mFakeFlags;

private:
    CSRoutine Dispatch();
    void DispatchQueue();
    static void ClearFakeConnection(const std::shared_ptr<FakeClientConnection>& old);

    std::shared_ptr<FakeClientConnection> mFakeConnection;

    std::mutex mReceiveLock;
    std::vector<std::shared_ptr<Msg>> mReceiveQueue;
    std::size_t mReceiveCount = 0;
    std::vector<std::shared_ptr<Msg>> mTempReceiveQueue;
};
