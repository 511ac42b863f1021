#pragma once

// MainServerRoute: where the main-server link goes. It reads the game server's address from the
// server configuration ("GsIp", default the loopback address; "GsPort", default "9000") and hands it to
// the connection hub as the destination of its delegate connects, and passes the relay list
// ("DelegateList") on to whoever rates the relays. Until a relay explorer is installed the list is
// only kept for it and the links connect directly (the hub's behaviour without a chooser factory).
//
// Main thread only.

#include "foundation/Config.h"
#include "net/IPEndPoint.h"

#include <functional>
#include <optional>
#include <string>

class MainServerRoute {
public:
    MainServerRoute() = delete;

    // The address mapping (IPv6Support), then UpdateTcpDelegateDst, then UpdateDelegateList.
    static void Init(const Config& serverConfig);
    // The game server's end point from the configuration; an address that does not parse is logged
    // and leaves no destination (the delegate connects then fail at once).
    static void UpdateTcpDelegateDst(const Config& config);
    // Hands "DelegateList" to the relay hook, when one is installed.
    static void UpdateDelegateList(const Config& config);

    // Whether the configuration names any of the route's keys ("GsIp", "GsPort", "DelegateList").
    static bool HasRoute(const Config& config);

    static std::optional<IPEndPoint> GetTcpDelegateDst() { return sTcpDelegateDst; }

    // Installed by the relay code: it receives every new relay list text.
    static inline std::function<void(const std::string& delegateList)> sDelegateListHook;

private:
    static inline std::optional<IPEndPoint> sTcpDelegateDst;
};
