#pragma once

// Packet: one outgoing stream frame (TCP links) or one envelope (UDP links), and the decoders that turn
// received bytes into messages stamped with their link and their UTC receive time.

#include "platform/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Connection;
class Msg;

class Packet {
public:
    Packet() = default;
    explicit Packet(std::vector<std::uint8_t> data)
        : mData(std::move(data)) {}

    const std::vector<std::uint8_t>& data() const noexcept { return mData; }
    int length() const noexcept { return static_cast<int>(mData.size()); }

    // Set by the link when a send completed with all its bytes.
    platform::DateTime sendTime;

    // One envelope from the start of `bytes` (bytes after it are ignored), stamped; null when it does
    // not decode (the decoder logs why).
    static std::shared_ptr<Msg> UnpackDataToMsg(const std::shared_ptr<Connection>& conn,
                                                std::span<const std::uint8_t> bytes);
    // Every envelope of a datagram, back to back, each stamped; a single trailing byte is ignored. The
    // first envelope that does not decode makes the whole result nothing: no message of it is delivered.
    static std::optional<std::vector<std::shared_ptr<Msg>>>
    UnpackDataToMsgs(const std::shared_ptr<Connection>& conn, std::span<const std::uint8_t> bytes);

private:
    std::vector<std::uint8_t> mData;
};

// Writes one stream frame: a signed 32-bit little-endian total length that counts its own 4 bytes, then
// the message's envelope. A message that cannot be encoded (logged by the encoder) gives no bytes, which
// the link's send step refuses as an empty packet.
std::vector<std::uint8_t> WriteStreamFrame(const Msg& msg);

// Why a link cannot hand `packet` to its socket now ("未连接！", "非法数据包", or the size line), or
// nothing when it can. The link logs the reason and ends that send in its pool.
std::optional<std::string> SendRefusal(bool connected, const Packet& packet, std::size_t maxPacketSize);
