#include "net/NetworkClient.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/DestroyDontDestroy.h"
#include "foundation/Util.h"
#include "net/FakeClientConnection.h"
#include "net/TcpClientLink.h"
#include "net/UdpConnection.h"
#include "net/messages/Msg.h"

namespace {

CSRef<ClientConnection>& Hub() {
    static CSRef<ClientConnection> hub;
    return hub;
}

} // namespace

void NetworkClient::Init() {
    if (engine::Engine::TryCurrent() != nullptr) {
        auto object = DestroyDontDestroy::Create("Network");
        if (!object->GetComponent<NetworkClient>()) {
            object->AddComponent<NetworkClient>();
        }
    }
    if (!Hub()) {
        Hub() = CSNew<ClientConnection>();
        Hub()->SetDontDestroy();
    }
}

void NetworkClient::Shutdown() {
    if (Hub()) {
        Hub()->Destroy();
    }
    Hub().reset();
}

const CSRef<ClientConnection>& NetworkClient::clientConnection() {
    return Hub();
}

LinkRef<TcpClientConnection> NetworkClient::tcpConnection() {
    return Hub() ? Hub()->tcpConnection() : nullptr;
}

LinkRef<TcpGameModeClientConnection> NetworkClient::tcpGameModeConnection() {
    return Hub() ? Hub()->tcpGameModeConnection() : nullptr;
}

LinkRef<UdpClientConnection> NetworkClient::udpConnection() {
    return Hub() ? Hub()->udpConnection() : nullptr;
}

LinkRef<FakeClientConnection> NetworkClient::fakeConnection() {
    return Hub() ? Hub()->fakeConnection() : nullptr;
}

ListenEvent<bool>& NetworkClient::onTcpConnected() {
    return Hub()->onTcpConnected;
}
ListenEvent<>& NetworkClient::onTcpDisconnected() {
    return Hub()->onTcpDisconnected;
}
ListenEvent<bool>& NetworkClient::onTcpGameModeConnected() {
    return Hub()->onTcpGameModeConnected;
}
ListenEvent<>& NetworkClient::onTcpGameModeDisconnected() {
    return Hub()->onTcpGameModeDisconnected;
}
ListenEvent<bool>& NetworkClient::onUdpConnected() {
    return Hub()->onUdpConnected;
}
ListenEvent<>& NetworkClient::onUdpDisconnected() {
    return Hub()->onUdpDisconnected;
}
ListenEvent<bool>& NetworkClient::onFakeConnected() {
    return Hub()->onFakeConnected;
}
ListenEvent<>& NetworkClient::onFakeDisconnected() {
    return Hub()->onFakeDisconnected;
}

void NetworkClient::ConnectTcpDelegate() {
    if (Hub()) {
        Hub()->ConnectTcpDelegate();
    }
}

void NetworkClient::ConnectTcp(const std::string& ip, int port) {
    if (Hub()) {
        Hub()->ConnectTcp(ip, port);
    }
}

bool NetworkClient::IsTcpConnected() {
    if (!Hub()) {
        return false;
    }
    const auto link = Hub()->tcpConnection();
    return link && link->IsConnected();
}

void NetworkClient::ConnectTcpGameMode(const std::string& ip, int port) {
    if (Hub()) {
        Hub()->ConnectTcpGameMode(ip, port);
    }
}

void NetworkClient::ConnectTcpGameModeDelegate() {
    if (Hub()) {
        Hub()->ConnectTcpGameModeDelegate();
    }
}

void NetworkClient::ConnectUdp(const IPEndPoint& localEndPoint, const IPEndPoint& remoteEndPoint) {
    if (Hub()) {
        Hub()->ConnectUdp(localEndPoint, remoteEndPoint);
    }
}

void NetworkClient::ConnectFake() {
    if (Hub()) {
        Hub()->ConnectFake();
    }
}

void NetworkClient::Send(const std::shared_ptr<Msg>& msg) {
    if (!Hub()) {
        Util::Log("未连接！");
        return;
    }
    Hub()->Send(msg);
}

void NetworkClient::_HandleReceiveMsg(const std::shared_ptr<Msg>& msg) {
    ClientConnection::_HandleReceiveMsg(msg);
}
