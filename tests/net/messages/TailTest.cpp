// The two lockstep messages and their tails: the submitted frame, and the released frame list, raw up
// to 1024 bytes and gzip-compressed above, with the inflation bounded.

#include "MsgTestSupport.h"
#include "combat/match/CCMatchCommands.h"
#include "foundation/LogCapture.h"
#include "net/messages/GzipBytes.h"
#include "net/messages/MatchMsgs.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// A gzip stream at zlib's best compression (the codec's own level packs long runs less tightly).
Bytes BestGzip(const Bytes& bytes) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

class TailTest : public MsgTest {};

std::shared_ptr<FrameList> EmptyFrames(int count) {
    auto list = std::make_shared<FrameList>();
    for (int i = 0; i < count; ++i) {
        list->AddFrame(std::make_shared<Frame>());
    }
    return list;
}

TEST_F(TailTest, EmptySubmittedFrameIsTheBodyLengthAndOneByte) {
    EXPECT_EQ(EnvelopeOf(Msgs::ReqSubmitFrame(std::make_shared<Frame>())),
              (Bytes{0x01, 0x00, 0xCA, 0x32, 0x00, 0x00}));
    const auto decoded =
        std::dynamic_pointer_cast<Msgs::ReqSubmitFrame>(Decode({0x01, 0x00, 0xCA, 0x32, 0x00, 0x00}));
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(decoded->frame, nullptr);
    EXPECT_TRUE(decoded->frame->combatCommands.empty());
}

TEST_F(TailTest, SubmittedFrameKeepsItsCommands) {
    auto frame = std::make_shared<Frame>();
    frame->AddCommand(std::make_shared<CCLeave>());
    frame->AddCommand(std::make_shared<CCLeave>());
    const Bytes envelope = EnvelopeOf(Msgs::ReqSubmitFrame(frame));
    const auto decoded = std::dynamic_pointer_cast<Msgs::ReqSubmitFrame>(Decode(envelope));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->frame->combatCommands.size(), 2u);
    // The frame cut short is refused; a frame missing is an empty frame.
    LogCapture log;
    EXPECT_EQ(Decode(Bytes(envelope.begin(), envelope.end() - 1)), nullptr);
    const auto tailless =
        std::dynamic_pointer_cast<Msgs::ReqSubmitFrame>(Decode({0x01, 0x00, 0xCA, 0x32, 0x00}));
    ASSERT_NE(tailless, nullptr);
    ASSERT_NE(tailless->frame, nullptr);
    EXPECT_TRUE(tailless->frame->combatCommands.empty());
    // A message without frame is not sent.
    MemoryStream stream;
    EXPECT_FALSE(Msg::Serialize(stream, Msgs::ReqSubmitFrame(nullptr)));
    EXPECT_EQ(stream.Length(), 0u);
}

TEST_F(TailTest, ReleaseAtIndexZeroHasTheEmptyBodyBeforeTheFlag) {
    EXPECT_EQ(EnvelopeOf(Msgs::CmdReleaseFrames(0, EmptyFrames(2))),
              (Bytes{0x01, 0x00, 0xCB, 0x32, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}));
    const auto decoded = std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(
        Decode(EnvelopeOf(Msgs::CmdReleaseFrames(37, EmptyFrames(3)))));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->startFrameIndex, 37);
    EXPECT_EQ(decoded->frameList->frameCount(), 3);
}

TEST_F(TailTest, FrameListsAbove1024BytesTravelCompressed) {
    // 4 bytes of count and one byte per empty frame.
    const Bytes exact = EnvelopeOf(Msgs::CmdReleaseFrames(0, EmptyFrames(1020)));
    ASSERT_EQ(exact.size(), 5u + 1u + 1024u);
    EXPECT_EQ(exact[5], 0x00);
    const Bytes over = EnvelopeOf(Msgs::CmdReleaseFrames(0, EmptyFrames(1021)));
    EXPECT_EQ(over[5], 0x01);
    EXPECT_LT(over.size(), 100u);
    EXPECT_EQ(over[6], 0x1F); // the gzip magic
    EXPECT_EQ(over[7], 0x8B);
    for (const Bytes* envelope : {&exact, &over}) {
        const auto decoded = std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(Decode(*envelope));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->frameList->frameCount(), envelope == &exact ? 1020 : 1021);
    }
}

