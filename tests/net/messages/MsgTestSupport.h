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
