#pragma once

// NetworkUtil: the host's default main-server address.

#include <optional>
#include <string>

class NetworkUtil {
public:
    NetworkUtil() = delete;

    // The host's IPv4 address on the subnet (first three bytes) of the gateway of the first network
    // interface that has one, in dotted text; "127.0.0.1" when there is none or no address matches.
    static std::string GetLocalIP();
};
