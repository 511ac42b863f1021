#include "net/Packet.h"

#include "foundation/MemoryStream.h"
#include "foundation/Util.h"
#include "net/Connection.h"
#include "net/messages/Msg.h"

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
    while (bytes.size() >= 2) {
        std::size_t consumed = 0;
        std::shared_ptr<Msg> msg = Msg::Deserialize(bytes, consumed);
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
    MemoryStream stream;
    Util::WriteInt(stream, 0);
    if (!Msg::Serialize(stream, msg)) {
        return {};
    }
    std::vector<std::uint8_t> frame = stream.ToArray();
    Util::WriteInt(std::span<std::uint8_t>(frame), static_cast<std::int32_t>(frame.size()));
    return frame;
}
