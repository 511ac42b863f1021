/*
 * Finds the address this host can name as its own by combining two sources: the kernel's routing
 * table for a gateway, and the resolver's answer for the host's own name. GetLocalIP gathers both
 * and leaves the comparison to PickLocalIP, which makes no system calls. A failed read, parse or
 * lookup ends in the loopback text, not in an error.
 */
#include "net/NetworkUtil.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first gateway of the first interface that has one, from the kernel's routing table (its
// addresses are hexadecimal in network byte order).
std::optional<std::array<std::uint8_t, 4>> FirstGateway() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // the header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface;
        std::string destination;
        std::string gateway;
        if (!(fields >> iface >> destination >> gateway)) {
            continue;
        }
        // Text that is not hexadecimal makes stoul throw; GetLocalIP catches it and goes on
        // without a gateway.
        const std::uint32_t raw = static_cast<std::uint32_t>(std::stoul(gateway, nullptr, 16));
        if (raw == 0) {
            continue;
        }
        // On a little-endian machine the lowest byte is the first octet: 0101A8C0 gives 192, 168,
        // 1, 1.
        return std::array<std::uint8_t, 4>{
            static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8),
            static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 24)};
    }
    return std::nullopt;
}

} // namespace

std::string NetworkUtil::PickLocalIP(const std::optional<std::array<std::uint8_t, 4>>& gateway,
                                     std::span<const std::array<std::uint8_t, 4>> hostAddresses) {
    if (gateway) {
        for (const auto& bytes : hostAddresses) {
            if (bytes[0] == (*gateway)[0] && bytes[1] == (*gateway)[1] && bytes[2] == (*gateway)[2]) {
                return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
                       std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
            }
        }
    }
    return "127.0.0.1";
}

std::string NetworkUtil::GetLocalIP() {
    std::optional<std::array<std::uint8_t, 4>> gateway;
    try {
        gateway = FirstGateway();
    } catch (const std::exception&) {
        gateway.reset();
    }
    if (!gateway) {
        return "127.0.0.1";
    }
    std::array<char, 256> host{};
    // The last byte of the zeroed array is held back, so the name stays terminated even when it is
    // cut short.
    if (gethostname(host.data(), host.size() - 1) != 0) {
        return "127.0.0.1";
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.data(), nullptr, &hints, &found) != 0) {
        return "127.0.0.1";
    }
    std::vector<std::array<std::uint8_t, 4>> addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            std::array<std::uint8_t, 4> bytes{};
            // s_addr is in network byte order, so a plain copy keeps the octets in written order.
            std::memcpy(bytes.data(), &address->sin_addr.s_addr, bytes.size());
            addresses.push_back(bytes);
        }
    }
    freeaddrinfo(found);
    return PickLocalIP(gateway, addresses);
}
