#include "net/NetworkClient.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/DestroyDontDestroy.h"
#include "foundation/Util.h"
#include "net/FakeClientConnection.h"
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

LinkRef<FakeClientConnection> NetworkClient::fakeConnection() {
    return Hub() ? Hub()->fakeConnection() : nullptr;
}

void NetworkClient::ConnectFake() {
    if (Hub()) {
        Hub()->ConnectFake();
    }
}

void NetworkClient::Send(const std::shared_ptr<Msg>& msg) {
    (void)msg;
    Util::Log("未连接！");
}

void NetworkClient::_HandleReceiveMsg(const std::shared_ptr<Msg>& msg) {
    ClientConnection::_HandleReceiveMsg(msg);
}
