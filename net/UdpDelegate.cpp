/*
 * Settles the remote end point of a UDP link and supplies a bound socket for it, asynchronously.
 * The public call stores the callback and queues _ChooseOptimum on a worker, which either binds at
 * once for the direct route or questions a relay over TCP, whose answer comes to OnReply. Outcomes
 * of the UDP choice meet in HandOver, where an atomic flag lets only the first reach the callback.
 * The end points are shared between threads under mLock, and queued steps hold the chooser weakly,
 * so it can go away midway.
 */
#include "net/UdpDelegate.h"

#include "foundation/Util.h"
#include "net/DelegateAuthConnection.h"
#include "net/IPv6Support.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/RelayConnect.h"
#include "net/TcpDelegate.h"
#include "net/WorkerPool.h"
#include "net/messages/MatchMsgs.h"

#include <exception>
#include <stdexcept>

UdpDelegate::UdpDelegate(asio::io_context& sockets, const IPEndPoint& localEndPoint,
                         const IPEndPoint& dstEndPoint)
    : mSockets(sockets)
    , mLocalEndPoint(localEndPoint)
    , mRemoteEndPoint(dstEndPoint)
    , mDstEndPoint(dstEndPoint) {}

// Gives a copy under the lock, since a running choice changes the end points on other threads; a
// later call may answer differently.
std::optional<IPEndPoint> UdpDelegate::GetLocalEndPoint() const {
    std::lock_guard lock(mLock);
    return mLocalEndPoint;
}

std::optional<IPEndPoint> UdpDelegate::GetRemoteEndPoint() const {
    std::lock_guard lock(mLock);
    return mRemoteEndPoint;
}

std::optional<IPEndPoint> UdpDelegate::GetDstEndPoint() const {
    std::lock_guard lock(mLock);
    return mDstEndPoint;
}

// Answers on the caller's thread and leaves mHandedOver alone, so a UDP choice under way can still
// deliver.
void UdpDelegate::ChooseOptimum(ChooseOptimumDoneCallBack callBack) {
    Util::LogError("UdpDelegate: a UDP chooser hands over UDP sockets only.");
    if (callBack) {
        callBack(nullptr);
    }
}

// Good for one call per chooser: mCallBack is written without the lock, so it must be in place
// before the work is queued, and mHandedOver is never reset. If the chooser is gone before the
// worker runs, the callback is not called.
void UdpDelegate::ChooseOptimum(UdpChooseOptimumDoneCallBack callBack) {
    mCallBack = std::move(callBack);
    std::weak_ptr<UdpDelegate> weak = self();
    if (!WorkerPool::Run([weak] {
            if (const auto chooser = weak.lock()) {
                chooser->_ChooseOptimum();
            }
        })) {
        throw std::runtime_error("UdpDelegate: no worker thread to run the choice on");
    }
}

