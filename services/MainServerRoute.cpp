#include "services/MainServerRoute.h"

#include "foundation/Util.h"
#include "net/IPv6Support.h"
#include "net/NetworkClient.h"

#include <charconv>

void MainServerRoute::Init(const Config& serverConfig) {
    IPv6Support::Init(serverConfig);
    UpdateTcpDelegateDst(serverConfig);
    UpdateDelegateList(serverConfig);
}

void MainServerRoute::UpdateTcpDelegateDst(const Config& config) {
    const std::string ip = config.Get<std::string>("GsIp", "127.0.0.1").value_or("127.0.0.1");
    const std::string portText = config.Get<std::string>("GsPort", "9000").value_or("9000");
    int port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    sTcpDelegateDst.reset();
    if (error != std::errc() || end != portText.data() + portText.size()) {
        Util::LogError("游戏服务器端口错误 GsPort=" + portText);
    } else if (auto dst = IPEndPoint::Parse(ip, port)) {
        sTcpDelegateDst = *dst;
    } else {
        Util::LogError("游戏服务器地址错误 GsIp=" + ip);
    }
    if (const auto& hub = NetworkClient::clientConnection()) {
        hub->SetTcpDelegateDst([] { return sTcpDelegateDst; });
    }
}

void MainServerRoute::UpdateDelegateList(const Config& config) {
    const std::string list = config.Get<std::string>("DelegateList", "").value_or("");
    if (sDelegateListHook) {
        sDelegateListHook(list);
    }
}

bool MainServerRoute::HasRoute(const Config& config) {
    return config.Get<std::string>("GsIp").has_value() || config.Get<std::string>("GsPort").has_value() ||
           config.Get<std::string>("DelegateList").has_value();
}
