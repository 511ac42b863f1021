#pragma once

// Stream frames as raw bytes, for the framing tests: a length word, notice frames of a given text or
// of an exact size, and the concatenation of byte runs.

#include "net/Packet.h"
#include "net/messages/MailTaskMsgs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace frame_bytes {

using Bytes = std::vector<std::uint8_t>;

// A frame header declaring `total` bytes (little-endian).
inline Bytes LengthWord(std::int32_t total) {
    const auto u = static_cast<std::uint32_t>(total);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

inline Bytes Frame(const std::string& text) {
    return WriteStreamFrame(Msgs::CmdSystemNotice(text));
}

// A notice frame of exactly `total` bytes: its text fills what the header, the envelope and the
// varint lengths leave.
inline Bytes FrameOfSize(int total) {
    for (int text = std::max(0, total - 16); text <= total; ++text) {
        Bytes frame = Frame(std::string(static_cast<std::size_t>(text), 'x'));
        if (static_cast<int>(frame.size()) == total) {
            return frame;
        }
    }
    ADD_FAILURE() << "no frame of " << total << " bytes";
    return {};
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

} // namespace frame_bytes
