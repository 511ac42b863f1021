#pragma once

// UdpConnection: a link over a UDP socket. Each message sent is one datagram holding one envelope; a
// received datagram may hold several envelopes back to back, all delivered in order, or none when one
// of them does not decode (the link is then destroyed). The relay probes are UdpConnections; the hub's
// UDP link is a UdpClientConnection.

#include "net/Connection.h"
#include "net/LinkEndPoints.h"
#include "net/Packet.h"
#include "net/SendPool.h"
#include "net/SocketThreads.h"

#include <asio/ip/udp.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class ClientConnection;

class UdpConnection : public Connection {
public:
    static constexpr int kMaxPacketSize = 262144;

    using ReceiveMsgAction = std::function<void(const std::shared_ptr<Msg>&)>;

    // A socket of the local end point's family, with address reuse, bound to `localEndPoint`; not
    // connected until Start. Throws std::system_error when the socket cannot be made or bound.
    UdpConnection(std::shared_ptr<SocketThreads> threads, const IPEndPoint& localEndPoint,
                  std::optional<IPEndPoint> remoteEndPoint);
    // Bound to the any-address of the remote's family at a port the system picks.
    UdpConnection(std::shared_ptr<SocketThreads> threads, const IPEndPoint& remoteEndPoint);
    ~UdpConnection() override;

    // Port 0 on the IPv6 any-address for an IPv6 remote, else on the IPv4 any-address.
    static IPEndPoint GetAnyEndPoint(const IPEndPoint& remoteEndPoint);

    // Connects the socket to the remote end point (when there is one) and starts the read loop.
    void Start() override;
    std::optional<IPEndPoint> GetLocalEndPoint() const override;
    std::optional<IPEndPoint> GetRemoteEndPoint() const override;
    EndPointInfo GetLocalEndPointInfo() const override;
    bool IsConnected() const override { return mConnected.load(std::memory_order_acquire); }
    void Send(const std::shared_ptr<Msg>& msg) override;

    void SetOnReceiveMsg(ReceiveMsgAction action);

protected:
    void Disconnect() override;
    std::shared_ptr<UdpConnection> self() {
        return std::static_pointer_cast<UdpConnection>(shared_from_this());
    }

private:
    void BeginReceive();
    void OnReceive(const asio::error_code& error, std::size_t bytes);
    void SendImpl(Packet packet);

    std::shared_ptr<SocketThreads> mThreads; // first: outlives the socket
    asio::strand<asio::io_context::executor_type> mStrand;
    asio::ip::udp::socket mSocket;
    LinkEndPoints mEndPoints;
    std::atomic<bool> mConnected{false};
    std::mutex mCallbackLock;
    ReceiveMsgAction mOnReceiveMsg;
    SendPool<Packet> mSendPool;
    std::vector<std::uint8_t> mReceiveBuffer; // strand only
};

// The hub's UDP link, connected directly; it reports its connect result and its disconnect to the hub.
class UdpClientConnection final : public UdpConnection {
public:
    UdpClientConnection(std::weak_ptr<ClientConnection> cc, std::shared_ptr<SocketThreads> threads,
                        const IPEndPoint& localEndPoint, const IPEndPoint& remoteEndPoint);

    // Starts and reports success.
    void Start() override;
    bool IsConnected() const override { return UdpConnection::IsConnected() && !mFinish.load(); }
    // The link then counts as not connected.
    void Finish() { mFinish.store(true); }

protected:
    void Disconnect() override;

private:
    std::weak_ptr<ClientConnection> mClientConnection;
    std::atomic<bool> mFinish{false};
};
