#pragma once

// IPv6Support: maps server and relay addresses to domain names, for networks where a numeric address
// cannot be used directly (an IPv6-only network). Before every connect the client passes the end
// point through TryConvToIPv6: a mapped address is replaced by the result of a name lookup, preferring
// the first IPv4 result and otherwise taking the last one; an unmapped address stays as it is. Nothing
// is cached between connects. The map is guarded by a lock: Init runs on the main thread while connects
// run on any thread.
//
// The server-configuration key "MapDomainName" holds "|"-separated pairs: address, domain, address,
// domain, ...

#include "net/IPEndPoint.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Config;

class IPv6Support {
public:
    IPv6Support() = delete;

    // A blocking name lookup: the addresses of the domain in the resolver's order. Throws when the
    // lookup fails.
    using Resolver = std::function<std::vector<asio::ip::address>(const std::string& domain)>;

    // Empties the map and reads "MapDomainName". An odd number of elements, or an address given twice,
    // stops the reading with std::invalid_argument; the pairs read before stay.
    static void Init(const Config& serverConfig);
    // A new end point with the mapped address and the same port.
    static IPEndPoint TryConvToIPv6(const IPEndPoint& endPoint);
    // The address for `ip`: its lookup result when mapped (a failed lookup is logged and falls back to
    // `ip`), otherwise `ip` itself. Throws std::invalid_argument when `ip` is no numeric address.
    static asio::ip::address GetIPAddress(const std::string& ip);

    // The lookup used for mapped addresses; empty restores the system's resolver.
    static void SetResolver(Resolver resolver);
};
