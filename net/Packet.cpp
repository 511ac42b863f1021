/*
 * Turns received bytes into messages and outgoing messages into length-prefixed frames, and
 * decides whether a packet may go to a socket. Both decoders go through Msg::Deserialize and stamp
 * a message before handing it on.
 */
#include "net/Packet.h"

#include "foundation/Util.h"
#include "net/Connection.h"
#include "net/messages/Msg.h"

#include <cstddef>
#include <string>
#include <utility>

namespace {

void Stamp(Msg& msg, const std::shared_ptr<Connection>& conn) {
    msg.connection = conn;
    msg.receiveTime = platform::DateTime::UtcNow();
}

} // namespace

std::shared_ptr<Msg> Packet::UnpackDataToMsg(const std::shared_ptr<Connection>& conn,
                                             std::span<const std::uint8_t> bytes) {
    std::size_t consumed = 0;
    std::shared_ptr<Msg> msg = Msg::Deserialize(bytes, consumed);
    if (msg) {
        Stamp(*msg, conn);
    }
    return msg;
}

std::optional<std::vector<std::shared_ptr<Msg>>>
Packet::UnpackDataToMsgs(const std::shared_ptr<Connection>& conn, std::span<const std::uint8_t> bytes) {
    std::vector<std::shared_ptr<Msg>> msgs;
    // An empty datagram skips the loop and gives an empty list, which differs from the nullopt of
    // a failed decode.
    while (bytes.size() >= 2) {
        std::size_t consumed = 0;
        std::shared_ptr<Msg> msg = Msg::Deserialize(bytes, consumed);
        // A decode that consumed nothing would leave the span as it was and repeat forever, so it
        // counts as a failure.
        if (!msg || consumed == 0) {
            return std::nullopt;
        }
        Stamp(*msg, conn);
        msgs.push_back(std::move(msg));
        bytes = bytes.subspan(consumed);
    }
    return msgs;
}

std::vector<std::uint8_t> WriteStreamFrame(const Msg& msg) {
    // These four bytes hold the length's place until the size is known: a 10-byte envelope makes
    // the value 14.
    std::vector<std::uint8_t> frame(4, 0);
    if (!Msg::SerializeTo(frame, msg)) {
        return {};
    }
    Util::WriteInt(std::span<std::uint8_t>(frame), static_cast<std::int32_t>(frame.size()));
    return frame;
}

std::optional<std::string> SendRefusal(bool connected, const Packet& packet, std::size_t maxPacketSize) {
    if (!connected) {
        return "未连接！";
    }
    if (packet.length() == 0) {
        return "非法数据包";
    }
    if (static_cast<std::size_t>(packet.length()) > maxPacketSize) {
        return "数据包长度(" + std::to_string(packet.length()) + ")超过" + std::to_string(maxPacketSize);
    }
    return std::nullopt;
}
