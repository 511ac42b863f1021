#pragma once

// DelegateAuthConnection: the short-lived link of the relay handshake. It takes a socket connected to
// a relay, sends the request as one stream frame and hands the first message it receives to
// onReceiveMsg; whatever arrives after it is discarded and reading stops. Replies are read with a
// receive buffer of at most 2048 bytes, so an oversize reply breaks the link. ReleaseSocket gives the
// socket back (after an accepted handshake the socket then carries the link's own frames), and the
// link no longer reads or closes it.
//
// Everything on the socket runs on the link's strand, the reply and the loss callbacks included.

#include "net/Connection.h"
#include "net/StreamReceiveBuffer.h"

#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class DelegateAuthConnection final : public Connection {
public:
    static constexpr int kMaxPacketSize = 2048;

    using ReceiveMsgAction = std::function<void(const std::shared_ptr<Msg>&)>;
    using DisconnectAction = std::function<void(Connection*)>;

    explicit DelegateAuthConnection(asio::ip::tcp::socket socket);

    // Begins reading.
    void Start() override;
    std::optional<IPEndPoint> GetLocalEndPoint() const override { return mLocalEndPoint; }
    std::optional<IPEndPoint> GetRemoteEndPoint() const override { return mRemoteEndPoint; }
    EndPointInfo GetLocalEndPointInfo() const override;
    bool IsConnected() const override;
    // Writes one stream frame at once; "未连接！" and dropped when not connected.
    void Send(const std::shared_ptr<Msg>& msg) override;

    // The socket, forgotten by the link; empty when it was already released or closed. Call it on the
    // link's strand (from onReceiveMsg).
    std::unique_ptr<asio::ip::tcp::socket> ReleaseSocket();
    bool SocketIsRelease() const;

    // Set before Start.
    ReceiveMsgAction onReceiveMsg;
    DisconnectAction onDisconnect;
    std::function<void(Connection*)> onSendCompleted;

protected:
    void Disconnect() override;

private:
    std::shared_ptr<DelegateAuthConnection> self() {
        return std::static_pointer_cast<DelegateAuthConnection>(shared_from_this());
    }
    void BeginRead();
    void OnRead(const asio::error_code& error, std::size_t bytes);

    asio::strand<asio::any_io_executor> mStrand;
    mutable std::mutex mSocketLock;
    std::unique_ptr<asio::ip::tcp::socket> mSocket;
    bool mReleased = false;
    std::optional<IPEndPoint> mLocalEndPoint;
    std::optional<IPEndPoint> mRemoteEndPoint;
    StreamReceiveBuffer mReceiveBuffer{kMaxPacketSize};
    std::vector<std::shared_ptr<Msg>> mMsgs;
};
