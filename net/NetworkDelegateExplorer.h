#pragma once

// NetworkDelegateExplorer: the relays of the server configuration and the main-server destination.
// Each relay is measured with a series of 30 UDP probes (one per rendered frame), the relays are then
// ranked by their score, and the relay choosers take the first acceptable one, rotating among the
// acceptable ones. A refresh of the server configuration every 300 s (after each ranking) replaces
// the relays being probed; the ranked list stays in use until the new series ends.
//
// Server-configuration keys: "DelegateList" (every match of address:authPort:pingPort is one relay),
// "GsIp" (default NetworkUtil::GetLocalIP()), "GsPort" (default "9000").
//
// The raw list, Init, the update calls and the routines run on the main thread; the list in use is
// read by the choosers on worker threads under its lock.

#include "foundation/CSRoutine.h"
#include "net/IPEndPoint.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Config;
class SocketThreads;

class NetworkDelegateExplorer {
public:
    class DelegateAgent;

    NetworkDelegateExplorer() = delete;

    static constexpr double TcpDelegateMaxMagicValue = 21.0;
    static constexpr double UdpDelegateMaxMagicValue = 21.0;
    static constexpr float kRefreshSeconds = 300.0f;
    // The local-configuration key of the relays' authentication pattern (a secret: never logged).
    static constexpr const char* kMagicPatternKey = "DelegateMagicPattern";

    // Takes the authentication pattern from the local configuration when it is set there; then
    // UpdateTcpDelegateDst, then UpdateDelegateList, then "NetworkDelegateExplorer Init.".
    static void Init(const Config& serverCfg);
    // Sets the main-server destination from "GsIp" and "GsPort". A "GsPort" that is no decimal number
    // throws std::invalid_argument; the address is kept.
    static void UpdateTcpDelegateDst(const Config& config);
    // Replaces the relays being probed. A relay address that is not numeric throws
    // std::invalid_argument at that entry (a port beyond 32 bits std::out_of_range); the entries before
    // it stay.
    static void UpdateDelegateList(const Config& config);

    // The most relays taken from one list; the entries after them are ignored with a warning.
    static constexpr std::size_t kMaxRelays = 32;
    struct RelayEntry {
        std::string ip;
        int authPort = 0;
        int pingPort = 0;
    };
    // The relays of a "DelegateList" value, appended to `entries`: every match of
    // address:authPort:pingPort, the first kMaxRelays of them. Throws as UpdateDelegateList does, with the
    // entries before the bad one appended.
    static void ParseDelegateList(std::string_view value, std::vector<RelayEntry>& entries);

    static std::optional<IPEndPoint> GetTcpDelegateDst();
    // The auth end point of the first relay of the list in use that scores at most 21.0 (moved to the
    // end of the list, so choices rotate), or nothing.
    static std::optional<IPEndPoint> GetTcpDelegate();
    static std::optional<IPEndPoint> GetUdpDelegate();
    // "{score}->{address}:{port}" for each relay in use, joined with ",".
    static std::string GetTcpDelegateStates();

    // The probing routine (one pass per rendered frame, endless) and the refresh routine.
    static CSRoutine Update();
    static CSRoutine UpdateConfig();
    // One pass of the probing routine.
    static void ProbePass();

    // The relays being probed and those in use (copies, for reports and tests).
    static std::vector<std::shared_ptr<DelegateAgent>> rawDelegateAgents();
    static std::vector<std::shared_ptr<DelegateAgent>> delegateAgents();

    // Closes every probe link, forgets every relay and the destination, and stops the probe sockets'
    // threads (tools and tests stop cleanly with it).
    static void Reset();

private:
    static std::optional<IPEndPoint> ChooseDelegate(double maxMagicValue);
    static void OnRefreshedConfig(const Config& config);
};
