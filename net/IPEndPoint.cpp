#include "net/IPEndPoint.h"

std::optional<IPEndPoint> IPEndPoint::Parse(std::string_view ip, int port) {
    if (port < 0 || port > 65535) {
        return std::nullopt;
    }
    asio::error_code error;
    const asio::ip::address address = asio::ip::make_address(std::string(ip), error);
    if (error) {
        return std::nullopt;
    }
    return IPEndPoint{address, static_cast<std::uint16_t>(port)};
}

std::string IPEndPoint::ToString() const {
    const std::string text = address.to_string();
    return (address.is_v6() ? "[" + text + "]" : text) + ":" + std::to_string(port);
}
