#pragma once

// TcpConnection: a link over a TCP stream socket. Sends go through a SendPool as whole stream frames,
// one async write in flight; received bytes are reassembled into frames and decoded on the socket
// threads and handed, in stream order, to onReceiveMsg.
//
// Every socket operation runs on the link's strand, and every pending operation holds the link. The
// state goes RUNNING to CLOSED once (Disconnect, through Destroy): the peer closing, a broken stream
// (a frame length outside 4 to 16384, an envelope that does not decode), a socket error or a failed
// write destroys the link, and onDisconnect is told once. A send completes only when every byte of
// its frame is written.

#include "net/Connection.h"
#include "net/LinkEndPoints.h"
#include "net/Packet.h"
#include "net/SendPool.h"
#include "net/SocketThreads.h"
#include "net/StreamReceiveBuffer.h"

#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TcpConnection : public Connection {
public:
    static constexpr int RUNNING = 0;
    static constexpr int CLOSED = 1;

    using ReceiveMsgAction = std::function<void(const std::shared_ptr<Msg>&)>;
    using DisconnectAction = std::function<void(const std::shared_ptr<Connection>&)>;

    explicit TcpConnection(std::shared_ptr<SocketThreads> threads);
    ~TcpConnection() override;

    std::optional<IPEndPoint> GetLocalEndPoint() const override;
    std::optional<IPEndPoint> GetRemoteEndPoint() const override;
    EndPointInfo GetLocalEndPointInfo() const override;
    // RUNNING with a connected socket.
    bool IsConnected() const override;
    // Frames the message and queues it; "未连接！" and dropped when not connected.
    void Send(const std::shared_ptr<Msg>& msg) override;

    // Set by the hub; any thread may clear them (a replaced link tells nothing any more).
    void SetOnReceiveMsg(ReceiveMsgAction action);
    void SetOnDisconnect(DisconnectAction action);

    int maxPacketSize() const noexcept { return mMaxPacketSize; }

protected:
    // The socket is connected (on the strand): reads the end points, resets the send queue and starts
    // the read loop. A failure destroys the link and is logged. `report` (when set) is called once:
    // after the start, or, when the start fails, before the destroy, so that the owner's news of the
    // connect always comes before the disconnect and never before the link can send.
    void Connected(const std::function<void()>& report = {});
    // Takes a socket that is connected already (a chooser's hand-over) and runs Connected(report) on
    // the strand.
    void AdoptSocket(asio::ip::tcp::socket socket, std::function<void()> report = {});
    void Disconnect() override;
    bool IsRunning() const noexcept { return mState.load(std::memory_order_acquire) == RUNNING; }

    std::shared_ptr<TcpConnection> self() {
        return std::static_pointer_cast<TcpConnection>(shared_from_this());
    }
    void TellDisconnect();

    std::shared_ptr<SocketThreads> mThreads; // first: outlives the socket
    asio::strand<asio::io_context::executor_type> mStrand;
    asio::ip::tcp::socket mSocket;
    std::atomic<bool> mHasSocket{false};

private:
    void BeginRead();
    void OnRead(const asio::error_code& error, std::size_t bytes);
    void SendImpl(Packet packet);
    void Fail(const asio::error_code& error);

    const int mMaxPacketSize = 16384;
    std::atomic<int> mState{RUNNING};
    std::atomic<bool> mSocketConnected{false};

    LinkEndPoints mEndPoints;

    std::mutex mCallbackLock;
    ReceiveMsgAction mOnReceiveMsg;
    DisconnectAction mOnDisconnect;

    SendPool<Packet> mSendPool;
    StreamReceiveBuffer mReceiveBuffer;      // strand only
    std::vector<std::shared_ptr<Msg>> mMsgs; // strand only
};

// Converts a socket end point to the link's end point type.
IPEndPoint ToIPEndPoint(const asio::ip::tcp::endpoint& endPoint);
