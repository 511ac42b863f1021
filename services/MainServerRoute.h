#pragma once

// MainServerRoute: where the main-server link goes. It hands the server configuration to the address
// mapping (IPv6Support) and to the relay explorer (the game server's "GsIp" and "GsPort", the relays of
// "DelegateList"), and installs the explorer's destination and relay choosers on the connection hub,
// so that the delegate connects go through a chosen relay or directly to the game server.
//
// Main thread only.

#include "foundation/Config.h"
#include "net/IPEndPoint.h"

#include <optional>

class MainServerRoute {
public:
    MainServerRoute() = delete;

    // The address mapping, then the relay explorer's Init, then the hub's hooks. Throws when the
    // configuration's route does not read (a "GsPort" that is no number, a relay entry that does not
    // parse), so that the configuration flow ends without a result.
    static void Init(const Config& serverConfig);
    // The refreshes of a later configuration: the game server's end point; a port that is no number is
    // logged and the address held stays.
    static void UpdateTcpDelegateDst(const Config& config);
    // The relays of the configuration; an entry that does not parse is logged, the entries before it stay.
    static void UpdateDelegateList(const Config& config);

    // Whether the configuration names any of the route's keys ("GsIp", "GsPort", "DelegateList").
    static bool HasRoute(const Config& config);

    static std::optional<IPEndPoint> GetTcpDelegateDst();

private:
    static void InstallOnHub();
};
