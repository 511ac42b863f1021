// Frame lists from untrusted bytes (what the lockstep server sends): decoding never fails, and what
// it decodes encodes again, to bytes that decode to the same list.

#include "combat/match/FrameList.h"
#include "foundation/MemoryStream.h"
#include "foundation/Util.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        // Malformed input is logged line by line; the fuzzer's own output is what matters here.
        Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
        return true;
    }();
    (void)quiet;

    MemoryStream in(std::span<const std::uint8_t>(data, size));
    const std::shared_ptr<FrameList> decoded = FrameList::Deserialize(in);

    MemoryStream once;
    FrameList::Serialize(once, *decoded);
    once.SetPosition(0);
    const std::shared_ptr<FrameList> again = FrameList::Deserialize(once);
    if (again->frameCount() != decoded->frameCount()) {
        std::abort();
    }
    MemoryStream twice;
    FrameList::Serialize(twice, *again);
    if (!std::ranges::equal(once.Bytes(), twice.Bytes())) {
        std::abort(); // the encoding of a decoded list must be stable
    }
    return 0;
}
