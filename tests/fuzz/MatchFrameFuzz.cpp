// Decoded frames applied to a running match: the first byte is the match's seed, the rest a frame
// list as the lockstep server sends it. Whatever the commands say (robots, heroes, moves, shots,
// purchases, players leaving), every tick is played without a crash or undefined behaviour.

#include "MatchStartup.h"
#include "combat/match/Frame.h"
#include "combat/match/FrameList.h"
#include "combat/match/GVG.h"
#include "foundation/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace {

// Frames played past the list, so that what the commands started runs on for a while.
constexpr int kTrailingTicks = 30;
constexpr int kMostFrames = 300;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InitCombat();
    if (size == 0) {
        return 0;
    }
    MemoryStream in(std::span<const std::uint8_t>(data + 1, size - 1));
    const std::shared_ptr<FrameList> list = FrameList::Deserialize(in);

    const CSRef<GVG> match = GVG::CreateGVGByName("GVGMap01", 1, true);
    if (!match) {
        std::abort(); // the packaged map must make a match
    }
    match->Init(data[0]);
    for (const std::shared_ptr<Frame>& frame : list->GetFrames(0, kMostFrames)) {
        match->DriveFrame(frame);
    }
    const auto empty = std::make_shared<Frame>();
    for (int i = 0; i < kTrailingTicks; ++i) {
        match->DriveFrame(empty);
    }
    match->Destroy();
    return 0;
}
