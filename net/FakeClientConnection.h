#pragma once

// FakeClientConnection: the in-process loopback of offline matches. Send hands the same message object,
// unencoded, back through the hub's receive queue, stamped with this link and the UTC time; it is
// dispatched on a later pass to the link's agent and to the global handlers. End points "127.0.0.1"
// 10000 (local) and 10001 (remote).

#include "net/Connection.h"

#include <functional>
#include <memory>
#include <mutex>

class ClientConnection;

class FakeClientConnection final : public Connection {
public:
    using ReceiveMsgAction = std::function<void(const std::shared_ptr<Msg>&)>;

    explicit FakeClientConnection(std::weak_ptr<ClientConnection> cc);

    // Connects and reports success to the hub.
    void Start() override;
    std::optional<IPEndPoint> GetLocalEndPoint() const override { return mLocalEndPoint; }
    std::optional<IPEndPoint> GetRemoteEndPoint() const override { return mRemoteEndPoint; }
    EndPointInfo GetLocalEndPointInfo() const override { return EndPointInfo("127.0.0.1", 10000); }
    bool IsConnected() const override { return mConnected.load(std::memory_order_acquire); }
    void Send(const std::shared_ptr<Msg>& msg) override;

    // Where sent messages go (the hub's receive queue); empty drops them.
    void SetOnReceiveMsg(ReceiveMsgAction action);

protected:
    // Disconnects and raises the hub's disconnect flag.
    void Disconnect() override;

private:
    std::weak_ptr<ClientConnection> mClientConnection;
    IPEndPoint mLocalEndPoint;
    IPEndPoint mRemoteEndPoint;
    std::atomic<bool> mConnected{false};
    std::mutex mCallbackLock;
    ReceiveMsgAction mOnReceiveMsg;
};