void UdpDelegate::_ChooseOptimum() {
    if (!NetworkDelegateExplorer::GetUdpDelegate()) {
        try {
            // Mapped before the lock is taken, so a slow or throwing conversion does not hold up
            // the getters.
            const IPEndPoint mapped = IPv6Support::TryConvToIPv6(mDstEndPoint);
            std::lock_guard lock(mLock);
            mDstEndPoint = mapped;
            mRemoteEndPoint = mapped;
        } catch (const std::exception& e) {
            Util::LogException(e);
            HandOver(nullptr);
            return;
        }
        HandOverBound();
        return;
    }
    // The handshake goes to a second choice of the same list (the destination when there is none).
    const IPEndPoint relay = NetworkDelegateExplorer::GetTcpDelegate().value_or(mDstEndPoint);
    if (relay == mDstEndPoint) {
        // A handshake with the destination itself cannot give a relay end point: use it directly.
        HandOverBound();
        return;
    }
    {
        // The getters report the relay's TCP end point until its answer names the UDP one.
        std::lock_guard lock(mLock);
        mRemoteEndPoint = relay;
    }
    std::weak_ptr<UdpDelegate> weak = self();
    try {
        RelayConnect::Connect(mSockets, relay, false, TcpDelegate::attemptTimeout(),
                              [weak, relay](std::unique_ptr<asio::ip::tcp::socket> socket) {
                                  const auto chooser = weak.lock();
                                  if (!chooser) {
                                      return;
                                  }
                                  if (!socket) {
                                      chooser->HandOver(nullptr);
                                      return;
                                  }
                                  Util::Log("成功连接服务器 " + relay.ToString());
                                  // This runs after the worker step, so the destination is read
                                  // through the locking getter; that getter always returns a
                                  // value, which makes the dereference valid. It is the unmapped
                                  // destination, because mapping happens only on the direct route.
                                  const IPEndPoint dst = *chooser->GetDstEndPoint();
                                  RelayConnect::Handshake(
                                      chooser->mSockets, std::move(socket),
                                      std::make_shared<Msgs::ReqNetworkDelegate>(
                                          dst.address.to_string(), dst.port, NetworkDelegateType::UDP),
                                      TcpDelegate::attemptTimeout(),
                                      [weak](DelegateAuthConnection& auth, const std::shared_ptr<Msg>& msg) {
                                          if (const auto self = weak.lock()) {
                                              self->OnReply(auth, msg);
                                          }
                                      },
                                      [weak] {
                                          if (const auto self = weak.lock()) {
                                              self->HandOver(nullptr);
                                          }
                                      });
                              });
    } catch (const std::exception& e) {
        Util::LogException(e);
        HandOver(nullptr);
    }
}

void UdpDelegate::OnReply(DelegateAuthConnection& auth, const std::shared_ptr<Msg>& msg) {
    const auto reply = std::dynamic_pointer_cast<Msgs::ResNetworkDelegate>(msg);
    if (!reply) {
        Util::LogError("UdpDelegate: the relay answered with a message that is no relay answer.");
        auth.Destroy();
        return;
    }
    const auto relayUdp = IPEndPoint::Parse(reply->delegateIp.value_or(""), reply->delegatePort);
    if (!relayUdp) {
        Util::LogError("UdpDelegate: the relay answered with no usable UDP end point.");
        // Handed over before Destroy, so that a failure callback set off by Destroy would find the
        // outcome already settled. The successful path below keeps the same order.
        HandOver(nullptr);
        auth.Destroy();
        return;
    }
    {
        // Stored before the hand-over, so a callback that asks for the remote end point gets the
        // relay's UDP one.
        std::lock_guard lock(mLock);
        mRemoteEndPoint = relayUdp;
    }
    HandOverBound();
    auth.Destroy();
}

// The caller's local port is dropped for good: with port 5000 given, GetLocalEndPoint reports port
// 0 from here on, and the port really bound can be read only from the socket.
void UdpDelegate::HandOverBound() {
    try {
        IPEndPoint local;
        {
            std::lock_guard lock(mLock);
            mLocalEndPoint.port = 0;
            local = mLocalEndPoint;
        }
        auto socket = std::make_unique<asio::ip::udp::socket>(mSockets);
        const asio::ip::udp::endpoint bindTo(local.address, 0);
        socket->open(bindTo.protocol());
        socket->set_option(asio::socket_base::reuse_address(true));
        socket->bind(bindTo);
        // The callback runs inside this try. If it throws, the error is logged and the null
        // hand-over below does nothing, because the flag is already set.
        HandOver(std::move(socket));
    } catch (const std::exception& e) {
        Util::LogException(e);
        HandOver(nullptr);
    }
}

// The exchange tests and sets in one step, so two threads cannot both pass. A socket that comes
// too late is closed as its unique_ptr goes. The callback runs without mLock held and may use the
// getters.
void UdpDelegate::HandOver(std::unique_ptr<asio::ip::udp::socket> socket) {
    if (mHandedOver.exchange(true)) {
        return;
    }
    if (mCallBack) {
        mCallBack(std::move(socket));
    }
}
