/*
 * Finds a connected socket for a link, through a relay if one is on offer and straight to the
 * destination otherwise. ChooseOptimum moves the work to a worker, Connect makes an attempt,
 * Handshake and OnReply settle the relay case, and HandOver ends the run. The state that steers
 * this is mRemoteEndPoint: while it differs from mDstEndPoint the attempt goes through a relay,
 * and FallBackDirect switches it over. Callbacks hold the chooser weakly, so an attempt can
 * outlast a dropped chooser and then hands nothing over.
 */
#include "net/TcpDelegate.h"

#include "foundation/Util.h"
#include "net/ClientConnection.h"
#include "net/DelegateAuthConnection.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/RelayConnect.h"
#include "net/WorkerPool.h"
#include "net/messages/MatchMsgs.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// Process-wide settings in milliseconds, read at the start of each attempt, so a change affects
// later attempts only.
std::atomic<std::chrono::milliseconds::rep> sAttemptTimeoutMs{10'000};
std::atomic<std::chrono::milliseconds::rep> sRelayTimeoutMs{TcpDelegate::kDefaultRelayTimeout.count()};

void Close(std::unique_ptr<asio::ip::tcp::socket>& socket) {
    if (socket) {
        asio::error_code ignored;
        socket->close(ignored);
    }
}

} // namespace

void TcpDelegate::SetAttemptTimeout(std::chrono::milliseconds timeout) {
    sAttemptTimeoutMs.store(timeout.count());
}

std::chrono::milliseconds TcpDelegate::attemptTimeout() {
    return std::chrono::milliseconds(sAttemptTimeoutMs.load());
}

void TcpDelegate::SetRelayTimeout(std::chrono::milliseconds timeout) {
    sRelayTimeoutMs.store(timeout.count());
}

std::chrono::milliseconds TcpDelegate::relayTimeout() {
    return std::chrono::milliseconds(sRelayTimeoutMs.load());
}

TcpDelegate::TcpDelegate(asio::io_context& sockets, const IPEndPoint& dstEndPoint,
                         NetworkDelegateType delegateType)
    : mSockets(sockets)
    , mDstEndPoint(dstEndPoint)
    , mDelegateType(delegateType) {}

std::optional<IPEndPoint> TcpDelegate::GetLocalEndPoint() const {
    throw std::logic_error("TcpDelegate::GetLocalEndPoint is not implemented");
}

std::optional<IPEndPoint> TcpDelegate::GetRemoteEndPoint() const {
    std::lock_guard lock(mRemoteLock);
    return mRemoteEndPoint;
}

// Serves one call per chooser: mHandedOver is never reset, so a second run would have its socket
// closed. If Run returns false, the explorer is skipped and the destination is tried from the
// calling thread.
void TcpDelegate::ChooseOptimum(ChooseOptimumDoneCallBack callBack) {
    mCallBack = std::move(callBack);
    std::weak_ptr<TcpDelegate> weak = self();
    if (WorkerPool::Run([weak] {
            if (const auto chooser = weak.lock()) {
                chooser->_ChooseOptimum();
            }
        })) {
        return;
    }
    {
        std::lock_guard lock(mRemoteLock);
        mRemoteEndPoint = mDstEndPoint;
    }
    Connect();
}

void TcpDelegate::_ChooseOptimum() {
    const auto relay = NetworkDelegateExplorer::GetTcpDelegate();
    {
        std::lock_guard lock(mRemoteLock);
        mRemoteEndPoint = relay ? *relay : mDstEndPoint;
    }
    Connect();
}

void TcpDelegate::Connect() {
    const IPEndPoint remote = *GetRemoteEndPoint();
    // A relay address equal to the destination counts as direct and gets no handshake. The
    // callback captures this decision by value, so a later fallback cannot change how this
    // attempt's result is treated.
    const bool direct = remote == mDstEndPoint;
    std::chrono::milliseconds timeout = attemptTimeout();
    // With the defaults, a relay attempt gets min(10000, 3500) = 3500 ms and a direct one 10000
    // ms.
    if (!direct) {
        // The relay's connect and handshake share the relay time-out.
        timeout = std::min(timeout, relayTimeout());
        mRelayDeadline = std::chrono::steady_clock::now() + timeout;
    }
    std::weak_ptr<TcpDelegate> weak = self();
    try {
        RelayConnect::Connect(mSockets, remote, true, timeout,
                              [weak, direct, remote](std::unique_ptr<asio::ip::tcp::socket> socket) {
                                  const auto chooser = weak.lock();
                                  if (!chooser) {
                                      Close(socket);
                                      return;
                                  }
                                  if (!socket) {
                                      if (direct) {
                                          chooser->HandOver(nullptr);
                                      } else {
                                          chooser->FallBackDirect();
                                      }
                                      return;
                                  }
                                  Util::Log("成功连接服务器 " + remote.ToString());
                                  if (direct) {
                                      chooser->HandOver(std::move(socket));
                                  } else {
                                      chooser->Handshake(std::move(socket));
                                  }
                              });
    } catch (const std::exception& e) {
        // Nothing is under way: the link learns of the failure at once.
        Util::LogException(e);
        HandOver(nullptr);
    }
}

