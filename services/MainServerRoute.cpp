/*
 * Passes a server configuration to the address mapping and the relay explorer, and ties the
 * explorer's choosers to the connection hub.
 */
#include "services/MainServerRoute.h"

#include "foundation/Util.h"
#include "net/IPv6Support.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/TcpDelegate.h"

#include <exception>

void MainServerRoute::InstallOnHub() {
    // Without a hub nothing is installed and nothing is reported; a later UpdateTcpDelegateDst
    // tries again.
    if (const auto& hub = NetworkClient::clientConnection()) {
        InstallRelayChoosers(*hub);
    }
}

void MainServerRoute::Init(const Config& serverConfig) {
    // No catch here: a configuration whose route does not read must end the configuration flow.
    IPv6Support::Init(serverConfig);
    NetworkDelegateExplorer::Init(serverConfig);
    InstallOnHub();
}

void MainServerRoute::UpdateTcpDelegateDst(const Config& config) {
    try {
        NetworkDelegateExplorer::UpdateTcpDelegateDst(config);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    // Stands outside the try, so the choosers are installed even when the new address could not be
    // read.
    InstallOnHub();
}

void MainServerRoute::UpdateDelegateList(const Config& config) {
    try {
        NetworkDelegateExplorer::UpdateDelegateList(config);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

bool MainServerRoute::HasRoute(const Config& config) {
    // One present key is enough. The texts are not parsed here, so true does not promise that Init
    // will accept them.
    return config.Get<std::string>("GsIp").has_value() || config.Get<std::string>("GsPort").has_value() ||
           config.Get<std::string>("DelegateList").has_value();
}

std::optional<IPEndPoint> MainServerRoute::GetTcpDelegateDst() {
    return NetworkDelegateExplorer::GetTcpDelegateDst();
}
