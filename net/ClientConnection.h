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
//   ReceiveCount > {0}." when full. Each link may queue up to kMaxReceiveCount messages between two
//   passes. A link whose message would go beyond that floods the client: that message and the link's
//   later ones are dropped, the link is destroyed and the error logged, so memory cannot grow without
//   end; the other links' messages go on being queued.

#include "foundation/CSObject.h"
#include "foundation/CSRoutine.h"
#include "foundation/ListenEvent.h"
#include "net/Connection.h"
#include "net/IPEndPoint.h"
#include "net/messages/NetworkDelegateType.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FakeClientConnection;
class Msg;
class NetworkDelegate;
class SocketThreads;
class TcpClientConnection;
class TcpClientLink;
class TcpGameModeClientConnection;
class UdpClientConnection;

namespace asio {
class io_context;
} // namespace asio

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

    LinkRef<TcpClientConnection> tcpConnection() const { return mTcpConnection; }
    LinkRef<TcpGameModeClientConnection> tcpGameModeConnection() const { return mTcpGameModeConnection; }
    LinkRef<UdpClientConnection> udpConnection() const { return mUdpConnection; }
    LinkRef<FakeClientConnection> fakeConnection() const { return mFakeConnection; }

    // Hooks of the relay code. The destination of the main-server links (the relay explorer's
    // destination); without it the delegate connects report failure. The factory of relay choosers for
    // a destination and relay type; without it the links connect directly to the destination.
    using DestinationSource = std::function<std::optional<IPEndPoint>()>;
    using TcpDelegateFactory = std::function<CSRef<NetworkDelegate>(
        const IPEndPoint& dst, NetworkDelegateType type, asio::io_context& sockets)>;
    void SetTcpDelegateDst(DestinationSource source);
    void SetTcpDelegateFactory(TcpDelegateFactory factory);

    // Each replaces its slot's link by a new one and begins connecting; the replaced link is closed
    // without a disconnected event. The hub must be owned by a shared_ptr. The result comes as the
    // kind's connected event on a later pass.
    void ConnectTcpDelegate();
    void ConnectTcpDelegate(const std::string& dstIp, int dstPort);
    void ConnectTcp(const std::string& ip, int port);
    void ConnectTcpGameMode(const std::string& ip, int port);
    void ConnectTcpGameModeDelegate();
    void ConnectTcpGameModeDelegate(const std::string& dstIp, int dstPort);
    void ConnectUdp(const IPEndPoint& localEndPoint, const IPEndPoint& remoteEndPoint);
    // Replaces the loopback link with a new, started one.
    void ConnectFake();

    // Sends on the main-server link; without a connected one the message is dropped with "未连接！".
    void Send(const std::shared_ptr<Msg>& msg);

    // Connect results and disconnects, from any thread.
    void _TcpConnectResult(bool result);
    void _TcpGameModeConnectResult(bool result);
    void _UdpConnectResult(bool result);
    void _FakeConnectResult(bool result);
    void OnTcpDisconnect(const std::shared_ptr<Connection>& link);
    void OnTcpGameModeDisconnect(const std::shared_ptr<Connection>& link);
    void _UdpDisconnected();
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
    // The receive callback of a link: into the hub's queue while the hub lives.
    static std::function<void(const std::shared_ptr<Msg>&)> ReceiveInto(std::weak_ptr<ClientConnection> hub);

    PendingFlags mTcpFlags;
    PendingFlags mTcpGameModeFlags;
    PendingFlags mUdpFlags;
    PendingFlags mFakeFlags;

private:
    CSRoutine Dispatch();
    void DispatchQueue();
    std::shared_ptr<SocketThreads> Sockets();
    // Hooks a new TCP link to the hub and begins its connect.
    void StartTcp(const std::shared_ptr<TcpClientLink>& link, bool gameMode);
    std::optional<IPEndPoint> Destination(const std::string& ip, int port);
    CSRef<NetworkDelegate> MakeDelegate(const IPEndPoint& dst, NetworkDelegateType type);
    void ConnectTcpDelegateTo(const std::optional<IPEndPoint>& dst);
    void ConnectTcpGameModeTo(const std::optional<IPEndPoint>& dst);
    static void ClearTcpConnection(const std::shared_ptr<TcpClientLink>& old);
    static void ClearUdpConnection(const std::shared_ptr<UdpClientConnection>& old);
    static void ClearFakeConnection(const std::shared_ptr<FakeClientConnection>& old);

    std::shared_ptr<TcpClientConnection> mTcpConnection;
    std::shared_ptr<TcpGameModeClientConnection> mTcpGameModeConnection;
    std::shared_ptr<UdpClientConnection> mUdpConnection;
    std::shared_ptr<FakeClientConnection> mFakeConnection;

    DestinationSource mTcpDelegateDst;
    TcpDelegateFactory mTcpDelegateFactory;
    std::shared_ptr<SocketThreads> mSocketThreads; // made at the first socket link

    // The messages one link has queued since the last pass. The link is only compared, never used: its
    // queued messages keep it alive until the pass clears the counts.
    struct LinkQueued {
        const Connection* link = nullptr;
        std::size_t count = 0;
        bool flooded = false;
    };
    // The count of `msg`'s link, made on its first message of the pass; under the receive lock.
    LinkQueued& QueuedBy(const Msg& msg);

    std::mutex mReceiveLock;
    std::vector<LinkQueued> mQueuedPerLink;
    std::vector<std::shared_ptr<Msg>> mReceiveQueue;
    std::size_t mReceiveCount = 0;
    std::vector<std::shared_ptr<Msg>> mTempReceiveQueue;
};
