// Stream framing: the frame writer, reassembly of frames from reads of any size, the lengths a link
// accepts and refuses, and the datagram decoder.

#include "FrameBytes.h"
#include "LinkTestSupport.h"
#include "foundation/LogCapture.h"
#include "foundation/MemoryStream.h"
#include "net/Packet.h"
#include "net/StreamReceiveBuffer.h"
#include "net/messages/AccountMsgs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace frame_bytes;

class StreamFramingTest : public LinkTest {};

struct FeedResult {
    // Becomes false when the buffer refuses the stream or has no room left; the texts delivered by
    // earlier reads are kept.
    bool ok = true;
    std::vector<std::string> texts; // the notices delivered, in order
    int capacity = 0;
};

// Feeds `stream` to a buffer in reads of at most `chunk` bytes (and never more than its free space),
// as the read loop does, until the stream is used up or the buffer reports a broken stream.
FeedResult Feed(const Bytes& stream, std::size_t chunk, int maxPacketSize = 16384) {
    StreamReceiveBuffer buffer(maxPacketSize);
    FeedResult result;
    std::vector<std::shared_ptr<Msg>> msgs;
    std::size_t at = 0;
    while (at < stream.size()) {
        // The smallest of three limits wins. With a chunk of 1000, 384 bytes left in the stream
        // and more room than that in the buffer, the read takes 384.
        const std::size_t n =
            std::min({chunk, stream.size() - at, static_cast<std::size_t>(buffer.length())});
        if (n == 0) {
            result.ok = false; // full and nothing taken out: the read loop could never go on
            break;
        }
        std::memcpy(buffer.FreeSpace().data(), stream.data() + at, n);
        at += n;
        // The copy alone does not tell the buffer that it holds more data; Cost reports the n
        // bytes, and only then can unpacking see them.
        buffer.Cost(static_cast<int>(n));
        if (!buffer.UnpackDataToMsgs(nullptr, msgs)) {
            result.ok = false;
            break;
        }
        for (const auto& msg : msgs) {
            result.texts.push_back(NoticeText(msg));
        }
        // The list is reused for the next read, so it is emptied here; otherwise the same notices
        // would be added to the result again.
        msgs.clear();
    }
    result.capacity = buffer.capacity();
    return result;
}

TEST_F(StreamFramingTest, FrameWriterCountsItsOwnLength) {
    const Bytes frame = WriteStreamFrame(Msgs::ReqHeartbeat());
    // The length word is little-endian and includes its own four bytes: 4 + 5 bytes of envelope =
    // 9.
    EXPECT_EQ(frame, (Bytes{0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}));
}

// One stream, the read size to cut it into, and the exact outcome. The texts are compared for
// refused streams too, so a case also states what was delivered before the fault.
struct FramingCase {
    const char* name;
    Bytes stream;
    std::size_t chunk;
    bool ok;
    std::vector<std::string> texts;
};

TEST_F(StreamFramingTest, FramingCases) {
    const Bytes a = WriteStreamFrame(Msgs::CmdSystemNotice("a"));
    const Bytes b = WriteStreamFrame(Msgs::CmdSystemNotice("b"));
    const Bytes c = WriteStreamFrame(Msgs::CmdSystemNotice("c"));
    // These two sizes sit on either side of the default limit: 16384 must pass and 16385 must
    // fail.
    const Bytes largest = FrameOfSize(16384);
    const Bytes tooLarge = FrameOfSize(16385);
    // The single-message decoder takes an envelope without its length word, hence the four bytes
    // skipped at the start.
    const std::string largestText =
        NoticeText(Packet::UnpackDataToMsg(nullptr, Bytes(largest.begin() + 4, largest.end())));

    // In the two-and-a-half case the first read stops three bytes into the third frame, so even
    // its length word is split. In the last case 4096 bytes cover both frames in one read, and the
    // fault in the second therefore also holds back the good first one. With smaller reads the
    // first frame could have been delivered before the fault arrived.
    const std::vector<FramingCase> cases = {
        {"one frame in one read", a, 1024, true, {"a"}},
        {"three frames in one read", Concat({a, b, c}), 4096, true, {"a", "b", "c"}},
        {"two and a half frames, then the rest",
         Concat({a, b, c}),
         a.size() + b.size() + 3,
         true,
         {"a", "b", "c"}},
        {"one-byte reads", Concat({a, b}), 1, true, {"a", "b"}},
        {"the largest frame", largest, 1000, true, {largestText}},
        {"the largest frame after a small one", Concat({a, largest}), 777, true, {"a", largestText}},
        {"the first refused length", tooLarge, 1024, false, {}},
        {"a declared length of 20000", Concat({LengthWord(20000), Bytes(100, 0)}), 1024, false, {}},
        {"a declared length near the 32-bit maximum",
         Concat({LengthWord(0x7FFFFFFF), Bytes(8, 0)}),
         1024,
         false,
         {}},
        {"length 0", Concat({LengthWord(0), a}), 1024, false, {}},
        {"length 3", Concat({LengthWord(3), a}), 1024, false, {}},
        {"a negative length", Concat({LengthWord(-5), a}), 1024, false, {}},
        {"length 4: a frame without envelope", Concat({LengthWord(4), a}), 1024, false, {}},
        {"an undecodable envelope after a good frame",
         Concat({a, Bytes{0x09, 0, 0, 0, 0x02, 0x00, 0x02, 0x00, 0x00}}),
         4096,
         false,
         {}},
    };
    for (const FramingCase& test : cases) {
        SCOPED_TRACE(test.name);
        LogCapture quiet;
        const FeedResult result = Feed(test.stream, test.chunk);
        EXPECT_EQ(result.ok, test.ok);
        EXPECT_EQ(result.texts, test.texts);
    }
}

