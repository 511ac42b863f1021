#include "net/ClientConnection.h"

#include "foundation/CSRef.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Util.h"
#include "net/ConnAgent.h"
#include "net/FakeClientConnection.h"
#include "net/NetworkDelegate.h"
#include "net/SocketThreads.h"
#include "net/TcpClientLink.h"
#include "net/UdpConnection.h"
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

ClientConnection::~ClientConnection() {
    if (mSocketThreads) {
        mSocketThreads->Stop();
    }
}

void ClientConnection::Destroy() {
    if (isDestroyed()) {
        return;
    }
    const auto destroy = [](const std::shared_ptr<Connection>& link) {
        if (IsAlive(link)) {
            link->Destroy();
        }
    };
    destroy(mTcpConnection);
    destroy(mUdpConnection);
    destroy(mTcpGameModeConnection);
    destroy(mFakeConnection);
    CSObject::Destroy();
    if (mSocketThreads) {
        mSocketThreads->Stop(); // every link is closed: the socket threads run out of work and end
    }
}

std::shared_ptr<SocketThreads> ClientConnection::Sockets() {
    if (!mSocketThreads) {
        mSocketThreads = std::make_shared<SocketThreads>(2);
    }
    return mSocketThreads;
}

void ClientConnection::SetTcpDelegateDst(DestinationSource source) {
    mTcpDelegateDst = std::move(source);
}

void ClientConnection::SetTcpDelegateFactory(TcpDelegateFactory factory) {
    mTcpDelegateFactory = std::move(factory);
}

std::optional<IPEndPoint> ClientConnection::Destination(const std::string& ip, int port) {
    auto dst = IPEndPoint::Parse(ip, port);
    if (!dst) {
        Util::LogError("NetworkClient: " + ip + ":" + std::to_string(port) + " is no IP end point.");
    }
    return dst;
}

CSRef<NetworkDelegate> ClientConnection::MakeDelegate(const IPEndPoint& dst, NetworkDelegateType type) {
    return mTcpDelegateFactory ? mTcpDelegateFactory(dst, type, Sockets()->context()) : nullptr;
}

void ClientConnection::ClearTcpConnection(const std::shared_ptr<TcpClientLink>& old) {
    if (IsAlive(old)) {
        old->SetOnReceiveMsg(nullptr);
        old->SetOnDisconnect(nullptr);
        old->SetOnConnectResult(nullptr);
        old->Destroy();
    }
}

void ClientConnection::ClearUdpConnection(const std::shared_ptr<UdpClientConnection>& old) {
    if (IsAlive(old)) {
        old->SetOnReceiveMsg(nullptr);
    }
}

void ClientConnection::StartTcp(const std::shared_ptr<TcpClientLink>& link, bool gameMode) {
    // The links hold the hub weakly: a link that outlives the hub tells nobody.
    const std::weak_ptr<ClientConnection> hub = self();
    link->SetOnReceiveMsg(ReceiveInto(hub));
    if (gameMode) {
        link->SetOnDisconnect([hub](const std::shared_ptr<Connection>& c) {
            if (const auto cc = hub.lock()) {
                cc->OnTcpGameModeDisconnect(c);
            }
        });
        link->SetOnConnectResult([hub](bool result) {
            if (const auto cc = hub.lock()) {
                cc->_TcpGameModeConnectResult(result);
            }
        });
        mTcpGameModeFlags.connected.store(false, std::memory_order_release);
    } else {
        link->SetOnDisconnect([hub](const std::shared_ptr<Connection>& c) {
            if (const auto cc = hub.lock()) {
                cc->OnTcpDisconnect(c);
            }
        });
        link->SetOnConnectResult([hub](bool result) {
            if (const auto cc = hub.lock()) {
                cc->_TcpConnectResult(result);
            }
        });
        mTcpFlags.connected.store(false, std::memory_order_release);
    }
    link->Connection();
}

void ClientConnection::ConnectTcpDelegateTo(const std::optional<IPEndPoint>& dst) {
    ClearTcpConnection(mTcpConnection);
    mTcpConnection.reset();
    if (!dst) {
        _TcpConnectResult(false);
        return;
    }
    CSRef<NetworkDelegate> chooser = MakeDelegate(*dst, NetworkDelegateType::TCP);
    mTcpConnection = chooser ? std::make_shared<TcpClientConnection>(Sockets(), std::move(chooser))
                             : std::make_shared<TcpClientConnection>(Sockets(), *dst);
    StartTcp(mTcpConnection, false);
}

void ClientConnection::ConnectTcpDelegate() {
    std::optional<IPEndPoint> dst = mTcpDelegateDst ? mTcpDelegateDst() : std::nullopt;
    if (!dst) {
        Util::LogError("NetworkClient ConnectTcpDelegate: no main-server destination.");
    }
    ConnectTcpDelegateTo(dst);
}

void ClientConnection::ConnectTcpDelegate(const std::string& dstIp, int dstPort) {
    ConnectTcpDelegateTo(Destination(dstIp, dstPort));
}

void ClientConnection::ConnectTcp(const std::string& ip, int port) {
    const auto dst = Destination(ip, port);
    ClearTcpConnection(mTcpConnection);
    mTcpConnection.reset();
    if (!dst) {
        _TcpConnectResult(false);
        return;
    }
    mTcpConnection = std::make_shared<TcpClientConnection>(Sockets(), *dst);
    StartTcp(mTcpConnection, false);
}

