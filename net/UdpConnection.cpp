/*
 * Carries messages over one UDP socket, with reads and writes serialized on a strand. Send
 * serializes on the caller's thread and hands the packet to the send pool; the pool passes it to
 * SendImpl, which posts the write, and the finished write asks the pool to go on. Receiving is a
 * loop: a completed receive delivers its messages, then starts the next one. mConnected gates both
 * directions: Start sets it, Disconnect clears it, and handlers still queued check it and return.
 */
#include "net/UdpConnection.h"

#include "foundation/Listener.h"
#include "foundation/Util.h"
#include "net/ClientConnection.h"
#include "net/messages/Msg.h"

#include <asio/bind_executor.hpp>
#include <asio/post.hpp>
#include <string>
#include <system_error>
#include <utility>

namespace {

IPEndPoint FromUdp(const asio::ip::udp::endpoint& endPoint) {
    return IPEndPoint{endPoint.address(), endPoint.port()};
}

asio::ip::udp::endpoint ToUdp(const IPEndPoint& endPoint) {
    return {endPoint.address, endPoint.port};
}

} // namespace

// The pool's callback captures the bare pointer because shared_from_this cannot work until a
// shared_ptr owns the object.
UdpConnection::UdpConnection(std::shared_ptr<SocketThreads> threads, const IPEndPoint& localEndPoint,
                             std::optional<IPEndPoint> remoteEndPoint)
    : mThreads(std::move(threads))
    , mStrand(asio::make_strand(mThreads->context()))
    , mSocket(mStrand)
    , mEndPoints(std::move(remoteEndPoint))
    , mSendPool([this](Packet packet) { SendImpl(std::move(packet)); })
    , mReceiveBuffer(kMaxPacketSize) {
    const asio::ip::udp::endpoint local = ToUdp(localEndPoint);
    mSocket.open(local.protocol());
    // Has to come before bind, which is where address reuse is decided.
    mSocket.set_option(asio::socket_base::reuse_address(true));
    mSocket.bind(local);
    // Read back from the socket, because a requested port 0 is replaced by a real one during bind.
    mEndPoints.SetLocal(FromUdp(mSocket.local_endpoint()));
}

UdpConnection::UdpConnection(std::shared_ptr<SocketThreads> threads, const IPEndPoint& remoteEndPoint)
    : UdpConnection(std::move(threads), GetAnyEndPoint(remoteEndPoint), remoteEndPoint) {}

UdpConnection::~UdpConnection() = default;

// A socket can connect only within its own address family, so the bind address has to follow the
// remote's.
IPEndPoint UdpConnection::GetAnyEndPoint(const IPEndPoint& remoteEndPoint) {
    if (remoteEndPoint.isV6()) {
        return IPEndPoint{asio::ip::address_v6::any(), 0};
    }
    return IPEndPoint{asio::ip::address_v4::any(), 0};
}

std::optional<IPEndPoint> UdpConnection::GetLocalEndPoint() const {
    return mEndPoints.local();
}

std::optional<IPEndPoint> UdpConnection::GetRemoteEndPoint() const {
    return mEndPoints.remote();
}

EndPointInfo UdpConnection::GetLocalEndPointInfo() const {
    return mEndPoints.localInfo();
}

// Takes effect from the next datagram; one already being delivered keeps the action copied for it.
void UdpConnection::SetOnReceiveMsg(ReceiveMsgAction action) {
    std::lock_guard lock(mCallbackLock);
    mOnReceiveMsg = std::move(action);
}

void UdpConnection::Start() {
    if (isDestroyed()) {
        return;
    }
    if (const auto remote = GetRemoteEndPoint()) {
        asio::error_code error;
        mSocket.connect(ToUdp(*remote), error); // a connected datagram socket talks to that peer only
        if (error) {
            Util::LogException(std::system_error(error));
            Destroy();
            return;
        }
    }
    // Set before the first receive is posted: OnReceive returns on a false flag, which would end
    // the read loop for good.
    mConnected.store(true, std::memory_order_release);
    asio::post(mStrand, [self = self()] { self->BeginReceive(); });
}

void UdpConnection::Send(const std::shared_ptr<Msg>& msg) {
    if (!IsConnected()) {
        Util::Log("未连接！");
        return;
    }
    std::vector<std::uint8_t> envelope;
    if (msg) {
        Msg::SerializeTo(envelope, *msg);
    }
    mSendPool.Add(Packet(std::move(envelope)));
}

