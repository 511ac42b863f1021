// Message envelopes from untrusted bytes, for every registered number: decoding never crashes, and a
// decoded message encodes again to bytes that decode to a message encoding to the same bytes.
//
// Input: two bytes choosing the number (an index into the registered numbers), then the rest of the
// envelope (body length, body and tail) as it would arrive.

#include "foundation/MemoryStream.h"
#include "foundation/Util.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgRegistration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

const std::vector<MsgNo>& Numbers() {
    static const std::vector<MsgNo> numbers = [] {
        // Malformed input is logged line by line; the fuzzer's own output is what matters here.
        Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
        Msg::Init();
        std::vector<MsgNo> all;
        for (const MsgRegistration& e : MsgCatalogue()) {
            if (e.kind == MsgRegistration::Kind::Message) {
                all.push_back(Msg::GetMsgNoByType(*e.type));
            }
        }
        return all;
    }();
    return numbers;
}

std::vector<std::uint8_t> Encoded(const Msg& msg) {
    MemoryStream stream;
    if (!Msg::Serialize(stream, msg)) {
        std::abort(); // whatever decodes must encode
    }
    return stream.ToArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<MsgNo>& numbers = Numbers();
    if (size < 2) {
        return 0;
    }
    const MsgNo no = numbers[(data[0] | data[1] << 8) % numbers.size()];
    std::vector<std::uint8_t> envelope{0x01, 0x00, static_cast<std::uint8_t>(no & 0xFF),
                                       static_cast<std::uint8_t>(no >> 8)};
    envelope.insert(envelope.end(), data + 2, data + size);

    std::size_t consumed = 0;
    const std::shared_ptr<Msg> decoded = Msg::Deserialize(envelope, consumed);
    if (consumed > envelope.size()) {
        std::abort();
    }
    if (decoded == nullptr) {
        return 0;
    }
    if (decoded->msgNo() != no) {
        std::abort();
    }
    const std::vector<std::uint8_t> once = Encoded(*decoded);
    const std::shared_ptr<Msg> again = Msg::Deserialize(once, consumed);
    if (again == nullptr || consumed != once.size()) {
        std::abort(); // our own encoding must decode, whole
    }
    if (Encoded(*again) != once) {
        std::abort(); // and decode to the same message
    }
    return 0;
}