void ClientConnection::ConnectTcpGameModeTo(const std::optional<IPEndPoint>& dst) {
    ClearTcpConnection(mTcpGameModeConnection);
    mTcpGameModeConnection.reset();
    if (!dst) {
        _TcpGameModeConnectResult(false);
        return;
    }
    CSRef<NetworkDelegate> chooser = MakeDelegate(*dst, NetworkDelegateType::GameModeTCP);
    mTcpGameModeConnection =
        chooser ? std::make_shared<TcpGameModeClientConnection>(Sockets(), std::move(chooser))
                : std::make_shared<TcpGameModeClientConnection>(Sockets(), *dst);
    StartTcp(mTcpGameModeConnection, true);
}

void ClientConnection::ConnectTcpGameMode(const std::string& ip, int port) {
    // The destination is read first: a bad address leaves the current link as it is.
    const auto dst = Destination(ip, port);
    if (!dst) {
        _TcpGameModeConnectResult(false);
        return;
    }
    ConnectTcpGameModeTo(dst);
}

void ClientConnection::ConnectTcpGameModeDelegate() {
    std::optional<IPEndPoint> dst = mTcpDelegateDst ? mTcpDelegateDst() : std::nullopt;
    if (!dst) {
        Util::LogError("NetworkClient ConnectTcpGameModeDelegate: no main-server destination.");
    }
    ConnectTcpGameModeTo(dst);
}

void ClientConnection::ConnectTcpGameModeDelegate(const std::string& dstIp, int dstPort) {
    ConnectTcpGameModeTo(Destination(dstIp, dstPort));
}

void ClientConnection::ConnectUdp(const IPEndPoint& localEndPoint, const IPEndPoint& remoteEndPoint) {
    ClearUdpConnection(mUdpConnection);
    try {
        mUdpConnection =
            std::make_shared<UdpClientConnection>(self(), Sockets(), localEndPoint, remoteEndPoint);
    } catch (const std::exception& e) {
        Util::LogException(e);
        mUdpConnection.reset();
        _UdpConnectResult(false);
        return;
    }
    mUdpConnection->SetOnReceiveMsg(ReceiveInto(self()));
    mUdpConnection->Start();
}

void ClientConnection::Send(const std::shared_ptr<Msg>& msg) {
    if (!IsAlive(mTcpConnection)) {
        Util::Log("未连接！");
        return;
    }
    mTcpConnection->Send(msg);
}

void ClientConnection::_TcpConnectResult(bool result) {
    mTcpFlags.ReportResult(result);
}

void ClientConnection::_TcpGameModeConnectResult(bool result) {
    mTcpGameModeFlags.ReportResult(result);
}

void ClientConnection::_UdpConnectResult(bool result) {
    mUdpFlags.ReportResult(result);
}

void ClientConnection::OnTcpDisconnect(const std::shared_ptr<Connection>&) {
    mTcpFlags.disconnected.store(true, std::memory_order_release);
}

void ClientConnection::OnTcpGameModeDisconnect(const std::shared_ptr<Connection>&) {
    mTcpGameModeFlags.disconnected.store(true, std::memory_order_release);
}

void ClientConnection::_UdpDisconnected() {
    mUdpFlags.disconnected.store(true, std::memory_order_release);
}

std::function<void(const std::shared_ptr<Msg>&)>
ClientConnection::ReceiveInto(std::weak_ptr<ClientConnection> hub) {
    return [hub = std::move(hub)](const std::shared_ptr<Msg>& msg) {
        if (const auto cc = hub.lock()) {
            cc->OnReceiveMsg(msg);
        }
    };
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
    mFakeConnection->SetOnReceiveMsg(ReceiveInto(self()));
    mFakeConnection->Start();
}

void ClientConnection::_FakeConnectResult(bool result) {
    mFakeFlags.ReportResult(result);
}

void ClientConnection::_FakeDisconnected() {
    mFakeFlags.disconnected.store(true, std::memory_order_release);
}

ClientConnection::LinkQueued& ClientConnection::QueuedBy(const Msg& msg) {
    const Connection* link = msg.connection.get();
    for (LinkQueued& queued : mQueuedPerLink) {
        if (queued.link == link) {
            return queued;
        }
    }
    return mQueuedPerLink.emplace_back(LinkQueued{link});
}

void ClientConnection::OnReceiveMsg(const std::shared_ptr<Msg>& msg) {
    std::shared_ptr<Connection> flooding;
    {
        std::lock_guard lock(mReceiveLock);
        LinkQueued* queued = msg ? &QueuedBy(*msg) : nullptr;
        if (queued && queued->count >= kMaxReceiveCount) {
            if (queued->flooded) {
                return; // the link is being dropped already
            }
            queued->flooded = true;
            flooding = msg->connection;
        } else {
            if (queued) {
                ++queued->count;
            }
            if (mReceiveCount == mReceiveQueue.size()) {
                Util::LogWarning("NetworkClient OnReceiveMsg ReceiveCount > " +
                                 std::to_string(mReceiveCount) + ".");
                mReceiveQueue.resize(mReceiveQueue.size() * 2);
                mTempReceiveQueue.resize(mReceiveQueue.size() * 2);
            }
            mReceiveQueue[mReceiveCount++] = msg;
            return;
        }
    }
    if (!IsAlive(flooding)) {
        return;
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
    RaiseEvents(mTcpFlags, mTcpConnection, onTcpConnected, onTcpDisconnected);
    RaiseEvents(mTcpGameModeFlags, mTcpGameModeConnection, onTcpGameModeConnected, onTcpGameModeDisconnected);
    RaiseEvents(mUdpFlags, mUdpConnection, onUdpConnected, onUdpDisconnected);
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
        mQueuedPerLink.clear();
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
