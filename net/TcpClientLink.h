#pragma once

// TcpClientLink: what the hub's two TCP links share (TcpClientConnection, TcpGameModeClientConnection):
// the connect, directly or through a relay chooser, and the report of its result to the hub.
//
// Direct: the destination goes through the address mapping, a socket of its family is made (don't
// linger; the game-mode link also sets no-delay), "开始连接服务器 {0}" is logged and the connect begins.
// Its completion logs "成功连接服务器 {0}", starts the link and reports success (a start that fails
// reports the success before it destroys the link, so the disconnect follows it); a failure destroys
// the link (which reports its disconnect: the socket existed) and reports failure. Through a chooser:
// the chooser hands over a connected socket, which the link takes and starts as above, or null, for
// which the link destroys itself (no socket: no disconnect) and reports failure. A link that Finish
// has ended ignores results.

#include "foundation/CSRef.h"
#include "net/NetworkDelegate.h"
#include "net/TcpConnection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TcpClientLink : public TcpConnection {
public:
    using ConnectResultAction = std::function<void(bool result)>;

    // The start of the connect; see the header comment.
    void Connection();
    // Later results are ignored.
    void Finish() { mFinish.store(true, std::memory_order_release); }

    // The chooser, null for a direct link.
    const CSRef<NetworkDelegate>& networkDelegate() const { return mDelegate; }
    // The destination; after a chooser's hand-over, the end point actually reached.
    std::optional<IPEndPoint> serverEndPoint() const;

    // Where the connect result goes (the hub); cleared when the hub replaces the link.
    void SetOnConnectResult(ConnectResultAction action);

    // Destroys the chooser first.
    void Destroy() override;

protected:
    TcpClientLink(std::shared_ptr<SocketThreads> threads, const IPEndPoint& remoteEndPoint, bool noDelay);
    TcpClientLink(std::shared_ptr<SocketThreads> threads, CSRef<NetworkDelegate> deleGate, bool noDelay);

private:
    void ConnectDirect();
    void HandOver(std::unique_ptr<asio::ip::tcp::socket> socket);
    void Report(bool result);

    const bool mNoDelay;
    std::atomic<bool> mFinish{false};
    CSRef<NetworkDelegate> mDelegate;
    mutable std::mutex mServerLock;
    std::optional<IPEndPoint> mServerEndPoint;
    std::mutex mResultLock;
    ConnectResultAction mOnConnectResult;
};

// The main-server link.
class TcpClientConnection final : public TcpClientLink {
public:
    TcpClientConnection(std::shared_ptr<SocketThreads> threads, const IPEndPoint& remoteEndPoint)
        : TcpClientLink(std::move(threads), remoteEndPoint, false) {}
    TcpClientConnection(std::shared_ptr<SocketThreads> threads, CSRef<NetworkDelegate> deleGate)
        : TcpClientLink(std::move(threads), std::move(deleGate), false) {}
};

// The game-mode link (TCP no-delay on its own socket).
class TcpGameModeClientConnection final : public TcpClientLink {
public:
    TcpGameModeClientConnection(std::shared_ptr<SocketThreads> threads, const IPEndPoint& remoteEndPoint)
        : TcpClientLink(std::move(threads), remoteEndPoint, true) {}
    TcpGameModeClientConnection(std::shared_ptr<SocketThreads> threads, CSRef<NetworkDelegate> tcpDelegate)
        : TcpClientLink(std::move(threads), std::move(tcpDelegate), true) {}
};
