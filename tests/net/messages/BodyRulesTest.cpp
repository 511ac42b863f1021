// The body rules, pinned to bytes: what is left out, what is always written, optional integers, pairs,
// nested records, unknown tags, and the defaults a decode starts from.

#include "MsgTestSupport.h"
#include "foundation/LogCapture.h"
#include "foundation/Util.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/PlayerStateMsgs.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <gtest/gtest.h>

#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// The tests work from both ends of the codec: BodyOf and EncodeBody give the bytes a message
// writes, while EnvelopeAround wraps hand-written bytes for Decode, and RoundTrip joins the two
// directions. Expected bodies are spelled out byte by byte, so a changed tag, wire type or
// omission rule fails here even if encoder and decoder still agree with each other.
class BodyRulesTest : public MsgTest {};

// The field tags of a body, in order (varint, length-delimited and fixed fields only).
std::vector<int> TagsOf(const Bytes& body) {
    std::vector<int> tags;
    std::size_t i = 0;
    // Reads seven bits per byte, lowest group first, and moves the shared position i past them:
    // 0x80 0x02 gives 0 + (2 << 7) = 256. It also stops at the end of the body.
    auto varint = [&] {
        std::uint64_t v = 0;
        for (int shift = 0; i < body.size(); shift += 7) {
            const std::uint8_t b = body[i++];
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                break;
            }
        }
        return v;
    };
    while (i < body.size()) {
        // A key holds the field number above three bits of wire type. The bytes 0xF2 0x01 give
        // 242, which is field 30 (242 >> 3) with wire type 2 (242 & 7).
        const std::uint64_t key = varint();
        tags.push_back(static_cast<int>(key >> 3));
        switch (key & 7) {
        case 0:
            varint();
            break;
        case 1:
            i += 8;
            break;
        case 2:
            // The right side of a compound assignment is evaluated first, so i already stands
            // behind the length when the payload size is added. The payload is skipped whole,
            // which keeps the tags of nested records out of the list.
            i += varint();
            break;
        case 5:
            i += 4;
            break;
        // Groups end up here too. They carry no length to skip by, so the walk cannot go on and
        // returns the tags found so far.
        default:
            ADD_FAILURE() << "wire type " << (key & 7);
            return tags;
        }
    }
    return tags;
}

TEST_F(BodyRulesTest, LoginFormsWriteTheirOwnTags) {
    const Msgs::ReqLogin account("1.0.3", "tom", "secret");
    EXPECT_EQ(TagsOf(BodyOf(account)), (std::vector<int>{1, 2, 3}));
    // The stored password is the hash of the account name followed by the password, not of the
    // password alone; its 24 characters match the Base64 length of MD5's 16 bytes.
    EXPECT_EQ(account.password, Util::MD5EncodePassword("tomsecret"));
    EXPECT_EQ(account.password->size(), 24u);
    EXPECT_FALSE(account.UseMobileNOLogin());

    // The device form leaves tags 2 and 3 out and puts its key at tag 4, so the two forms can be
    // told apart by their tags.
    const auto device = Msgs::ReqLogin::ReqLoginByMobileNO("1.0.3", "device-key");
    EXPECT_EQ(TagsOf(BodyOf(*device)), (std::vector<int>{1, 4}));
    EXPECT_TRUE(device->UseMobileNOLogin());
    EXPECT_FALSE(Msgs::ReqLogin::ReqLoginByMobileNO("1.0.3", "")->UseMobileNOLogin());

    const Msgs::ReqCreateAccount create("tom", "secret");
    EXPECT_EQ(create.password, account.password);
    EXPECT_EQ(create.pwd, "secret");
    EXPECT_FALSE(create.extra.has_value());
}

