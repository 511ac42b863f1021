#pragma once

// The services' process-wide state for a test that signs in against loopback peers: the message
// catalogue with the sign-in handlers bound, the connection hub, the services' flags as a fresh process
// has them, and the game server's address in the server configuration.

#include "foundation/CoroutineDriverMono.h"
#include "foundation/GameConfig.h"
#include "net/NetworkClient.h"
#include "net/messages/Msg.h"
#include "services/ConnectServer.h"
#include "services/CreateAccount.h"
#include "services/LogReporter.h"
#include "services/Login.h"
#include "services/MainServerRoute.h"
#include "services/MyPlayer.h"

#include <string>

namespace test_support {

// The services' flags and results as a fresh process has them.
inline void ResetServicesState() {
    ConnectServer::正在连接中 = false;
    ConnectServer::是否有连接服务器结果 = false;
    ConnectServer::是否连接服务器成功 = false;
    CreateAccount::正在创建中 = false;
    CreateAccount::创建账号结果.reset();
    CreateAccount::创建账号错误信息.clear();
    Login::获取配置结果 = false;
    Login::正在下载新版本 = false;
    Login::登录服务器结果.reset();
    Login::登录服务器失败原因.clear();
    Login::正在登录中 = false;
    // A login with a typed account leaves them set, and they decide the account and password of every
    // later login of the process.
    Login::指定登录账号.clear();
    Login::指定登录密码.clear();
    LogReporter::Reset();
}

// Everything a sign-in needs, with the game server at `address`:`port`; the local configuration is
// left empty.
inline void InitServicesState(const std::string& address, int port) {
    CoroutineDriverMono::Init();
    Msg::ResetRegistry();
    Msg::Init();
    Login::BindHandlers();
    MyPlayer::BindHandlers();
    NetworkClient::Init();
    ResetServicesState();
    GameConfig::serverConfig().Clear();
    GameConfig::serverConfig().Add("GsIp", address);
    GameConfig::serverConfig().Add("GsPort", std::to_string(port));
    MainServerRoute::UpdateTcpDelegateDst(GameConfig::serverConfig());
    GameConfig::localConfig().Clear();
}

} // namespace test_support
