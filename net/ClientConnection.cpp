#include "net/ClientConnection.h"

#include "foundation/CSRef.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Util.h"
#include "net/ConnAgent.h"
#include "net/FakeClientConnection.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgHandle.h"

#include <exception>
#include <string>
#include <utility>

ClientConnection::ClientConnection()
    : mReceiveQueue(kFirstQueueLength)
    , mTempReceiveQueue(kFirstQueueLength) {
    CSThreadCoroutine::StartCoroutine(Dispatch(), CSWeakRef<CSObject>(this));
}

ClientConnection::~ClientConnection() = default;

void ClientConnection::Destroy() {
    if (isDestroyed()) {
        return;
    }
    if (IsAlive(mFakeConnection)) {
        mFakeConnection->Destroy();
    }
    CSObject::Destroy();
}

std::shared_ptr<ClientConnection> ClientConnection::self() {
    return std::static_pointer_cast<ClientConnection>(shared_from_this());
}

void ClientConnection::ClearFakeConnection(const std::shared_ptr<FakeClientConnection>& old) {
    if (IsAlive(old)) {
        old->SetOnReceiveMsg(nullptr);
    }
}

void ClientConnection::ConnectFake() {
    ClearFakeConnection(mFakeConnection);
    mFakeConnection = std::make_shared<FakeClientConnection>(self());
    mFakeConnection->SetOnReceiveMsg([this](const std::shared_ptr<Msg>& msg) { OnReceiveMsg(msg); });
    mFakeConnection->Start();
}

void ClientConnection::_FakeConnectResult(bool result) {
    mFakeFlags.ReportResult(result);
}

void ClientConnection::_FakeDisconnected() {
    mFakeFlags.disconnected.store(true, std::memory_order_release);
}

void ClientConnection::OnReceiveMsg(const std::shared_ptr<Msg>& msg) {
    std::shared_ptr<Connection> flooding;
    {
        std::lock_guard lock(mReceiveLock);
        if (mReceiveCount == mReceiveQueue.size()) {
            if (mReceiveQueue.size() >= kMaxReceiveCount) {
                flooding = msg ? msg->connection : nullptr;
                if (!IsAlive(flooding)) {
                    return; // its link has been dropped already
                }
            } else {
                Util::LogWarning("NetworkClient OnReceiveMsg ReceiveCount > " +
                                 std::to_string(mReceiveCount) + ".");
                mReceiveQueue.resize(mReceiveQueue.size() * 2);
                mTempReceiveQueue.resize(mReceiveQueue.size() * 2);
            }
        }
        if (!flooding) {
            mReceiveQueue[mReceiveCount++] = msg;
            return;
        }
    }
    const auto remote = flooding->GetRemoteEndPoint();
    Util::LogError("NetworkClient OnReceiveMsg ReceiveCount > " + std::to_string(kMaxReceiveCount) +
                   ", dropping the link " + (remote ? remote->ToString() : std::string("?")) + ".");
    flooding->Destroy();
}

void ClientConnection::_HandleReceiveMsg(const std::shared_ptr<Msg>& msg) {
    if (!msg) {
        return;
    }
    try {
        if (!msg->connection) {
            Util::LogError("NetworkClient _HandleReceiveMsg " + Msg::FullName(*msg) + " has no connection.");
            return;
        }
        if (const CSRef<ConnAgent> agent = msg->connection->connAgent().lock()) {
            agent->ReceiveMsg(msg);
        }
        MsgHandle::Fire(msg);
    } catch (const std::exception& e) {
        Util::LogException(e);
    } catch (...) {
        Util::LogException(std::current_exception());
    }
}

void ClientConnection::RaiseEvents(PendingFlags& flags, const std::shared_ptr<Connection>& link,
                                   ListenEvent<bool>& onConnected, ListenEvent<>& onDisconnected) {
    if (flags.connected.exchange(false, std::memory_order_acq_rel)) {
        onConnected.Fire(flags.result.load(std::memory_order_acquire));
    }
    if (flags.disconnected.exchange(false, std::memory_order_acq_rel)) {
        if (link) {
            if (const CSRef<ConnAgent> agent = link->connAgent().lock()) {
                agent->Disconnected();
            }
        }
        onDisconnected.Fire();
    }
}

void ClientConnection::DispatchPass() {
    RaiseEvents(mFakeFlags, mFakeConnection, onFakeConnected, onFakeDisconnected);
    DispatchQueue();
}

void ClientConnection::DispatchQueue() {
    std::vector<std::shared_ptr<Msg>> taken;
    std::size_t count = 0;
    {
        std::lock_guard lock(mReceiveLock);
        if (mReceiveCount == 0) {
            return;
        }
        std::swap(mReceiveQueue, mTempReceiveQueue);
        taken = std::move(mTempReceiveQueue);
        mTempReceiveQueue = {};
        count = std::exchange(mReceiveCount, 0);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Msg> msg = std::move(taken[i]);
        _HandleReceiveMsg(msg);
    }
    std::lock_guard lock(mReceiveLock);
    if (mTempReceiveQueue.size() < taken.size()) {
        mTempReceiveQueue = std::move(taken); // keeps the larger spare array, already cleared
    }
}

CSRoutine ClientConnection::Dispatch() {
    while (true) {
        DispatchPass();
        co_yield nullptr;
    }
}
