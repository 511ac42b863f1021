#pragma once

// FrameLog: what happened during the running frame that the draw phase hands to the back ends: effect
// restarts, animation parameter changes and debug lines go out with the draw list, sound events to the
// audio device.

#include "engine/DrawList.h"
#include "engine/SoundEvent.h"

#include <string>
#include <vector>

namespace engine {

struct FrameLog {
    std::vector<std::string> particleRestarts;
    std::vector<AnimationLogEntry> animationLog;
    std::vector<SoundEvent> soundEvents;
    std::vector<DebugLine> debugLines;
};

} // namespace engine
