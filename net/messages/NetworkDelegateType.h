#pragma once

// How a link is relayed: the kind a relay handshake asks for. The client asks TCP for the main-server
// link, GameModeTCP for the game-mode link and UDP for a UDP relay.

#include "gamedata/EnumNames.h"

#include <array>
#include <cstdint>

enum class NetworkDelegateType : std::int32_t {
    None = 0,
    UDP = 1,
    TCP = 2,
    TCP2KCP = 3,
    GameModeTCP = 4,
};

inline constexpr std::array<EnumName<NetworkDelegateType>, 5> kNetworkDelegateTypeNames{{
    {NetworkDelegateType::None, "None"},
    {NetworkDelegateType::UDP, "UDP"},
    {NetworkDelegateType::TCP, "TCP"},
    {NetworkDelegateType::TCP2KCP, "TCP2KCP"},
    {NetworkDelegateType::GameModeTCP, "GameModeTCP"},
}};

template <typename E>
struct MsgEnum;
template <>
struct MsgEnum<NetworkDelegateType> {
    static constexpr const auto& names = kNetworkDelegateTypeNames;
};
