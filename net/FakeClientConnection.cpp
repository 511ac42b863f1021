#include "net/FakeClientConnection.h"

#include "foundation/Util.h"
#include "net/ClientConnection.h"
#include "net/messages/Msg.h"

#include <utility>

FakeClientConnection::FakeClientConnection(std::weak_ptr<ClientConnection> cc)
    : mClientConnection(std::move(cc))
    , mLocalEndPoint(*IPEndPoint::Parse("127.0.0.1", 10000))
    , mRemoteEndPoint(*IPEndPoint::Parse("127.0.0.1", 10001)) {}

void FakeClientConnection::Start() {
    mConnected.store(true, std::memory_order_release);
    if (const auto cc = mClientConnection.lock()) {
        cc->_FakeConnectResult(true);
    }
}

void FakeClientConnection::Disconnect() {
    mConnected.store(false, std::memory_order_release);
    if (const auto cc = mClientConnection.lock()) {
        cc->_FakeDisconnected();
    }
}

void FakeClientConnection::Send(const std::shared_ptr<Msg>& msg) {
    if (!IsConnected()) {
        Util::Log("未连接！");
        return;
    }
    if (!msg) {
        return;
    }
    msg->connection = shared_from_this();
    msg->receiveTime = platform::DateTime::UtcNow();
    ReceiveMsgAction deliver;
    {
        std::lock_guard lock(mCallbackLock);
        deliver = mOnReceiveMsg;
    }
    Listener::Fire(deliver, msg);
}

void FakeClientConnection::SetOnReceiveMsg(ReceiveMsgAction action) {
    std::lock_guard lock(mCallbackLock);
    mOnReceiveMsg = std::move(action);
}
