#pragma once

// NetworkDelegate: the relay chooser a link may connect through. It picks a relay or the destination,
// connects, performs the relay handshake and hands the connected socket (or null for a failure) to the
// link, once per ChooseOptimum, on a worker or socket thread. The choosers themselves belong to the
// relay code; the hub makes them through ClientConnection::SetTcpDelegateFactory and the links only
// use this interface. A link destroys its chooser when it is destroyed.

#include "foundation/CSObject.h"
#include "net/IPEndPoint.h"

#include <asio/ip/tcp.hpp>
#include <functional>
#include <memory>
#include <optional>

class NetworkDelegate : public CSObject {
public:
    using ChooseOptimumDoneCallBack = std::function<void(std::unique_ptr<asio::ip::tcp::socket> socket)>;

    // Called once by the link, on the main thread; returns at once.
    virtual void ChooseOptimum(ChooseOptimumDoneCallBack callBack) = 0;
    virtual std::optional<IPEndPoint> GetLocalEndPoint() const = 0;
    // After a hand-over, what the socket is connected to (a relay or the destination).
    virtual std::optional<IPEndPoint> GetRemoteEndPoint() const = 0;
    virtual std::optional<IPEndPoint> GetDstEndPoint() const = 0;
};