TEST_F(BodyRulesTest, ZeroMembersAndNullsAreLeftOutButEmptyTextIsWritten) {
    struct Case {
        const char* what;
        Bytes body;
        Bytes expected;
    };
    // Of all these values only the 4 reaches the body, at tag 2. The false result, the store, both
    // zeros and the fail code set below leave no bytes.
    Msgs::ResBuyStoreCommodity failed(false, StoreID::游戏商店, 4, 0, 0);
    failed.buyFailCode = Msgs::BuyStoreCommodityFailCode::限购;
    Msgs::ReqNetworkDelegateState probe(0, 5);
    // The empty place becomes an 11-byte record (0x0B) holding -1 at tag 2. The store follows as
    // 0x10 0x02, and the expiry of 0 is written as 0x18 0x00 because the optional holds a value,
    // while the empty optional after it writes nothing.
    Msgs::ResListOfStoreCommodity list(StoreID::日常商店, 0, std::nullopt);
    list.PushNullCommodity();
    Msgs::ResLogin versionOnly(Msgs::ResLogin::ErrorNo::版本不正确);
    // Each key byte is the tag times 8 plus the wire type, so 0x15 is tag 2 as a fixed32, followed
    // by 1.5f (0x3FC00000) with its lowest byte first. A negative int32 is sign-extended to 64
    // bits, hence the ten bytes of -1. In the pairs a zero is left out on either side: {0, 3}
    // keeps only 0x10 0x03 and {7, 0} only 0x08 0x07.
    const Case cases[] = {
        {"a successful login writes no tag 1", BodyOf(Msgs::ResLogin(Msgs::ResLogin::ErrorNo::成功)), {}},
        {"an error number is written", BodyOf(versionOnly), {0x08, 0x02}},
        {"no result and the member 0 write nothing", BodyOf(failed), {0x10, 0x04}},
        {"a probe not answered writes only its send tick", BodyOf(probe), {0x10, 0x05}},
        {"an empty text is written, a null one is not",
         BodyOf(Msgs::ResRename(Msgs::ResRename::ErrorNo::成功, "")),
         {0x12, 0x00}},
        {"a player id of 0 is an empty sub-message",
         BodyOf(Msgs::ResGVGEnter(PlayerId::Null, 0u, std::nullopt, 0, std::nullopt, 0)),
         {0x0A, 0x00}},
        {"a negative int32 takes ten bytes",
         BodyOf(Msgs::ReqOpenMagicBox(-1)),
         {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"an empty place on a shelf, then the store and an expiry of 0",
         BodyOf(list),
         {0x0A, 0x0B, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x10, 0x02, 0x18,
          0x00}},
        {"a profile record writes its two ladder records even when empty",
         BodyOf(Msgs::ReqGDModifyPlayerData(PlayerData())),
         {0x0A, 0x04, 0x42, 0x00, 0x4A, 0x00}},
        {"float and double are fixed-width",
         BodyOf(Msgs::ResTimeSync(0, 1.5f, 0)),
         {0x15, 0x00, 0x00, 0xC0, 0x3F}},
        {"pairs are sub-messages, a zero key left out",
         BodyOf(Msgs::CmdPackageItems(std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 3}, {7, 0}})),
         {0x0A, 0x02, 0x10, 0x03, 0x0A, 0x02, 0x08, 0x07}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.body, c.expected) << c.what;
    }
}

TEST_F(BodyRulesTest, ResultTagsAscendPastTheGap) {
    auto result = std::make_shared<Msgs::GVGResult>();
    result->doublePasswordCardTo = 1;
    // Each map entry is a record of its own under the same tag, so two entries put tag 30 in the
    // body twice.
    result->weaponKillCount = std::map<std::int32_t, std::int32_t>{{5, 2}, {3, 1}};
    result->spentMoney = 9;
    result->winOrLosePDMag = Fix64::FromRaw(-1);
    const Bytes body = BodyOf(Msgs::CmdGVGResult(result));
    ASSERT_GE(body.size(), 2u);
    // The first two bytes are the outer key and a one-byte length; skipping exactly two holds only
    // while the result takes fewer than 128 bytes.
    EXPECT_EQ(TagsOf(Bytes(body.begin() + 2, body.end())), (std::vector<int>{4, 19, 30, 30, 34}));

    const auto decoded = RoundTrip(Msgs::CmdGVGResult(result));
    ASSERT_NE(decoded->result, nullptr);
    EXPECT_EQ(decoded->result->weaponKillCount, result->weaponKillCount);
    // Raw -1 is the smallest negative step of the fixed-point type, so any rounding or lost sign
    // on the way would show.
    EXPECT_EQ(decoded->result->winOrLosePDMag, Fix64::FromRaw(-1));
    // A map that was never set comes back without a value, not as an empty map.
    EXPECT_FALSE(decoded->result->heroKillCount.has_value());
}

