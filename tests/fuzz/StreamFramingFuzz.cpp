// Stream framing from untrusted bytes, read in pieces of any size: the receive buffer never grows
// beyond its maximum, never stalls full with a frame it cannot take out, and leaves its bytes and the
// delivered messages as they were when it finds the stream broken.
//
// Input: two bytes choosing the maximum packet size (4 to 16387 bytes), then the reads: a length byte
// n and up to n bytes of the stream (fewer when the buffer's free space or the input ends first).

#include "foundation/Util.h"
#include "net/StreamReceiveBuffer.h"
#include "net/messages/Msg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        // Malformed input is logged line by line; the fuzzer's own output is what matters here.
        Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
        return Msg::Init();
    }();
    if (!ready) {
        std::abort();
    }
    if (size < 2) {
        return 0;
    }
    const int maxPacketSize = 4 + (data[0] | data[1] << 8) % 16384;
    StreamReceiveBuffer buffer(maxPacketSize);
    std::vector<std::shared_ptr<Msg>> msgs;
    std::size_t at = 2;
    while (at < size) {
        const std::span<std::uint8_t> space = buffer.FreeSpace();
        if (space.empty()) {
            std::abort(); // a full buffer could never read again
        }
        const std::size_t n = std::min({static_cast<std::size_t>(data[at++]), space.size(), size - at});
        std::memcpy(space.data(), data + at, n);
        at += n;
        buffer.Cost(static_cast<int>(n));
        if (buffer.pos() > buffer.capacity() || buffer.capacity() > maxPacketSize) {
            std::abort();
        }
        const int pos = buffer.pos();
        const std::size_t delivered = msgs.size();
        if (!buffer.UnpackDataToMsgs(nullptr, msgs)) {
            if (buffer.pos() != pos || msgs.size() != delivered) {
                std::abort();
            }
            return 0; // the link would be dropped here
        }
        if (buffer.pos() > pos || buffer.length() == 0) {
            std::abort();
        }
        for (std::size_t i = delivered; i < msgs.size(); ++i) {
            if (msgs[i] == nullptr) {
                std::abort();
            }
        }
        msgs.clear();
    }
    return 0;
}
