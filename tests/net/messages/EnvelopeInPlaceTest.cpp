// The envelope written straight into a memory stream's write window is the envelope appended to a
// buffer, byte for byte, for every kind of body and tail (nested records, date-times of every unit,
// a frame, raw and gzip releases); a stream that lends no window gets the same bytes; and an envelope
// written in place inside a stream's bytes overwrites them and leaves the position after it.

#include "MsgTestSupport.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/FrameList.h"
#include "foundation/Stream.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/PlayerData.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// A stream that only appends what is written (it lends no write window).
class AppendOnlyStream final : public Stream {
public:
    Bytes bytes;

protected:
    std::size_t ReadSome(std::span<std::uint8_t>) override { return 0; }
    void WriteAll(std::span<const std::uint8_t> data) override {
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
};

using platform::DateTime;

DateTime FromEpoch(std::int64_t ticks) {
    return DateTime(DateTime::UnixEpochTicks + ticks, platform::DateTimeKind::Utc);
}

// One mail sent at each unit's kind of date-time, before and after 1970, and at both ends of the range.
Msgs::ResFetchMails MailsAtEveryUnit() {
    const std::int64_t day = 864'000'000'000;
    const std::vector<DateTime> sent{FromEpoch(0),
                                     FromEpoch(3 * day),
                                     FromEpoch(-2 * day),
                                     FromEpoch(day / 24 * 5),
                                     FromEpoch(std::int64_t{600'000'000} * 7),
                                     FromEpoch(10'000'000 * 59),
                                     FromEpoch(10'000 * 3),
                                     FromEpoch(-10'000 * 3 - 1),
                                     FromEpoch(12'345),
                                     DateTime(DateTime::MinTicks),
                                     DateTime(DateTime::MaxTicks)};
    std::vector<std::shared_ptr<Msgs::MailData>> mails;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        mails.push_back(std::make_shared<Msgs::MailData>(
            "mail-" + std::to_string(i), Msgs::MailData::State::read, "标题", "内容", sent[i],
            std::vector<std::pair<std::int32_t, std::int32_t>>{{1001, static_cast<std::int32_t>(i)}}));
    }
    return Msgs::ResFetchMails(0, static_cast<std::int32_t>(mails.size()), std::move(mails));
}

std::shared_ptr<FrameList> Moves(int frames) {
    auto list = std::make_shared<FrameList>();
    for (int i = 0; i < frames; ++i) {
        auto frame = std::make_shared<Frame>();
        frame->AddCommand(std::make_shared<CCMove>(Fix64Vector2(Fix64(1), Fix64(i % 7)), Fix64::Half));
        list->AddFrame(frame);
    }
    return list;
}

class EnvelopeInPlaceTest : public MsgTest {};

TEST_F(EnvelopeInPlaceTest, InPlaceBufferedAndUnlentStreamsGetTheSameBytes) {
    auto player = std::make_shared<PlayerData>();
    player->mHeadIcon = "head_07";
    player->mLevel = 37;
    Msgs::ResListOfStoreCommodity store(StoreID::日常商店, 86400, 3);
    for (int i = 0; i < 3; ++i) {
        store.PushCommodity(i, 3000 + i, 1 + i, static_cast<CurrencyEnum>(i % 3), 100 * (i + 1), i == 0);
    }
    auto frame = std::make_shared<Frame>();
    frame->AddCommand(std::make_shared<CCShoot>());
    frame->AddCommand(std::make_shared<CCLeave>());
    const struct {
        const char* what;
        std::function<std::unique_ptr<Msg>()> make;
    } cases[] = {
        {"no fields",
         [] {
             return std::make_unique<Msgs::ReqHeartbeat>();
         }},
        {"nested record",
         [&] {
             return std::make_unique<Msgs::ResLogin>("player_0001", "玩家一号", player, true, false,
                                                     "13800000000");
         }},
        {"date-times of every unit",
         [] {
             return std::make_unique<Msgs::ResFetchMails>(MailsAtEveryUnit());
         }},
        {"list of records with enumerations",
         [&] {
             return std::make_unique<Msgs::ResListOfStoreCommodity>(store);
         }},
        {"frame tail",
         [&] {
             return std::make_unique<Msgs::ReqSubmitFrame>(frame);
         }},
        {"raw release tail",
         [] {
             return std::make_unique<Msgs::CmdReleaseFrames>(5, Moves(3));
         }},
        {"gzip release tail",
         [] {
             return std::make_unique<Msgs::CmdReleaseFrames>(1000, Moves(200));
         }},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<Msg> msg = c.make();
        Bytes buffered{0x7E}; // appended after what the buffer held
        ASSERT_TRUE(Msg::SerializeTo(buffered, *msg)) << c.what;
        buffered.erase(buffered.begin());
        MemoryStream inPlace;
        ASSERT_TRUE(inPlace.LendsWriteWindow());
        ASSERT_TRUE(Msg::Serialize(inPlace, *msg)) << c.what;
        AppendOnlyStream unlent;
        ASSERT_FALSE(unlent.LendsWriteWindow());
        ASSERT_TRUE(Msg::Serialize(unlent, *msg)) << c.what;
        EXPECT_EQ(inPlace.ToArray(), buffered) << c.what;
        EXPECT_EQ(unlent.bytes, buffered) << c.what;
        EXPECT_NE(Decode(buffered), nullptr) << c.what;
    }
}

TEST_F(EnvelopeInPlaceTest, AnEnvelopeWrittenInsideTheBytesOverwritesThemAndLeavesThePositionAfterIt) {
    const Bytes heartbeat{0x01, 0x00, 0x02, 0x00, 0x00};
    MemoryStream stream(Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
    stream.SetPosition(2);
    ASSERT_TRUE(Msg::Serialize(stream, Msgs::ReqHeartbeat()));
    EXPECT_EQ(stream.Position(), 7u);
    EXPECT_EQ(stream.ToArray(), (Bytes{0xA0, 0xA1, 0x01, 0x00, 0x02, 0x00, 0x00, 0xA7}));
    // Past the end: grown to hold it, the gap before it zero.
    stream.SetPosition(10);
    ASSERT_TRUE(Msg::Serialize(stream, Msgs::ReqHeartbeat()));
    EXPECT_EQ(stream.Length(), 15u);
    EXPECT_EQ(stream.Position(), 15u);
    EXPECT_EQ(Bytes(stream.Bytes().begin() + 8, stream.Bytes().end()),
              (Bytes{0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}));
    // Read back from the start: the envelope in place decodes, after the two bytes before it.
    stream.SetPosition(2);
    EXPECT_NE(std::dynamic_pointer_cast<Msgs::ReqHeartbeat>(Msg::Deserialize(stream)), nullptr);
    EXPECT_EQ(stream.Position(), 2u + heartbeat.size());
}

} // namespace