// Asks the relay to reach mDstEndPoint. With 3500 ms in total, a connect that took 1200 ms leaves
// 2300 ms for the answer; a deadline passed by 20 ms gives -20, which is raised to 1.
void TcpDelegate::Handshake(std::unique_ptr<asio::ip::tcp::socket> socket) {
    std::weak_ptr<TcpDelegate> weak = self();
    // What the connect left of the relay time-out (at least a millisecond: the timer still runs).
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(mRelayDeadline -
                                                                            std::chrono::steady_clock::now());
    RelayConnect::Handshake(
        mSockets, std::move(socket),
        std::make_shared<Msgs::ReqNetworkDelegate>(mDstEndPoint.address.to_string(), mDstEndPoint.port,
                                                   mDelegateType),
        std::max(left, std::chrono::milliseconds(1)),
        [weak](DelegateAuthConnection& auth, const std::shared_ptr<Msg>& msg) {
            if (const auto chooser = weak.lock()) {
                chooser->OnReply(auth, msg);
            }
        },
        [weak] {
            if (const auto chooser = weak.lock()) {
                chooser->FallBackDirect();
            }
        });
}

void TcpDelegate::OnReply(DelegateAuthConnection& auth, const std::shared_ptr<Msg>& msg) {
    const auto reply = std::dynamic_pointer_cast<Msgs::ResNetworkDelegate>(msg);
    if (!reply) {
        Util::LogError("TcpDelegate: the relay answered with a message that is no relay answer.");
        // No fallback is started here; that is left to the loss callback given in Handshake.
        auth.Destroy();
        return;
    }
    if (reply->reject) {
        Util::LogWarning("TcpDelegate: the relay rejected the connection.");
        // Falls back before destroying: if the destruction also raises the loss callback, its
        // FallBackDirect finds the end point already switched and returns.
        FallBackDirect();
        auth.Destroy();
        return;
    }
    if (auto socket = auth.ReleaseSocket()) {
        HandOver(std::move(socket));
    }
}

// Of two failure signals, the first finds the relay's end point, replaces it and connects; the
// second finds the destination and returns. mRemoteLock is released before Connect, which locks it
// again through GetRemoteEndPoint. mAuthLock stays held, which works because a direct attempt's
// callback goes to HandOver and not back here.
void TcpDelegate::FallBackDirect() {
    std::lock_guard lock(mAuthLock);
    {
        std::lock_guard remoteLock(mRemoteLock);
        if (mRemoteEndPoint == mDstEndPoint) {
            return;
        }
        mRemoteEndPoint = mDstEndPoint;
    }
    Connect();
}

void TcpDelegate::HandOver(std::unique_ptr<asio::ip::tcp::socket> socket) {
    // The atomic exchange lets one caller through; a socket that comes later is closed and a later
    // null is ignored.
    if (mHandedOver.exchange(true)) {
        Close(socket);
        return;
    }
    if (mCallBack) {
        mCallBack(std::move(socket));
    }
}

void InstallRelayChoosers(ClientConnection& hub) {
    hub.SetTcpDelegateDst([] { return NetworkDelegateExplorer::GetTcpDelegateDst(); });
    // Each chooser keeps a reference to the sockets context, so the context must outlive it. Types
    // other than GameModeTCP are passed on unchanged and end up in the handshake request.
    hub.SetTcpDelegateFactory([](const IPEndPoint& dst, NetworkDelegateType type,
                                 asio::io_context& sockets) -> CSRef<NetworkDelegate> {
        if (type == NetworkDelegateType::GameModeTCP) {
            return CSNew<GameModeTcpDelegate>(sockets, dst);
        }
        return CSNew<TcpDelegate>(sockets, dst, type);
    });
}