// An empty optional and a 0 must stay distinct after decoding, so a 0 is written here although
// plain integer members leave it out.
TEST_F(BodyRulesTest, OptionalIntegersTravelOnlyWithAValue) {
    const auto none = RoundTrip(Msgs::ResListOfStoreCommodity(StoreID::游戏商店, std::nullopt, std::nullopt));
    EXPECT_FALSE(none->expiryDate.has_value());
    EXPECT_FALSE(none->residueBuyCount.has_value());
    const auto zero = RoundTrip(Msgs::ResListOfStoreCommodity(StoreID::游戏商店, 0, 12));
    EXPECT_EQ(zero->expiryDate, 0);
    EXPECT_EQ(zero->residueBuyCount, 12);

    Msgs::ResListOfActivityStoreCommodity activity(3);
    activity.PushCommodity(1, 1001, 2, CurrencyEnum::钻石, 60, false, 0);
    const auto decoded = RoundTrip(activity);
    ASSERT_EQ(decoded->commoditys->size(), 1u);
    const Msgs::StoreCommodity& c = *decoded->commoditys->front();
    // The store id was not among the arguments of PushCommodity; the activity message fills it in
    // for its entries.
    EXPECT_EQ(c.storeId, StoreID::活动商店);
    EXPECT_EQ(c.currency, CurrencyEnum::钻石);
    EXPECT_EQ(c.residueSeconds, 0);
}

// A body only overwrites what it carries: 0x08 0x05 sets the currency, and both ladder records
// stay as the constructor made them, with an integral of 0.
TEST_F(BodyRulesTest, AbsentFieldsKeepTheConstructorsValues) {
    // Records the constructor made stay; lists it made stay empty, lists it did not make stay null.
    const auto sync = std::dynamic_pointer_cast<Msgs::CmdSyncBaseAttrib>(
        Decode(EnvelopeAround(MsgNoNS::Game::CmdSyncBaseAttrib, {0x08, 0x05})));
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->gameCurrency, 5);
    ASSERT_NE(sync->ladderLevel, nullptr);
    ASSERT_NE(sync->historyMaxLevel, nullptr);
    EXPECT_EQ(sync->ladderLevel->integral(), 0);
    // Tags 7 and 8 each hold a two-byte record whose tag 1 is the integral: 0x64 is 100 and 0x78
    // is 120.
    const auto withLadder = std::dynamic_pointer_cast<Msgs::CmdSyncBaseAttrib>(Decode(
        EnvelopeAround(MsgNoNS::Game::CmdSyncBaseAttrib, {0x3A, 0x02, 0x08, 0x64, 0x42, 0x02, 0x08, 0x78})));
    EXPECT_EQ(withLadder->ladderLevel->integral(), 100);
    EXPECT_EQ(withLadder->historyMaxLevel->integral(), 120);

    const auto login = std::dynamic_pointer_cast<Msgs::ResLogin>(
        Decode(EnvelopeAround(MsgNoNS::Game::ResLogin, {0x08, 0x02})));
    EXPECT_EQ(login->errorNo, Msgs::ResLogin::ErrorNo::版本不正确);
    EXPECT_EQ(login->playerData, nullptr);
    EXPECT_FALSE(login->playerName.has_value());
    // The login's constructor makes no profile, but tag 2 creates one during decoding. That
    // profile then runs its own constructor, so its ladder records exist although the body holds
    // only the experience of 5.
    const auto withProfile = std::dynamic_pointer_cast<Msgs::ResLogin>(
        Decode(EnvelopeAround(MsgNoNS::Game::ResLogin, {0x12, 0x02, 0x10, 0x05})));
    ASSERT_NE(withProfile->playerData, nullptr);
    EXPECT_EQ(withProfile->playerData->mExp, 5);
    EXPECT_NE(withProfile->playerData->mLadderLevel, nullptr);
    EXPECT_NE(withProfile->playerData->mHistoryMaxLevel, nullptr);

    struct ListCase {
        MsgNo no;
        bool made; // whether a decoded message without entries holds a list
    };
    // The messages marked false keep their list in an optional, those marked true behind a pointer
    // that the constructor fills with an empty list.
    const ListCase lists[] = {
        {MsgNoNS::Game::CmdOpenMagicBoxResult, false},  {MsgNoNS::Game::ResFetchMails, false},
        {MsgNoNS::Game::CmdFetchMailItems, false},      {MsgNoNS::Game::CmdPackageItems, false},
        {MsgNoNS::Game::CmdDailyTaskData, true},        {MsgNoNS::Game::CmdDailyTaskReward, true},
        {MsgNoNS::Game::CmdMagicBoxSequenceInfo, true}, {MsgNoNS::Game::ResListOfStoreCommodity, true},
        {MsgNoNS::Game::CmdOpenGiftBox, true},
    };
    for (const ListCase& c : lists) {
        const std::shared_ptr<Msg> msg = Decode(EnvelopeAround(c.no, {}));
        ASSERT_NE(msg, nullptr) << c.no;
        // A cast to any other message type gives null, so one branch decides each row. A new row
        // needs a branch of its own: without it this stays false, and a row that expects false
        // would pass unchecked.
        bool made = false;
        if (auto m = std::dynamic_pointer_cast<Msgs::CmdOpenMagicBoxResult>(msg))
            made = m->items.has_value();
        if (auto m = std::dynamic_pointer_cast<Msgs::ResFetchMails>(msg))
            made = m->mailDatas.has_value();
        if (auto m = std::dynamic_pointer_cast<Msgs::CmdFetchMailItems>(msg))
            made = m->items.has_value();
        if (auto m = std::dynamic_pointer_cast<Msgs::CmdPackageItems>(msg))
            made = m->items.has_value();
        if (auto m = std::dynamic_pointer_cast<Msgs::CmdDailyTaskData>(msg))
            made = m->tasks && m->tasks->empty();
        if (auto m = std::dynamic_pointer_cast<Msgs::CmdDailyTaskReward>(msg))
            made = m->items && m->items->empty();
        if (auto m = std::dynamic_pointer_cast<Msgs::CmdMagicBoxSequenceInfo>(msg))
            made = m->boxInfos && m->boxInfos->empty();
        if (auto m = std::dynamic_pointer_cast<Msgs::ResListOfStoreCommodity>(msg))
            made = m->commoditys && m->commoditys->empty();
        if (auto m = std::dynamic_pointer_cast<Msgs::CmdOpenGiftBox>(msg))
            made = m->subItems && m->subItems->empty();
        EXPECT_EQ(made, c.made) << c.no;
    }
}