void UdpConnection::SendImpl(Packet packet) {
    // A refused packet never gets a write completion, so the pool is told to go on right here;
    // otherwise the packets behind it would wait.
    if (const auto refusal = SendRefusal(IsConnected(), packet, kMaxPacketSize)) {
        Util::Log(*refusal);
        mSendPool.TrySendNext();
        return;
    }
    asio::post(mStrand, [self = self(), packet = std::move(packet)]() mutable {
        // The link may have dropped between the post and this run.
        if (!self->IsConnected()) {
            return;
        }
        // The view is taken before the packet moves into the completion handler, which then owns
        // the bytes until the write ends. This relies on a move leaving the packet's byte storage
        // in place, as a vector's does.
        const auto bytes = asio::buffer(packet.data());
        self->mSocket.async_send(bytes, asio::bind_executor(self->mStrand, [self, packet = std::move(packet)](
                                                                               const asio::error_code& error,
                                                                               std::size_t sent) mutable {
                                     if (!self->IsConnected()) {
                                         return;
                                     }
                                     if (error) {
                                         Util::LogException(std::system_error(error));
                                         self->Destroy();
                                         return;
                                     }
                                     if (static_cast<int>(sent) == packet.length()) {
                                         packet.sendTime = platform::DateTime::UtcNow();
                                     } else {
                                         self->LogPartialSend();
                                     }
                                     self->mSendPool.TrySendNext();
                                 }));
    });
}

// One receive at a time, because they share mReceiveBuffer. The handler's self keeps the
// connection alive while the receive is pending.
void UdpConnection::BeginReceive() {
    mSocket.async_receive(
        asio::buffer(mReceiveBuffer),
        asio::bind_executor(mStrand, [self = self()](const asio::error_code& error, std::size_t bytes) {
            self->OnReceive(error, bytes);
        }));
}

void UdpConnection::OnReceive(const asio::error_code& error, std::size_t bytes) {
    if (!IsConnected()) {
        return;
    }
    if (error) {
        Util::LogException(std::system_error(error));
        Destroy();
        return;
    }
    // An empty datagram is treated like one that does not decode: there is no list and the link is
    // destroyed.
    const auto msgs =
        bytes > 0 ? Packet::UnpackDataToMsgs(shared_from_this(),
                                             std::span<const std::uint8_t>(mReceiveBuffer.data(), bytes))
                  : std::nullopt;
    if (!msgs) {
        Destroy();
        return;
    }
    ReceiveMsgAction deliver;
    {
        // Copied under the lock but called outside it, so the action may itself call
        // SetOnReceiveMsg without deadlocking.
        std::lock_guard lock(mCallbackLock);
        deliver = mOnReceiveMsg;
    }
    for (const auto& msg : *msgs) {
        Listener::Fire(deliver, msg);
    }
    // If an action disconnected the link meanwhile, the close it posted runs after this handler
    // and cancels the new receive.
    BeginReceive();
}

// The flag falls first, so the operations that the close cancels return quietly instead of logging
// an error. The close is posted because the socket may be in use on the strand.
void UdpConnection::Disconnect() {
    mConnected.store(false, std::memory_order_release);
    mSendPool.Clear();
    asio::post(mStrand, [self = self()] {
        asio::error_code ignored;
        self->mSocket.close(ignored);
    });
}

UdpClientConnection::UdpClientConnection(std::weak_ptr<ClientConnection> cc,
                                         std::shared_ptr<SocketThreads> threads,
                                         const IPEndPoint& localEndPoint, const IPEndPoint& remoteEndPoint)
    : UdpConnection(std::move(threads), localEndPoint, remoteEndPoint)
    , mClientConnection(std::move(cc)) {}

void UdpClientConnection::Start() {
    UdpConnection::Start();
    if (const auto cc = mClientConnection.lock()) {
        // Reports a failed connect too. The base check is named explicitly, so an earlier Finish
        // does not change the report.
        cc->_UdpConnectResult(UdpConnection::IsConnected());
    }
}

void UdpClientConnection::Disconnect() {
    // Torn down first, so the hub finds the link no longer connected when it is told.
    UdpConnection::Disconnect();
    if (const auto cc = mClientConnection.lock()) {
        cc->_UdpDisconnected();
    }
}
