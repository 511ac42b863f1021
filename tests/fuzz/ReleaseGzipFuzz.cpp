// The gzip-compressed frame list of a lockstep release, from untrusted bytes: decoding never crashes,
// never yields more frames than a list may announce, and what it decodes encodes again to bytes that
// decode to a release encoding to the same bytes.
//
// Input: the release's tail after its flag byte 1, i.e. the gzip stream as it would arrive.

#include "combat/match/FrameList.h"
#include "foundation/MemoryStream.h"
#include "foundation/Util.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/Msg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::vector<std::uint8_t> Encoded(const Msg& msg) {
    MemoryStream stream;
    if (!Msg::Serialize(stream, msg)) {
        std::abort(); // whatever decodes must encode
    }
    return stream.ToArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        // Malformed input is logged line by line; the fuzzer's own output is what matters here.
        Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
        return Msg::Init();
    }();
    if (!ready) {
        std::abort();
    }
    // A release at index 0 (13003 = 0x32CB, an empty body), then the flag byte 1.
    std::vector<std::uint8_t> envelope{0x01, 0x00, 0xCB, 0x32, 0x00, 0x01};
    envelope.insert(envelope.end(), data, data + size);
    std::size_t consumed = 0;
    const std::shared_ptr<Msg> decoded = Msg::Deserialize(envelope, consumed);
    if (consumed > envelope.size()) {
        std::abort();
    }
    const auto release = std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(decoded);
    if (decoded != nullptr && release == nullptr) {
        std::abort();
    }
    if (release == nullptr) {
        return 0;
    }
    if (release->frameList == nullptr || release->frameList->frameCount() > 4096) {
        std::abort();
    }
    const std::vector<std::uint8_t> once = Encoded(*release);
    const std::shared_ptr<Msg> again = Msg::Deserialize(once, consumed);
    if (again == nullptr || consumed != once.size()) {
        std::abort(); // our own encoding must decode, whole
    }
    if (Encoded(*again) != once) {
        std::abort(); // and decode to the same release
    }
    return 0;
}
