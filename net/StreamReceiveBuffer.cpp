/*
 * Cuts a received byte stream back into messages. Cost counts newly received bytes into mPos and
 * enlarges a full buffer; UnpackDataToMsgs then decodes the complete frames and moves the
 * unfinished rest to the front, where the next bytes continue it.
 */
#include "net/StreamReceiveBuffer.h"

#include "foundation/Util.h"
#include "net/Packet.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::int32_t ReadTotal(const std::uint8_t* p) {
    const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) |
                            (static_cast<std::uint32_t>(p[3]) << 24);
    // A set top bit gives a negative total, which the range check in UnpackDataToMsgs rejects.
    return static_cast<std::int32_t>(u);
}

} // namespace

// The floor of 4 leaves room for a length field. mBuffer's size reads mMaxPacketSize, so that
// member has to be declared first.
StreamReceiveBuffer::StreamReceiveBuffer(int maxPacketSize)
    : mMaxPacketSize(std::max(maxPacketSize, 4))
    , mBuffer(static_cast<std::size_t>(std::min(1024, mMaxPacketSize))) {}

void StreamReceiveBuffer::Cost(int length) {
    mPos = std::clamp(mPos + std::max(length, 0), 0, capacity());
    // Growth doubles up to the maximum: with a limit of 3000 the capacity goes 1024, 2048, 3000.
    if (mPos == capacity() && capacity() < mMaxPacketSize) {
        mBuffer.resize(static_cast<std::size_t>(std::min(2 * capacity(), mMaxPacketSize)));
    }
}

bool StreamReceiveBuffer::UnpackDataToMsgs(const std::shared_ptr<Connection>& conn,
                                           std::vector<std::shared_ptr<Msg>>& msgs) {
    if (mPos <= 0) {
        return true;
    }
    // On failure the list is cut back to this size: messages from this call are dropped, earlier
    // ones stay.
    const std::size_t delivered = msgs.size();
    int start = 0;
    while (mPos - start >= 4) {
        const std::int32_t total = ReadTotal(mBuffer.data() + start);
        if (total < 4 || total > mMaxPacketSize) {
            // Said on every link, whoever owns it: the peer's frame can never arrive on this link.
            Util::LogError("StreamReceiveBuffer: a frame declares " + std::to_string(total) +
                           " bytes, outside 4 to " + std::to_string(mMaxPacketSize) +
                           "; the stream is broken");
            msgs.resize(delivered);
            return false;
        }
        // The sum is taken in 64 bits so that a large declared total cannot overflow it.
        if (static_cast<std::int64_t>(start) + total > mPos) {
            break; // wait for the rest; a frame within the maximum always fits once moved to the front
        }
        std::shared_ptr<Msg> msg = Packet::UnpackDataToMsg(
            conn, std::span<const std::uint8_t>(mBuffer).subspan(static_cast<std::size_t>(start) + 4,
                                                                 static_cast<std::size_t>(total) - 4));
        if (!msg) {
            msgs.resize(delivered);
            return false;
        }
        msgs.push_back(std::move(msg));
        start += total;
    }
    if (start > 0) {
        // With 30 bytes held and frames of 12 and 10 decoded, the last 8 move to the front and
        // mPos becomes 8. The ranges may overlap, hence memmove.
        std::memmove(mBuffer.data(), mBuffer.data() + start, static_cast<std::size_t>(mPos - start));
        mPos -= start;
    }
    return true;
}
