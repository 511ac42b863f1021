#pragma once

// NetworkUtil: the host's default main-server address.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class NetworkUtil {
public:
    NetworkUtil() = delete;

    // The host's IPv4 address on the subnet (first three bytes) of the gateway of the first network
    // interface that has one, in dotted text; "127.0.0.1" when there is none or no address matches.
    static std::string GetLocalIP();
    // The choice itself: the first of the host's IPv4 addresses on the gateway's subnet.
    static std::string PickLocalIP(const std::optional<std::array<std::uint8_t, 4>>& gateway,
                                   std::span<const std::array<std::uint8_t, 4>> hostAddresses);
};
