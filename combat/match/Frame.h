#pragma once

// Frame: one logic frame of the lockstep, the ordered commands applied to a match before one tick.
//
// Encoding: the command count n (one unsigned byte), then the n commands back to back. An empty frame
// is the byte 00. Frames and their commands are shared (the same frame may sit in several lists) and
// are not changed once queued.

#include "combat/match/CombatCommand.h"
#include "foundation/ByteWriter.h"
#include "foundation/Stream.h"

#include <memory>
#include <span>
#include <vector>

class Frame {
public:
    static constexpr std::size_t MaxCommands = 255;

    Frame() = default;

    std::vector<std::shared_ptr<CombatCommand>> combatCommands;

    void AddCommand(std::shared_ptr<CombatCommand> cc);
    void AddCommands(std::span<const std::shared_ptr<CombatCommand>> ccs);

    // Writes the frame's encoding. A frame that cannot be encoded (more than 255 commands, a command
    // that cannot be encoded) is logged and nothing of it is written.
    static void Serialize(Stream& stream, const Frame& frame);
    // Reads one frame, never null. The end of the data before the count byte gives an empty frame. A
    // command that cannot be decoded is logged and skipped (it still counts as one of the n); when the
    // data ends inside the frame, the commands read so far are kept.
    static std::shared_ptr<Frame> Deserialize(Stream& stream);

    // The encoding, throwing when the frame cannot be encoded (nothing is written then).
    static void Write(Stream& stream, const Frame& frame);
    // The same, appended to a buffer in memory (where a failure may leave part of the frame).
    static void Append(ByteWriter& out, const Frame& frame);
    // Where the data ended, if it did.
    enum class DataEnd { No, BeforeFrame, InsideFrame };
    // As Deserialize, telling where the data ended.
    static std::shared_ptr<Frame> Read(Stream& stream, DataEnd& end);
};
