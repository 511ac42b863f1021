#pragma once

// TcpDelegate: the relay chooser of a TCP link (the main-server link; GameModeTcpDelegate for the
// game-mode link). On a worker thread it takes the next acceptable relay from the explorer, or the
// destination when there is none, and connects. Through a relay it sends the handshake and, once the
// relay accepts, hands over the socket, which then carries the link's frames to the destination.
// Every failure on the relay path (connect refused, rejection, the relay closing, a broken or foreign
// reply, no answer in time) falls back to one direct connect; a failed direct connect hands over null.
// Exactly one socket or null is handed over per ChooseOptimum.
//
// Each attempt (a connect, and through a relay its handshake) must end within the attempt time-out;
// otherwise it counts as failed. The relay path as a whole (the connect to the relay and its
// handshake) has a shorter bound of its own, the relay time-out (3.5 s unless set), so that a relay
// that takes the connection but never answers leaves time for the direct connect within the sign-in's
// 10 s wait.

#include "net/NetworkDelegate.h"
#include "net/messages/NetworkDelegateType.h"

#include <asio/io_context.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class DelegateAuthConnection;
class Msg;

class TcpDelegate : public NetworkDelegate {
public:
    using NewTaskDelegate = std::function<void(ChooseOptimumDoneCallBack)>;

    TcpDelegate(asio::io_context& sockets, const IPEndPoint& dstEndPoint,
                NetworkDelegateType delegateType = NetworkDelegateType::TCP);

    void ChooseOptimum(ChooseOptimumDoneCallBack callBack) override;
    // Not available on this chooser: throws std::logic_error.
    std::optional<IPEndPoint> GetLocalEndPoint() const override;
    std::optional<IPEndPoint> GetRemoteEndPoint() const override;
    std::optional<IPEndPoint> GetDstEndPoint() const override { return mDstEndPoint; }

    static void SetAttemptTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds attemptTimeout();
    static constexpr std::chrono::milliseconds kDefaultRelayTimeout{3500};
    static void SetRelayTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds relayTimeout();

private:
    void _ChooseOptimum();
    // Connects to the current remote end point.
    void Connect();
    void Handshake(std::unique_ptr<asio::ip::tcp::socket> socket);
    void OnReply(DelegateAuthConnection& auth, const std::shared_ptr<Msg>& msg);
    // Moves from the relay to the destination, at most once.
    void FallBackDirect();
    void HandOver(std::unique_ptr<asio::ip::tcp::socket> socket);
    std::shared_ptr<TcpDelegate> self() { return std::static_pointer_cast<TcpDelegate>(shared_from_this()); }

    asio::io_context& mSockets;
    const IPEndPoint mDstEndPoint;
    const NetworkDelegateType mDelegateType;
    mutable std::mutex mRemoteLock;
    std::optional<IPEndPoint> mRemoteEndPoint;
    std::mutex mAuthLock; // serialises the fallback decision of the reply and the loss
    // When the relay path gives up (set as its connect begins).
    std::chrono::steady_clock::time_point mRelayDeadline;
    ChooseOptimumDoneCallBack mCallBack;
    std::atomic<bool> mHandedOver{false};
};

// The chooser of the game-mode link.
class GameModeTcpDelegate final : public TcpDelegate {
public:
    GameModeTcpDelegate(asio::io_context& sockets, const IPEndPoint& dstEndPoint)
        : TcpDelegate(sockets, dstEndPoint, NetworkDelegateType::GameModeTCP) {}
};

class ClientConnection;

// Hooks the relay code into the hub: its main-server destination is the explorer's, and its TCP links
// connect through a TcpDelegate (main server) or a GameModeTcpDelegate (game mode).
void InstallRelayChoosers(ClientConnection& hub);