// The unknown fields have tags 10 to 14. The group at tag 14 (0x73 to 0x74) contains 0x08 0x01,
// which looks like tag 1 of the notice sent as a varint, so the decoder has to skip the group as a
// unit. Only then does it reach the real tag 1, 0x0A 0x02 and the two letters.
TEST_F(BodyRulesTest, UnknownTagsAreSkipped) {
    // Before the known tag 1: an unknown varint, a fixed64, a length-delimited field, a fixed32 and a group.
    const Bytes body{0x50, 0x01, 0x59, 1, 2, 3, 4,    5,    6,    7,    8,    0x62, 0x02, 0xAA,
                     0xBB, 0x6D, 1,    2, 3, 4, 0x73, 0x08, 0x01, 0x74, 0x0A, 0x02, 0x68, 0x69};
    const auto notice = std::dynamic_pointer_cast<Msgs::CmdSystemNotice>(
        Decode(EnvelopeAround(MsgNoNS::Game::CmdSystemNotice, body)));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->systemNotice, "hi");
}

TEST_F(BodyRulesTest, MalformedBodiesAreRefused) {
    struct Case {
        const char* what;
        MsgNo no;
        Bytes body;
    };
    // The first five rows break the wire format itself: the record promises 5 bytes where 2
    // remain, the lone 0xFF announces a byte that does not come, and 0x0C is an end of group for
    // tag 1. The others are well formed but out of range: 0x80 0x02 is 256, one more than a byte
    // holds, and 0xFF four times with 0x0F is 32 bits of ones, which is -1 as an int32. The last
    // two show that a bad value inside a nested record refuses the whole message.
    const Case cases[] = {
        {"a text sent as a varint", MsgNoNS::Game::CmdSystemNotice, {0x08, 0x01}},
        {"a record length past its body", MsgNoNS::Game::CmdGVGResult, {0x0A, 0x05, 0x08, 0x01}},
        {"a varint cut short", MsgNoNS::Game::ReqOpenMagicBox, {0x08, 0xFF}},
        {"field number 0", MsgNoNS::Game::ReqOpenMagicBox, {0x00, 0x01}},
        {"an end of group without start", MsgNoNS::Game::ReqOpenMagicBox, {0x0C}},
        {"a player id of more than a byte",
         MsgNoNS::GameModeNode::ReqGameModeConnectionAuth,
         {0x0A, 0x03, 0x08, 0x80, 0x02}},
        {"a bind result of 8", MsgNoNS::Game::ResBindPhoneNumber, {0x10, 0x08}},
        {"a negative error number", MsgNoNS::Game::ResLogin, {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"a mail state of 3 inside the mail list", MsgNoNS::Game::ResFetchMails, {0x1A, 0x02, 0x10, 0x03}},
        {"a store id of 6 inside a shelf entry",
         MsgNoNS::Game::ResListOfStoreCommodity,
         {0x0A, 0x02, 0x08, 0x06}},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row, so the count of 1 belongs to that row alone.
        LogCapture log;
        EXPECT_EQ(Decode(EnvelopeAround(c.no, c.body)), nullptr) << c.what;
        EXPECT_EQ(log.Count(Util::LogLevel::异常), 1) << c.what;
    }
}

// The encoder keeps the same limits as the decoder: a bind result of 8 and a mail state of 3 are
// refused in both directions. The casts are needed because no enumerator has these values.
TEST_F(BodyRulesTest, OutOfRangeEnumerationsFailTheEncode) {
    LogCapture log;
    MemoryStream stream;
    Msgs::ResBindPhoneNumberChecksum checksum(30, static_cast<Msgs::BindPhoneNumberResult>(8));
    EXPECT_FALSE(Msg::Serialize(stream, checksum));
    auto mails = std::vector<std::shared_ptr<Msgs::MailData>>{std::make_shared<Msgs::MailData>()};
    mails.front()->state = static_cast<Msgs::MailData::State>(3);
    EXPECT_FALSE(Msg::Serialize(stream, Msgs::ResFetchMails(0, 1, mails)));
    Msgs::ReqNetworkDelegate relay("10.0.0.1", 9000, static_cast<NetworkDelegateType>(5));
    EXPECT_FALSE(Msg::Serialize(stream, relay));
    // All three attempts share one stream, so a length of 0 shows that none of them left part of a
    // message behind.
    EXPECT_EQ(stream.Length(), 0u);
    EXPECT_EQ(log.Count(Util::LogLevel::异常), 3);
}

TEST_F(BodyRulesTest, MailsAndTheirHelpers) {
    const platform::DateTime wholeDay(2026, 12, 24);
    const platform::DateTime withSeconds(2026, 12, 24, 8, 30, 15);
    const auto mail = std::make_shared<Msgs::MailData>("m1", Msgs::MailData::State::read, "标题", "内容",
                                                       wholeDay, std::nullopt);
    EXPECT_EQ(mail->ToString(), "m1\nread\n标题\n内容");
    const auto decoded = RoundTrip(Msgs::ResFetchMails(0, 1, std::vector{mail}));
    ASSERT_EQ(decoded->mailDatas->size(), 1u);
    EXPECT_EQ(decoded->mailDatas->front()->sendDateTime, wholeDay);
    EXPECT_EQ(decoded->mailDatas->front()->title, "标题");

    // A whole day travels as days without a unit field, a time with seconds in seconds (unit 3).
    Msgs::MailData day;
    day.sendDateTime = wholeDay;
    // The expected bytes are built with protobuf's own writer, so the codec's date encoding is not
    // checked against itself.
    const std::string dayBody = EncodeBody(day);
    const std::int64_t days =
        (wholeDay.Ticks() - platform::DateTime::UnixEpochTicks) / platform::TimeSpan::TicksPerDay;
    std::string expectedDay;
    {
        // The writer may hold bytes back until it is destroyed, so the string is complete only
        // after this block ends.
        google::protobuf::io::StringOutputStream sink(&expectedDay);
        google::protobuf::io::CodedOutputStream out(&sink);
        out.WriteTag(0x32);
        // The length counts the one-byte inner key and the ZigZag day number. The date is day
        // 20811 since 1970, ZigZag makes it 41622, and that takes three varint bytes, so the
        // length is 4.
        out.WriteVarint32(1 +
                          static_cast<std::uint32_t>(google::protobuf::io::CodedOutputStream::VarintSize64(
                              bodycodec::Wire::ZigZagEncode64(days))));
        out.WriteTag(0x08);
        out.WriteVarint64(bodycodec::Wire::ZigZagEncode64(days));
    }
    EXPECT_EQ(dayBody, expectedDay);
    Msgs::MailData seconds;
    seconds.sendDateTime = withSeconds;
    const std::string secondsBody = EncodeBody(seconds);
    // Only the tail is compared: 0x10 0x03 is the unit field at tag 2, which the whole-day form
    // leaves out.
    EXPECT_EQ(secondsBody.substr(secondsBody.size() - 2), std::string("\x10\x03", 2));

    std::vector<std::string> ids{"a", "b"};
    const Msgs::ReqReadMail read(ids);
    ids.push_back("c");
    // The request holds its own copy of the ids, so the one added to the caller's vector
    // afterwards does not reach it.
    EXPECT_EQ(read.mailIds->size(), 2u);
    EXPECT_EQ(Msgs::ReqReadMail(std::string("z")).mailIds, (std::vector<std::string>{"z"}));
}

// Both constructors write their arguments at tags 1, 2 and 3 in turn, so swapping the last two
// numbers would still give a well-formed body. Different values in each place make such a swap
// visible.
TEST_F(BodyRulesTest, GiftAndBoxItemsListTheirNumbersInOppositeOrder) {
    EXPECT_EQ(EncodeBody(Msgs::GiftBoxSubItem(1, 2, 3)), std::string("\x08\x01\x10\x02\x18\x03", 6));
    // The reward-box item: old number at tag 2, added number at tag 3.
    EXPECT_EQ(EncodeBody(Msgs::CmdOpenMagicBoxResult::ItemInfo(1, 3, 2)),
              std::string("\x08\x01\x10\x03\x18\x02", 6));
}

TEST_F(BodyRulesTest, ConstructorsThatCopyFromTheProfile) {
    PlayerData profile;
    profile.mHeadIcon = "h";
    profile.mExp = 5;
    profile.mLevel = 2;
    profile.mGameCurrency = 100;
    profile.mDiamond = 7;
    profile.mPasswordCard = 3;
    profile.mDoublePasswordCard = 4;
    profile.mLadderLevel->mIntegral = 50;

    const Msgs::CmdSyncBaseAttrib sync(profile);
    EXPECT_EQ(sync.level, 2);
    EXPECT_EQ(sync.doublePasswordCard, 4);
    // Because the record is shared, a later change to the profile's ladder also changes this
    // message until it is encoded.
    EXPECT_EQ(sync.ladderLevel, profile.mLadderLevel); // shared, not copied

    Msgs::ReqGDModifyPlayerData debug(profile);
    EXPECT_EQ(debug.playerData->mGameCurrency, 100);
    // The debug request takes over only part of the profile: the currency arrives, while the
    // double password cards stay 0 although the profile has 4, and the head icon stays unset.
    EXPECT_EQ(debug.playerData->mDoublePasswordCard, 0);
    EXPECT_FALSE(debug.playerData->mHeadIcon.has_value());
    debug.ModifyPlayerDiamond(9);
    EXPECT_EQ(debug.playerData->mDiamond, 9);
    // The request edits a profile of its own, so the source keeps its 7 diamonds.
    EXPECT_EQ(profile.mDiamond, 7);

    const auto reject = Msgs::ResNetworkDelegate::Reject();
    EXPECT_TRUE(reject->reject);
    EXPECT_EQ(TagsOf(BodyOf(*reject)), (std::vector<int>{3}));
}

TEST_F(BodyRulesTest, RelayHandshakeIsStampedAndAuthenticated) {
    const Msgs::ReqNetworkDelegate relay("203.0.113.5", 9000, NetworkDelegateType::GameModeTCP);
    EXPECT_EQ(relay.magicValue->size(), 24u);
    // The value depends on the type, the address, the port and the date stamped at construction,
    // so it has to be recomputed with the stored date; the current time would give a different
    // input.
    EXPECT_EQ(relay.magicValue, Msgs::ReqNetworkDelegate::MagicValue(NetworkDelegateType::GameModeTCP,
                                                                     "203.0.113.5", 9000, relay.currentDate));
    EXPECT_NE(relay.magicValue, Msgs::ReqNetworkDelegate::MagicValue(NetworkDelegateType::TCP, "203.0.113.5",
                                                                     9000, relay.currentDate));
    // The date must survive the trip exactly, since a receiver needs the same stamp to arrive at
    // the same value.
    const auto decoded = RoundTrip(relay);
    EXPECT_EQ(decoded->currentDate, relay.currentDate);
    EXPECT_EQ(decoded->delegateType, NetworkDelegateType::GameModeTCP);
}

} // namespace
