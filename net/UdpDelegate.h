#pragma once

// UdpDelegate: the relay chooser of a UDP link. On a worker thread it asks the explorer for an
// acceptable relay. With one, it performs the relay handshake over TCP (with relay type UDP) and the
// relay answers with its UDP end point, which becomes the remote end point; without one, the remote
// end point is the (mapped) destination. Either way it hands over a UDP socket with address reuse,
// bound to the local end point's address at a port the system picks. A failure on the relay path
// (the connect, a lost or foreign or unusable reply, no answer in time) hands over null, once.

#include "net/NetworkDelegate.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class DelegateAuthConnection;
class Msg;

class UdpDelegate final : public NetworkDelegate {
public:
    using UdpChooseOptimumDoneCallBack = std::function<void(std::unique_ptr<asio::ip::udp::socket> socket)>;
    using NewTaskDelegate = std::function<void(UdpChooseOptimumDoneCallBack)>;

    UdpDelegate(asio::io_context& sockets, const IPEndPoint& localEndPoint, const IPEndPoint& dstEndPoint);

    // The UDP choice; `callBack` gets the bound socket or null, once, on a worker or socket thread.
    // Throws when the platform cannot run a worker.
    void ChooseOptimum(UdpChooseOptimumDoneCallBack callBack);
    // A TCP socket is never what this chooser makes: logged, and null is handed over.
    void ChooseOptimum(ChooseOptimumDoneCallBack callBack) override;
    std::optional<IPEndPoint> GetLocalEndPoint() const override;
    std::optional<IPEndPoint> GetRemoteEndPoint() const override;
    std::optional<IPEndPoint> GetDstEndPoint() const override;

private:
    void _ChooseOptimum();
    void OnReply(DelegateAuthConnection& auth, const std::shared_ptr<Msg>& msg);
    // Binds a UDP socket to the local address at port 0 and hands it over.
    void HandOverBound();
    void HandOver(std::unique_ptr<asio::ip::udp::socket> socket);
    std::shared_ptr<UdpDelegate> self() { return std::static_pointer_cast<UdpDelegate>(shared_from_this()); }

    asio::io_context& mSockets;
    mutable std::mutex mLock;
    IPEndPoint mLocalEndPoint;
    std::optional<IPEndPoint> mRemoteEndPoint;
    IPEndPoint mDstEndPoint;
    UdpChooseOptimumDoneCallBack mCallBack;
    std::atomic<bool> mHandedOver{false};
};
