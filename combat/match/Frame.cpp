#include "combat/match/Frame.h"

#include "combat/match/CommandBytes.h"
#include "combat/match/DecodedArena.h"
#include "foundation/Util.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

void Frame::AddCommand(std::shared_ptr<CombatCommand> cc) {
    combatCommands.push_back(std::move(cc));
}

void Frame::AddCommands(std::span<const std::shared_ptr<CombatCommand>> ccs) {
    combatCommands.insert(combatCommands.end(), ccs.begin(), ccs.end());
}

void Frame::Append(ByteWriter& out, const Frame& frame) {
    if (frame.combatCommands.size() > MaxCommands) {
        throw std::length_error("a frame of " + std::to_string(frame.combatCommands.size()) +
                                " commands cannot be sent; a frame carries at most 255");
    }
    out.U8(static_cast<std::uint8_t>(frame.combatCommands.size()));
    for (const std::shared_ptr<CombatCommand>& cc : frame.combatCommands) {
        if (cc == nullptr) {
            throw std::invalid_argument("a frame holds an empty command");
        }
        out.U8(static_cast<std::uint8_t>(static_cast<std::int32_t>(cc->GetCCType())));
        cc->SerializeThis(out);
    }
}

void Frame::Write(Stream& stream, const Frame& frame) {
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    Append(out, frame);
    stream.Write(bytes);
}

void Frame::Serialize(Stream& stream, const Frame& frame) {
    try {
        // Encoded aside first: a frame with a count that does not match its commands would make the
        // receiver misread everything after it.
        std::vector<std::uint8_t> bytes;
        ByteWriter out(bytes);
        Append(out, frame);
        stream.Write(bytes);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
}

std::shared_ptr<Frame> Frame::Read(Stream& stream, DataEnd& end) {
    auto frame = MakeDecoded<Frame>();
    end = DataEnd::No;
    std::array<std::uint8_t, 1> count{};
    if (stream.Read(count) < count.size()) {
        end = DataEnd::BeforeFrame;
        return frame;
    }
    frame->combatCommands.reserve(count[0]);
    for (int i = 0; i < count[0]; ++i) {
        bool truncated = false;
        std::shared_ptr<CombatCommand> cc = CombatCommand::Deserialize(stream, truncated);
        if (truncated) {
            // Nothing more to read: the rest of the frame would only log the end of the data again.
            end = DataEnd::InsideFrame;
            break;
        }
        if (cc != nullptr) {
            frame->combatCommands.push_back(std::move(cc));
        }
    }
    return frame;
}

std::shared_ptr<Frame> Frame::Deserialize(Stream& stream) {
    DataEnd end = DataEnd::No;
    return Read(stream, end);
}
