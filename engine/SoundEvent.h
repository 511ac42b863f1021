#pragma once

// What the sound system hands the audio device each frame: sounds that start, stop (told to) and end
// (their clip ran out).

#include "engine/Vector3.h"

#include <string>
#include <string_view>

namespace engine {

struct SoundEvent {
    enum class Kind { Start, Stop, End };
    Kind kind = Kind::Start;
    int frame = 0;
    int source = 0;      // the sound source's instance id
    std::string path;    // of the source's object
    std::string clip;    // the clip's name
    float volume = 1.0f; // the source's volume times the master volume
    Vector3 position;
    bool loop = false;
};

constexpr std::string_view SoundEventKindName(SoundEvent::Kind kind) {
    switch (kind) {
    case SoundEvent::Kind::Start:
        return "Start";
    case SoundEvent::Kind::Stop:
        return "Stop";
    case SoundEvent::Kind::End:
        return "End";
    }
    return "?";
}

} // namespace engine