TEST_F(StreamFramingTest, AFaultLeavesTheBufferAndTheListAsTheyWere) {
    const Bytes a = WriteStreamFrame(Msgs::CmdSystemNotice("a"));
    // The second length word declares 2 bytes, less than the word itself takes. Both parts go in
    // as one read, so the buffer meets the good frame and the fault in the same unpacking call.
    const Bytes stream = Concat({a, LengthWord(2)});
    StreamReceiveBuffer buffer(16384);
    std::memcpy(buffer.FreeSpace().data(), stream.data(), stream.size());
    buffer.Cost(static_cast<int>(stream.size()));
    std::vector<std::shared_ptr<Msg>> msgs;
    EXPECT_FALSE(buffer.UnpackDataToMsgs(nullptr, msgs));
    EXPECT_TRUE(msgs.empty()); // the good frame before the fault is not delivered
    // The position still equals everything written: not even the good frame was consumed.
    EXPECT_EQ(buffer.pos(), static_cast<int>(stream.size()));
}

TEST_F(StreamFramingTest, TheBufferGrowsOnlyWhenAReadFillsIt) {
    // One-byte reads never fill the first 1024 bytes while frames keep leaving.
    const Bytes small = WriteStreamFrame(Msgs::CmdSystemNotice("a"));
    // Three frames pass through byte by byte, and each leaves as soon as it is complete, so the
    // start capacity is enough.
    EXPECT_EQ(Feed(Concat({small, small, small}), 1).capacity, 1024);
    // A frame of 5000 bytes needs 8192: 1024, 2048, 4096, 8192.
    EXPECT_EQ(Feed(FrameOfSize(5000), 1 << 20).capacity, 8192);
    // The relay handshake link's buffer stops at 2048.
    EXPECT_EQ(Feed(FrameOfSize(2048), 1 << 20, 2048).capacity, 2048);
    // One byte over this buffer's own limit of 2048 is refused, although the default limit would
    // allow it.
    EXPECT_FALSE(Feed(FrameOfSize(2049), 1 << 20, 2048).ok);
}

TEST_F(StreamFramingTest, DeliveredMessagesCarryTheirLinkAndTime) {
    auto link = std::make_shared<RecordingLink>();
    const Bytes a = WriteStreamFrame(Msgs::CmdSystemNotice("a"));
    StreamReceiveBuffer buffer(16384);
    std::memcpy(buffer.FreeSpace().data(), a.data(), a.size());
    buffer.Cost(static_cast<int>(a.size()));
    std::vector<std::shared_ptr<Msg>> msgs;
    // Taken before unpacking, so the receive time can be equal or later but not earlier, even when
    // both fall on the same clock tick.
    const auto before = platform::DateTime::UtcNow();
    ASSERT_TRUE(buffer.UnpackDataToMsgs(link, msgs));
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0]->connection.get(), link.get());
    EXPECT_GE(msgs[0]->receiveTime, before);
    // The only frame was consumed whole, so the write position is back at the start.
    EXPECT_EQ(buffer.pos(), 0);
}

TEST_F(StreamFramingTest, DatagramDecoder) {
    // Builds an envelope without a length word. Datagrams hold such envelopes back to back, so the
    // decoder finds each boundary from the envelope itself.
    const auto envelope = [](const Msg& msg) {
        MemoryStream stream;
        EXPECT_TRUE(Msg::Serialize(stream, msg));
        return stream.ToArray();
    };
    const Bytes a = envelope(Msgs::CmdSystemNotice("a"));
    const Bytes b = envelope(Msgs::CmdSystemNotice("b"));
    const Bytes heartbeat = envelope(Msgs::ReqHeartbeat());
    // The number is stored low byte first: 0x16, 0x27 reads as 0x2716, which is 10006.
    const Bytes unregistered{0x01, 0x00, 0x16, 0x27, 0x00}; // 10006: a number without class
    auto link = std::make_shared<RecordingLink>();

    const auto three = Packet::UnpackDataToMsgs(link, Concat({a, heartbeat, b}));
    ASSERT_TRUE(three.has_value());
    ASSERT_EQ(three->size(), 3u);
    EXPECT_EQ(NoticeText((*three)[0]), "a");
    EXPECT_EQ(NoticeText((*three)[2]), "b");
    // The loop includes the heartbeat in the middle, which the text checks above leave out because
    // it is no notice.
    for (const auto& msg : *three) {
        EXPECT_EQ(msg->connection.get(), link.get());
    }

    LogCapture log;
    // One envelope that cannot be decoded rejects the whole datagram, including the valid one in
    // front of it. That differs from the short inputs below, which succeed with fewer messages.
    EXPECT_FALSE(Packet::UnpackDataToMsgs(link, Concat({a, unregistered, b})).has_value());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "错误的消息No, 10006!"), 1);

    const auto oneByte = Packet::UnpackDataToMsgs(link, Bytes{0x01});
    ASSERT_TRUE(oneByte.has_value());
    // A value holding an empty list means that nothing was decodable but nothing was wrong either;
    // a missing value would mean a fault.
    EXPECT_TRUE(oneByte->empty());
    // A single trailing byte after whole envelopes is ignored.
    const auto trailing = Packet::UnpackDataToMsgs(link, Concat({a, Bytes{0x01}}));
    ASSERT_TRUE(trailing.has_value());
    EXPECT_EQ(trailing->size(), 1u);
}

} // namespace
