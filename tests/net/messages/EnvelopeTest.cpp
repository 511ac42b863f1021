// The envelope: its pinned bytes, version and number errors, envelopes back to back, and encode
// failures that leave nothing in the stream.

#include "MsgTestSupport.h"
#include "foundation/LogCapture.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MatchMsgs.h"

#include <gtest/gtest.h>

#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

class EnvelopeTest : public MsgTest {};

TEST_F(EnvelopeTest, MessagesWithoutFieldsAreFiveBytes) {
    EXPECT_EQ(EnvelopeOf(Msgs::ReqHeartbeat()), (Bytes{0x01, 0x00, 0x02, 0x00, 0x00}));
    // The client sends the unlock request with its list empty.
    EXPECT_EQ(EnvelopeOf(Msgs::ReqUnlockMagicBox()), (Bytes{0x01, 0x00, 0x57, 0x0B, 0x00}));
}

TEST_F(EnvelopeTest, NumberBelongsToTheClass) {
    EXPECT_EQ(Msgs::ReqHeartbeat().msgNo(), MsgNoNS::Game::ReqHeartbeat);
    EXPECT_EQ(Msgs::ReqGameModeConnectionAuth().msgNo(), 13004);
    EXPECT_EQ(Msg::GetMsgNoByType<Msgs::ReqNetworkDelegate>(), MsgNoNS::NetworkDelegate::ReqNetworkDelegate);
}

TEST_F(EnvelopeTest, OtherVersionIsRefused) {
    LogCapture log;
    EXPECT_EQ(Decode({0x02, 0x00, 0x02, 0x00, 0x00}), nullptr);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "错误的消息Version, 2!"), 1);
}

TEST_F(EnvelopeTest, NumbersWithoutClassAreRefused) {
    for (const std::uint16_t no : {1, 108, 109, 10006, 4242}) {
        LogCapture log;
        const Bytes envelope{0x01, 0x00, static_cast<std::uint8_t>(no & 0xFF),
                             static_cast<std::uint8_t>(no >> 8), 0x00};
        EXPECT_EQ(Decode(envelope), nullptr) << no;
        EXPECT_EQ(log.Count(Util::LogLevel::错误, "错误的消息No, " + std::to_string(no) + "!"), 1) << no;
    }
}

TEST_F(EnvelopeTest, EnvelopesBackToBackDecodeInTurn) {
    Bytes buffer = EnvelopeOf(Msgs::ReqHeartbeat());
    const Bytes second = EnvelopeOf(Msgs::CmdStartPing("ping-7"));
    buffer.insert(buffer.end(), second.begin(), second.end());
    buffer.push_back(0x01); // the start of a third, cut short

    std::span<const std::uint8_t> rest(buffer);
    std::size_t consumed = 0;
    EXPECT_NE(std::dynamic_pointer_cast<Msgs::ReqHeartbeat>(Msg::Deserialize(rest, consumed)), nullptr);
    EXPECT_EQ(consumed, 5u);
    rest = rest.subspan(consumed);
    const auto ping = std::dynamic_pointer_cast<Msgs::CmdStartPing>(Msg::Deserialize(rest, consumed));
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->id, "ping-7");
    EXPECT_EQ(consumed, second.size());
    rest = rest.subspan(consumed);
    LogCapture log;
    EXPECT_EQ(Msg::Deserialize(rest, consumed), nullptr);
}

TEST_F(EnvelopeTest, StreamIsLeftAtTheNextEnvelope) {
    MemoryStream stream;
    ASSERT_TRUE(Msg::Serialize(stream, Msgs::CmdSystemNotice("维护")));
    ASSERT_TRUE(Msg::Serialize(stream, Msgs::ReqOpenMagicBox(2)));
    stream.SetPosition(0);
    EXPECT_EQ(std::dynamic_pointer_cast<Msgs::CmdSystemNotice>(Msg::Deserialize(stream))->systemNotice,
              "维护");
    EXPECT_EQ(std::dynamic_pointer_cast<Msgs::ReqOpenMagicBox>(Msg::Deserialize(stream))->index, 2);
    EXPECT_EQ(stream.Position(), stream.Length());
}

TEST_F(EnvelopeTest, TruncatedOrOverlongBodiesAreRefused) {
    const Bytes whole = EnvelopeOf(Msgs::CmdSystemNotice("hello"));
    for (std::size_t cut = 4; cut < whole.size(); ++cut) {
        LogCapture log;
        EXPECT_EQ(Decode(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))), nullptr)
            << cut;
        EXPECT_EQ(log.Count(Util::LogLevel::异常), 1) << cut;
    }
    LogCapture log;
    // A body length of 2^31 - 1 with three bytes behind it: refused without reading or allocating it.
    EXPECT_EQ(Decode({0x01, 0x00, 0x2C, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x0A, 0x01, 0x41}), nullptr);
    // A length prefix longer than five bytes.
    EXPECT_EQ(Decode({0x01, 0x00, 0x2C, 0x0D, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), nullptr);
    // A text field whose length runs past its body.
    EXPECT_EQ(Decode({0x01, 0x00, 0x2C, 0x0D, 0x03, 0x0A, 0x05, 0x41}), nullptr);
}

TEST_F(EnvelopeTest, FailedEncodeWritesNothing) {
    MemoryStream stream;
    Util::WriteUShort(stream, 0xBEEF); // what the caller had written before
    LogCapture log;
    Msgs::ResLogin bad;
    bad.errorNo = static_cast<Msgs::ResLogin::ErrorNo>(7);
    EXPECT_FALSE(Msg::Serialize(stream, bad));
    EXPECT_EQ(log.Count(Util::LogLevel::异常), 1);

    Msg::ResetRegistry(); // no class has a number now
    EXPECT_FALSE(Msg::Serialize(stream, Msgs::ReqHeartbeat()));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "非法消息, "), 1);
    EXPECT_EQ(stream.Length(), 2u);
}

} // namespace
