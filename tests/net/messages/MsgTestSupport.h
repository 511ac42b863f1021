#pragma once

// Shared helpers of the message tests: a fresh registry of the catalogue for every test, and the
// envelope bytes of a message.

#include "foundation/MemoryStream.h"
#include "net/messages/Msg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class MsgTest : public ::testing::Test {
protected:
    void SetUp() override {
        Msg::ResetRegistry();
        ASSERT_TRUE(Msg::Init());
    }
    void TearDown() override { Msg::ResetRegistry(); }
};

inline std::vector<std::uint8_t> EnvelopeOf(const Msg& msg) {
    MemoryStream stream;
    EXPECT_TRUE(Msg::Serialize(stream, msg));
    return stream.ToArray();
}

inline std::shared_ptr<Msg> Decode(const std::vector<std::uint8_t>& bytes) {
    std::size_t consumed = 0;
    auto msg = Msg::Deserialize(bytes, consumed);
    if (msg) {
        EXPECT_EQ(consumed, bytes.size());
    }
    return msg;
}

template <typename T>
std::shared_ptr<T> RoundTrip(const T& msg) {
    const std::shared_ptr<Msg> decoded = Decode(EnvelopeOf(msg));
    auto typed = std::dynamic_pointer_cast<T>(decoded);
    EXPECT_NE(typed, nullptr);
    return typed;
}

// An envelope around hand-made body bytes (a body of fewer than 128 bytes), with an optional tail.
inline std::vector<std::uint8_t> EnvelopeAround(std::uint16_t no, const std::vector<std::uint8_t>& body,
                                                const std::vector<std::uint8_t>& tail = {}) {
    std::vector<std::uint8_t> bytes{0x01, 0x00, static_cast<std::uint8_t>(no & 0xFF),
                                    static_cast<std::uint8_t>(no >> 8),
                                    static_cast<std::uint8_t>(body.size())};
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// The body of an envelope made by EnvelopeOf (a body of fewer than 128 bytes).
inline std::vector<std::uint8_t> BodyOf(const Msg& msg) {
    const std::vector<std::uint8_t> envelope = EnvelopeOf(msg);
    if (envelope.size() < 5) {
        return {};
    }
    return std::vector<std::uint8_t>(envelope.begin() + 5, envelope.begin() + 5 + envelope[4]);
}
