#pragma once

// NetworkClient: the static facade through which the rest of the system reaches the one connection hub.
// Init (start-up) makes the hub and, when an engine runs, the persistent engine object "Network" that
// carries this component; the component itself does nothing per frame.

#include "engine/Component.h"
#include "foundation/CSRef.h"
#include "net/ClientConnection.h"

#include <memory>
#include <string>

class Msg;

class NetworkClient final : public engine::Component {
public:
    // Makes the hub (once; a second call keeps the first hub).
    static void Init();
    // Destroys the hub and lets it go: its links close and its socket threads are joined. The process
    // ends without it; tests and tools call it to stop cleanly.
    static void Shutdown();

    static const CSRef<ClientConnection>& clientConnection();

    static LinkRef<TcpClientConnection> tcpConnection();
    static LinkRef<TcpGameModeClientConnection> tcpGameModeConnection();
    static LinkRef<UdpClientConnection> udpConnection();
    static LinkRef<FakeClientConnection> fakeConnection();

    // The hub's events.
    static ListenEvent<bool>& onTcpConnected();
    static ListenEvent<>& onTcpDisconnected();
    static ListenEvent<bool>& onTcpGameModeConnected();
    static ListenEvent<>& onTcpGameModeDisconnected();
    static ListenEvent<bool>& onUdpConnected();
    static ListenEvent<>& onUdpDisconnected();
    static ListenEvent<bool>& onFakeConnected();
    static ListenEvent<>& onFakeDisconnected();

    static void ConnectTcpDelegate();
    static void ConnectTcp(const std::string& ip, int port);
    // True only when the hub lives and its main-server link is alive and connected.
    static bool IsTcpConnected();
    static void ConnectTcpGameMode(const std::string& ip, int port);
    static void ConnectTcpGameModeDelegate();
    static void ConnectUdp(const IPEndPoint& localEndPoint, const IPEndPoint& remoteEndPoint);
    static void ConnectFake();

    // Sends on the main-server link; without a connected one the message is dropped with "未连接！".
    static void Send(const std::shared_ptr<Msg>& msg);
    // Dispatches one message at once, as the hub's routine does.
    static void _HandleReceiveMsg(const std::shared_ptr<Msg>& msg);

    // Not used.
    static inline float fpsMeasurePeriod = 0.5f;
};