TEST_F(TailTest, ReleaseTailsThatDoNotHoldTheirFramesAreRefused) {
    // Without a flag byte the release carries no frames.
    const auto none =
        std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(Decode({0x01, 0x00, 0xCB, 0x32, 0x00}));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->frameList->frameCount(), 0);

    LogCapture log;
    // Three frames announced, two present.
    EXPECT_EQ(Decode({0x01, 0x00, 0xCB, 0x32, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}), nullptr);
    // A negative count.
    EXPECT_EQ(Decode({0x01, 0x00, 0xCB, 0x32, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), nullptr);
    // A gzip stream cut short.
    Bytes list(4 + 2000, 0x00);
    list[0] = 0xD0;
    list[1] = 0x07;
    Bytes compressed = GzipBytes::Compress(list);
    compressed.resize(compressed.size() / 2);
    Bytes cut{0x01, 0x00, 0xCB, 0x32, 0x00, 0x01};
    cut.insert(cut.end(), compressed.begin(), compressed.end());
    EXPECT_EQ(Decode(cut), nullptr);
    // A small packet that would inflate to 8 MiB.
    const Bytes bomb = BestGzip(Bytes(8 * 1024 * 1024, 0x00));
    ASSERT_LT(bomb.size(), 16384u);
    Bytes envelope{0x01, 0x00, 0xCB, 0x32, 0x00, 0x01};
    envelope.insert(envelope.end(), bomb.begin(), bomb.end());
    EXPECT_EQ(Decode(envelope), nullptr);
    EXPECT_EQ(log.Count(Util::LogLevel::异常), 4);
}

// The release envelope at index 0 around a frame list: raw, or gzip-compressed whatever its size.
Bytes ReleaseEnvelope(const Bytes& list, bool compressed) {
    Bytes envelope{0x01, 0x00, 0xCB, 0x32, 0x00, static_cast<std::uint8_t>(compressed ? 0x01 : 0x00)};
    const Bytes tail = compressed ? GzipBytes::Compress(list) : list;
    envelope.insert(envelope.end(), tail.begin(), tail.end());
    return envelope;
}

// A list announcing `count` empty frames, followed by zero bytes up to `size` bytes in all.
Bytes EmptyFrameList(std::uint32_t count, std::size_t size) {
    Bytes list(std::max<std::size_t>(size, 4 + count), 0x00);
    for (int i = 0; i < 4; ++i) {
        list[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    }
    return list;
}

TEST_F(TailTest, ReleasesAnnouncingTooManyFramesOrInflatingTooFarAreRefused) {
    struct Case {
        const char* name;
        Bytes envelope;
        int frames; // -1: refused
    };
    const Case cases[] = {
        {"4096 frames raw", ReleaseEnvelope(EmptyFrameList(4096, 0), false), 4096},
        {"4097 frames raw", ReleaseEnvelope(EmptyFrameList(4097, 0), false), -1},
        {"4097 frames compressed", ReleaseEnvelope(EmptyFrameList(4097, 0), true), -1},
        // 4 MiB of empty frames from a packet of about 4 KiB.
        {"4194300 frames compressed", ReleaseEnvelope(EmptyFrameList(4194300, 0), true), -1},
        {"inflating to 256 KiB", ReleaseEnvelope(EmptyFrameList(200, 256 * 1024), true), 200},
        {"inflating beyond 256 KiB", ReleaseEnvelope(EmptyFrameList(200, 256 * 1024 + 1), true), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto decoded = std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(Decode(c.envelope));
        if (c.frames < 0) {
            EXPECT_EQ(decoded, nullptr);
            EXPECT_EQ(log.Count(Util::LogLevel::异常), 1);
        } else {
            ASSERT_NE(decoded, nullptr);
            EXPECT_EQ(decoded->frameList->frameCount(), c.frames);
        }
    }
}

} // namespace
