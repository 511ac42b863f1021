/*
 * Brings up a client's TCP link, either by connecting a socket itself or by taking one that a
 * chooser has connected, and tells the owner whether it worked. Connection picks the path; both
 * paths end in Connected of the base class, straight from the connect handler or by way of
 * AdoptSocket, and success is reported from there. The result action should be set before
 * Connection runs, or an early result has nobody to go to. Once Finish has been called, later
 * results are dropped.
 */
#include "net/TcpClientLink.h"

#include "foundation/Listener.h"
#include "foundation/Util.h"
#include "net/IPv6Support.h"

#include <asio/bind_executor.hpp>
#include <asio/post.hpp>
#include <exception>
#include <system_error>
#include <utility>

TcpClientLink::TcpClientLink(std::shared_ptr<SocketThreads> threads, const IPEndPoint& remoteEndPoint,
                             bool noDelay)
    : TcpConnection(std::move(threads))
    , mNoDelay(noDelay)
    , mServerEndPoint(remoteEndPoint) {}

// The destination stays empty until HandOver records the one the chooser reached. The no-delay
// flag matters to ConnectDirect only; an adopted socket keeps the options it arrives with.
TcpClientLink::TcpClientLink(std::shared_ptr<SocketThreads> threads, CSRef<NetworkDelegate> deleGate,
                             bool noDelay)
    : TcpConnection(std::move(threads))
    , mNoDelay(noDelay)
    , mDelegate(std::move(deleGate)) {}

std::optional<IPEndPoint> TcpClientLink::serverEndPoint() const {
    std::lock_guard lock(mServerLock);
    return mServerEndPoint;
}

void TcpClientLink::SetOnConnectResult(ConnectResultAction action) {
    std::lock_guard lock(mResultLock);
    mOnConnectResult = std::move(action);
}

// Copies the action and fires it after the lock is released, since mResultLock is not recursive
// and the receiver may call SetOnConnectResult. A copy taken just before a replacement still runs.
void TcpClientLink::Report(bool result) {
    ConnectResultAction report;
    {
        std::lock_guard lock(mResultLock);
        report = mOnConnectResult;
    }
    Listener::Fire(report, result);
}

void TcpClientLink::Destroy() {
    if (isDestroyed()) {
        return;
    }
    if (mDelegate) {
        mDelegate->Destroy();
    }
    TcpConnection::Destroy();
}

void TcpClientLink::Connection() {
    if (mDelegate) {
        std::weak_ptr<TcpClientLink> weak = std::static_pointer_cast<TcpClientLink>(shared_from_this());
        // The chooser holds the link only weakly: a link that is let go before its hand-over is simply
        // not adopted.
        mDelegate->ChooseOptimum([weak](std::unique_ptr<asio::ip::tcp::socket> socket) {
            if (const auto link = weak.lock()) {
                link->HandOver(std::move(socket));
            }
        });
        return;
    }
    ConnectDirect();
}

void TcpClientLink::HandOver(std::unique_ptr<asio::ip::tcp::socket> socket) {
    if (!socket) {
        // The result goes first: a pass between the two then still raises the failure before the
        // disconnect.
        Report(false);
        Destroy();
        return;
    }
    if (const auto reached = mDelegate ? mDelegate->GetRemoteEndPoint() : std::nullopt) {
        std::lock_guard lock(mServerLock);
        mServerEndPoint = reached;
    }
    // A link that ended while the chooser worked closes the socket and reports nothing; the
    // error_code overload keeps a failing close from throwing.
    if (mFinish.load(std::memory_order_acquire) || isDestroyed()) {
        asio::error_code ignored;
        socket->close(ignored);
        return;
    }
    auto link = std::static_pointer_cast<TcpClientLink>(shared_from_this());
    // Success is reported on the strand once the link has started, or before the disconnect of a
    // start that failed.
    AdoptSocket(std::move(*socket), [link] { link->Report(true); });
}

// Opens the socket on the calling thread, then posts the connect to the strand, where it is
// ordered with the close that Disconnect posts.
void TcpClientLink::ConnectDirect() {
    if (mFinish.load(std::memory_order_acquire)) {
        return;
    }
    const IPEndPoint destination = *serverEndPoint();
    auto link = std::static_pointer_cast<TcpClientLink>(shared_from_this());
    try {
        const IPEndPoint mapped = IPv6Support::TryConvToIPv6(destination);
        const asio::ip::tcp::endpoint target(mapped.address, mapped.port);
        mSocket.open(target.protocol());
        // Set only after open succeeds: Disconnect tells the owner only when there is a socket, so
        // a throwing open ends the link without a disconnect, while a throwing set_option below is
        // followed by one.
        mHasSocket.store(true, std::memory_order_release);
        mSocket.set_option(asio::socket_base::linger(false, 0));
        if (mNoDelay) {
            mSocket.set_option(asio::ip::tcp::no_delay(true));
        }
        Util::Log("开始连接服务器 " + destination.ToString());
        asio::post(mStrand, [link, target, destination] {
            if (!link->IsRunning()) {
                return;
            }
            link->mSocket.async_connect(
                target,
                asio::bind_executor(link->mStrand, [link, destination](const asio::error_code& error) {
                    if (link->mFinish.load(std::memory_order_acquire)) {
                        return;
                    }
                    if (error) {
                        link->Report(false); // before the disconnect that the destruction raises
                        link->Destroy();
                        // Destroying the link during the connect closes the socket and completes
                        // the connect with operation_aborted; that end is expected, so it stays
                        // out of the log.
                        if (error != asio::error::operation_aborted) {
                            Util::LogException(std::system_error(error));
                        }
                        return;
                    }
                    Util::Log("成功连接服务器 " + destination.ToString());
                    // Success once started, or before the disconnect of a start that failed.
                    link->Connected([link] { link->Report(true); });
                }));
        });
    } catch (const std::exception& e) {
        Destroy();
        Util::LogException(e);
    }
}
