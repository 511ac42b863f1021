#pragma once

// EndPointInfo: the record in which a link describes its local end point. Nothing in the client reads
// or sends it; the relay handshake shares its shape.

#include "net/IPEndPoint.h"

#include <cstdint>
#include <string>
#include <utility>

struct EndPointInfo {
    std::string ip;
    int port = 0;
    int port2 = 0;
    std::uint32_t conv = 0;

    EndPointInfo() = default;
    explicit EndPointInfo(const IPEndPoint& endPoint)
        : ip(endPoint.address.to_string())
        , port(endPoint.port) {}
    EndPointInfo(std::string ipText, int portNumber, int portNumber2 = 0, std::uint32_t conversation = 0)
        : ip(std::move(ipText))
        , port(portNumber)
        , port2(portNumber2)
        , conv(conversation) {}
};
