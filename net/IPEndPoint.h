#pragma once

// IPEndPoint: an IP address with a port, the end point of every link. Its text form is the address
// followed by a colon and the port ("127.0.0.1:9000", "[::1]:9000").

#include <asio/ip/address.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct IPEndPoint {
    asio::ip::address address;
    std::uint16_t port = 0;

    // A numeric address and a port; nothing when the text is no address or the port is outside 0 to 65535.
    static std::optional<IPEndPoint> Parse(std::string_view ip, int port);

    bool isV6() const { return address.is_v6(); }
    std::string ToString() const;

    friend bool operator==(const IPEndPoint&, const IPEndPoint&) = default;
};
