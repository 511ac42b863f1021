/*
 * Gives the match, relay, report and debug messages their constructors and field tables, and holds
 * the hand-written coding for what does not fit a table. A Fields() table ties members to tag
 * numbers and names, and a message without body fields returns an empty one. Frames take another
 * way: ReqSubmitFrame and CmdReleaseFrames append them in WriteTail and take them back in
 * ReadTail, and data cut short there ends in a BodyError. The relay handshake hashes its own
 * fields into magicValue with a pattern that all threads share under a mutex, so the pattern has
 * to be set before the requests that should use it are built.
 */
#include "net/messages/MatchMsgs.h"

#include "foundation/MemoryStream.h"
#include "foundation/Stream.h"
#include "foundation/Util.h"
#include "net/messages/GzipBytes.h"

#include <array>
#include <mutex>
#include <utility>

namespace Msgs {

// Sets only part of the record: winOrLosePDNum, the doublePasswordCard pair, the three count maps,
// pickUpHPBagCount and spentMoney have no parameter and keep their in-class defaults until the
// caller assigns them. Many neighbouring parameters are std::int32_t, so two swapped arguments
// still compile; check the order against the declaration.
GVGResult::GVGResult(Text playerName_, bool isWin_, bool isLose_, Fix64 winOrLosePDMag_, std::int32_t rank_,
                     std::int32_t rankPDNum_, std::int32_t killCount_, std::int32_t killCountPDNum_,
                     std::int32_t maxContinuousKillCount_, std::int32_t maxContinuousKillCountPDNum_,
                     bool isMVP_, std::int32_t mvpPDNum_, std::int32_t totalPDNum_, std::int32_t lastLevel_,
                     std::int32_t lastEXP_, std::int32_t addEXP_)
    : playerName(std::move(playerName_))
    , isWin(isWin_)
    , isLose(isLose_)
    , winOrLosePDMag(winOrLosePDMag_)
    , rank(rank_)
    , rankPDNum(rankPDNum_)
    , killCount(killCount_)
    , killCountPDNum(killCountPDNum_)
    , maxContinuousKillCount(maxContinuousKillCount_)
    , maxContinuousKillCountPDNum(maxContinuousKillCountPDNum_)
    , isMVP(isMVP_)
    , mvpPDNum(mvpPDNum_)
    , totalPDNum(totalPDNum_)
    , lastLevel(lastLevel_)
    , lastEXP(lastEXP_)
    , addEXP(addEXP_) {}

// The tag belongs to the member, not to its place in the class, so members may be reordered but
// their numbers have to stay in step with proto/match.proto. The numbers run from 1 to 19 and go
// on at 30 to 34.
BodyFields<GVGResult> GVGResult::Fields() {
    // The table is static constexpr because it is handed to CompiledFields as a template argument,
    // which needs a constant with static storage; an ordinary local array would not compile. The
    // other tables here are built the same way for the same reason.
    static constexpr FieldEntry<GVGResult> fields[] = {
        Field<&GVGResult::playerName>(1, "playerName"),
        Field<&GVGResult::isWin>(2, "isWin"),
        Field<&GVGResult::isLose>(3, "isLose"),
        Field<&GVGResult::winOrLosePDMag>(4, "winOrLosePDMag"),
        Field<&GVGResult::winOrLosePDNum>(5, "winOrLosePDNum"),
        Field<&GVGResult::rank>(6, "rank"),
        Field<&GVGResult::rankPDNum>(7, "rankPDNum"),
        Field<&GVGResult::killCount>(8, "killCount"),
        Field<&GVGResult::killCountPDNum>(9, "killCountPDNum"),
        Field<&GVGResult::maxContinuousKillCount>(10, "maxContinuousKillCount"),
        Field<&GVGResult::maxContinuousKillCountPDNum>(11, "maxContinuousKillCountPDNum"),
        Field<&GVGResult::isMVP>(12, "isMVP"),
        Field<&GVGResult::mvpPDNum>(13, "mvpPDNum"),
        Field<&GVGResult::totalPDNum>(14, "totalPDNum"),
        Field<&GVGResult::lastLevel>(15, "lastLevel"),
        Field<&GVGResult::lastEXP>(16, "lastEXP"),
        Field<&GVGResult::addEXP>(17, "addEXP"),
        Field<&GVGResult::doublePasswordCardFrom>(18, "doublePasswordCardFrom"),
        Field<&GVGResult::doublePasswordCardTo>(19, "doublePasswordCardTo"),
        Field<&GVGResult::weaponKillCount>(30, "weaponKillCount"),
        Field<&GVGResult::pickUpWeaponCount>(31, "pickUpWeaponCount"),
        Field<&GVGResult::pickUpHPBagCount>(32, "pickUpHPBagCount"),
        Field<&GVGResult::heroKillCount>(33, "heroKillCount"),
        Field<&GVGResult::spentMoney>(34, "spentMoney"),
    };
    return CompiledFields<fields>();
}

PingResult::PingResult(Text ip_, std::int32_t time1_, std::int32_t time2_, std::int32_t time3_)
    : ip(std::move(ip_))
    , time1(time1_)
    , time2(time2_)
    , time3(time3_) {}

BodyFields<PingResult> PingResult::Fields() {
    static constexpr FieldEntry<PingResult> fields[] = {
        Field<&PingResult::ip>(1, "ip"),
        Field<&PingResult::time1>(2, "time1"),
        Field<&PingResult::time2>(3, "time2"),
        Field<&PingResult::time3>(4, "time3"),
    };
    return CompiledFields<fields>();
}

// An empty BodyFields stands for a body without fields, so the message's type is all it tells. A
// member added to such a class is not part of the body until a table is added here.
BodyFields<ReqGVGEnter> ReqGVGEnter::Fields() {
    return {};
}

ResGVGEnter::ResGVGEnter(PlayerId playerId_, std::uint32_t runtimeUniqueId_, Text tcpIp_,
                         std::int32_t tcpPort_, Text gvgname_, std::int32_t randomSeed_)
    : playerId(playerId_)
    , runtimeUniqueId(runtimeUniqueId_)
    , tcpIp(std::move(tcpIp_))
    , tcpPort(tcpPort_)
    , gvgname(std::move(gvgname_))
    , randomSeed(randomSeed_) {}

// The table lists the members by tag, and the constructor takes them in the same order. Both
// std::int32_t members, tcpPort and randomSeed, stand apart there, with a Text between them.
BodyFields<ResGVGEnter> ResGVGEnter::Fields() {
    static constexpr FieldEntry<ResGVGEnter> fields[] = {
        Field<&ResGVGEnter::playerId>(1, "playerId"),
        Field<&ResGVGEnter::runtimeUniqueId>(2, "runtimeUniqueId"),
        Field<&ResGVGEnter::tcpIp>(3, "tcpIp"),
        Field<&ResGVGEnter::tcpPort>(4, "tcpPort"),
        Field<&ResGVGEnter::gvgname>(5, "gvgname"),
        Field<&ResGVGEnter::randomSeed>(6, "randomSeed"),
    };
    return CompiledFields<fields>();
}

BodyFields<CmdGVGEnterFail> CmdGVGEnterFail::Fields() {
    return {};
}

BodyFields<ReqGVGLeave> ReqGVGLeave::Fields() {
    return {};
}

BodyFields<CmdGVGLeave> CmdGVGLeave::Fields() {
    return {};
}

// Takes a share in the caller's record instead of copying it. A change made to that GVGResult
// through another pointer is therefore seen by this message too.
CmdGVGResult::CmdGVGResult(std::shared_ptr<GVGResult> result_)
    : result(std::move(result_)) {}

BodyFields<CmdGVGResult> CmdGVGResult::Fields() {
    static constexpr FieldEntry<CmdGVGResult> fields[] = {
        Field<&CmdGVGResult::result>(1, "result"),
    };
    return CompiledFields<fields>();
}

ReqGVGResult::ReqGVGResult(std::shared_ptr<GVGResult> result_)
    : result(std::move(result_)) {}

// Looks like the table of CmdGVGResult but cannot be shared with it, because the member pointer in
// the entry belongs to one class.
BodyFields<ReqGVGResult> ReqGVGResult::Fields() {
    static constexpr FieldEntry<ReqGVGResult> fields[] = {
        Field<&ReqGVGResult::result>(1, "result"),
    };
    return CompiledFields<fields>();
}

ReqGuideCombatFinish::ReqGuideCombatFinish(Text playerName_)
    : playerName(std::move(playerName_)) {}

BodyFields<ReqGuideCombatFinish> ReqGuideCombatFinish::Fields() {
    static constexpr FieldEntry<ReqGuideCombatFinish> fields[] = {
        Field<&ReqGuideCombatFinish::playerName>(1, "playerName"),
    };
    return CompiledFields<fields>();
}

ResGuideCombatFinish::ResGuideCombatFinish(Text playerName_, std::int32_t totalPDNum_,
                                           std::int32_t lastLevel_, std::int32_t lastEXP_,
                                           std::int32_t addEXP_)
    : playerName(std::move(playerName_))
    , totalPDNum(totalPDNum_)
    , lastLevel(lastLevel_)
    , lastEXP(lastEXP_)
    , addEXP(addEXP_) {}

// These members also occur in GVGResult under other tags: totalPDNum is 2 here and 14 there,
// addEXP is 5 here and 17 there. Entries copied from one table to the other need new numbers.
BodyFields<ResGuideCombatFinish> ResGuideCombatFinish::Fields() {
    static constexpr FieldEntry<ResGuideCombatFinish> fields[] = {
        Field<&ResGuideCombatFinish::playerName>(1, "playerName"),
        Field<&ResGuideCombatFinish::totalPDNum>(2, "totalPDNum"),
        Field<&ResGuideCombatFinish::lastLevel>(3, "lastLevel"),
        Field<&ResGuideCombatFinish::lastEXP>(4, "lastEXP"),
        Field<&ResGuideCombatFinish::addEXP>(5, "addEXP"),
    };
    return CompiledFields<fields>();
}

ReqTimeSync::ReqTimeSync(std::int64_t clientTime_)
    : clientTime(clientTime_) {}

BodyFields<ReqTimeSync> ReqTimeSync::Fields() {
    static constexpr FieldEntry<ReqTimeSync> fields[] = {
        Field<&ReqTimeSync::clientTime>(1, "clientTime"),
    };
    return CompiledFields<fields>();
}

ResTimeSync::ResTimeSync(std::int64_t clientTime_, float stayServerTime_, std::int64_t serverTime_)
    : clientTime(clientTime_)
    , stayServerTime(stayServerTime_)
    , serverTime(serverTime_) {}

BodyFields<ResTimeSync> ResTimeSync::Fields() {
    static constexpr FieldEntry<ResTimeSync> fields[] = {
        Field<&ResTimeSync::clientTime>(1, "clientTime"),
        Field<&ResTimeSync::stayServerTime>(2, "stayServerTime"),
        Field<&ResTimeSync::serverTime>(3, "serverTime"),
    };
    return CompiledFields<fields>();
}

BodyFields<ReqSubmitFrame> ReqSubmitFrame::Fields() {
    return {};
}

// Only startFrameIndex is a body field. frameList is left out because WriteTail encodes it after
// the body; an entry for it here would put the frames into the message twice.
BodyFields<CmdReleaseFrames> CmdReleaseFrames::Fields() {
    static constexpr FieldEntry<CmdReleaseFrames> fields[] = {
        Field<&CmdReleaseFrames::startFrameIndex>(1, "startFrameIndex"),
    };
    return CompiledFields<fields>();
}

// The parameters come in the opposite order to the members and tags: runtimeUniqueID first,
// playerId second.
ReqGameModeConnectionAuth::ReqGameModeConnectionAuth(std::uint32_t runtimeUniqueID_, PlayerId playerId_)
    : playerId(playerId_)
    , runtimeUniqueID(runtimeUniqueID_) {}

BodyFields<ReqGameModeConnectionAuth> ReqGameModeConnectionAuth::Fields() {
    static constexpr FieldEntry<ReqGameModeConnectionAuth> fields[] = {
        Field<&ReqGameModeConnectionAuth::playerId>(1, "playerId"),
        Field<&ReqGameModeConnectionAuth::runtimeUniqueID>(2, "runtimeUniqueID"),
    };
    return CompiledFields<fields>();
}

// magicValue is computed from the other four members listed here. currentDate travels with it, so
// the receiving side can build the same text from the same second.
BodyFields<ReqNetworkDelegate> ReqNetworkDelegate::Fields() {
    static constexpr FieldEntry<ReqNetworkDelegate> fields[] = {
        Field<&ReqNetworkDelegate::dstIp>(1, "dstIp"),
        Field<&ReqNetworkDelegate::dstPort>(2, "dstPort"),
        Field<&ReqNetworkDelegate::delegateType>(3, "delegateType"),
        Field<&ReqNetworkDelegate::magicValue>(4, "magicValue"),
        Field<&ReqNetworkDelegate::currentDate>(5, "currentDate"),
    };
    return CompiledFields<fields>();
}

ResNetworkDelegate::ResNetworkDelegate(Text delegateIp_, std::int32_t delegatePort_)
    : delegateIp(std::move(delegateIp_))
    , delegatePort(delegatePort_) {}

BodyFields<ResNetworkDelegate> ResNetworkDelegate::Fields() {
    static constexpr FieldEntry<ResNetworkDelegate> fields[] = {
        Field<&ResNetworkDelegate::delegateIp>(1, "delegateIp"),
        Field<&ResNetworkDelegate::delegatePort>(2, "delegatePort"),
        Field<&ResNetworkDelegate::reject>(3, "reject"),
    };
    return CompiledFields<fields>();
}

// recvTick has no parameter and stays 0 until someone fills it in, although it is sent as field 3.
ReqNetworkDelegateState::ReqNetworkDelegateState(std::int32_t order_, std::int64_t sendTick_)
    : order(order_)
    , sendTick(sendTick_) {}

BodyFields<ReqNetworkDelegateState> ReqNetworkDelegateState::Fields() {
    static constexpr FieldEntry<ReqNetworkDelegateState> fields[] = {
        Field<&ReqNetworkDelegateState::order>(1, "order"),
        Field<&ReqNetworkDelegateState::sendTick>(2, "sendTick"),
        Field<&ReqNetworkDelegateState::recvTick>(3, "recvTick"),
    };
    return CompiledFields<fields>();
}

ReqReportLog::ReqReportLog(Text logString_, Text stackTrace_)
    : logString(std::move(logString_))
    , stackTrace(std::move(stackTrace_)) {}

BodyFields<ReqReportLog> ReqReportLog::Fields() {
    static constexpr FieldEntry<ReqReportLog> fields[] = {
        Field<&ReqReportLog::logString>(1, "logString"),
        Field<&ReqReportLog::stackTrace>(2, "stackTrace"),
    };
    return CompiledFields<fields>();
}

// The optional is moved as a whole, so an absent list stays absent and an empty list stays empty;
// the two are different values of the member.
ReqReportOfflineLogin::ReqReportOfflineLogin(std::optional<std::vector<platform::DateTime>> loginDateTimes_)
    : loginDateTimes(std::move(loginDateTimes_)) {}

BodyFields<ReqReportOfflineLogin> ReqReportOfflineLogin::Fields() {
    static constexpr FieldEntry<ReqReportOfflineLogin> fields[] = {
        Field<&ReqReportOfflineLogin::loginDateTimes>(1, "loginDateTimes"),
    };
    return CompiledFields<fields>();
}

ReqReportOfflineGame::ReqReportOfflineGame(std::optional<std::vector<platform::DateTime>> gameDateTimes_)
    : gameDateTimes(std::move(gameDateTimes_)) {}

BodyFields<ReqReportOfflineGame> ReqReportOfflineGame::Fields() {
    static constexpr FieldEntry<ReqReportOfflineGame> fields[] = {
        Field<&ReqReportOfflineGame::gameDateTimes>(1, "gameDateTimes"),
    };
    return CompiledFields<fields>();
}

// The class has no constructor for these values, so the sender sets the members one by one; what
// it leaves out keeps the default from the class.
BodyFields<ReqReportNetworkQos> ReqReportNetworkQos::Fields() {
    static constexpr FieldEntry<ReqReportNetworkQos> fields[] = {
        Field<&ReqReportNetworkQos::location>(1, "location"),
        Field<&ReqReportNetworkQos::networkType>(2, "networkType"),
        Field<&ReqReportNetworkQos::delegateAddr>(3, "delegateAddr"),
        Field<&ReqReportNetworkQos::serverAddr>(4, "serverAddr"),
        Field<&ReqReportNetworkQos::minDelay>(5, "minDelay"),
        Field<&ReqReportNetworkQos::maxDelay>(6, "maxDelay"),
        Field<&ReqReportNetworkQos::averageDelay>(7, "averageDelay"),
        Field<&ReqReportNetworkQos::packageAmount>(8, "packageAmount"),
        Field<&ReqReportNetworkQos::adBeginInit>(9, "adBeginInit"),
        Field<&ReqReportNetworkQos::adPreloadDone>(10, "adPreloadDone"),
        Field<&ReqReportNetworkQos::adProvider>(11, "adProvider"),
    };
    return CompiledFields<fields>();
}

ReqPingResult::ReqPingResult(Text id_, std::optional<std::vector<std::shared_ptr<PingResult>>> pingResults_,
                             Text tcpDelegateStates_)
    : id(std::move(id_))
    , pingResults(std::move(pingResults_))
    , tcpDelegateStates(std::move(tcpDelegateStates_)) {}

BodyFields<ReqPingResult> ReqPingResult::Fields() {
    static constexpr FieldEntry<ReqPingResult> fields[] = {
        Field<&ReqPingResult::id>(1, "id"),
        Field<&ReqPingResult::pingResults>(2, "pingResults"),
        Field<&ReqPingResult::tcpDelegateStates>(3, "tcpDelegateStates"),
    };
    return CompiledFields<fields>();
}

CmdStartPing::CmdStartPing(Text id_)
    : id(std::move(id_)) {}

BodyFields<CmdStartPing> CmdStartPing::Fields() {
    static constexpr FieldEntry<CmdStartPing> fields[] = {
        Field<&CmdStartPing::id>(1, "id"),
    };
    return CompiledFields<fields>();
}

BodyFields<ReqGDModifyPlayerData> ReqGDModifyPlayerData::Fields() {
    static constexpr FieldEntry<ReqGDModifyPlayerData> fields[] = {
        Field<&ReqGDModifyPlayerData::playerData>(1, "playerData"),
    };
    return CompiledFields<fields>();
}

BodyFields<ResGDModifyPlayerData> ResGDModifyPlayerData::Fields() {
    return {};
}

ReqGDGivePlayerItem::ReqGDGivePlayerItem(std::int32_t itemId_, std::int32_t number_)
    : itemId(itemId_)
    , number(number_) {}

BodyFields<ReqGDGivePlayerItem> ReqGDGivePlayerItem::Fields() {
    static constexpr FieldEntry<ReqGDGivePlayerItem> fields[] = {
        Field<&ReqGDGivePlayerItem::itemId>(1, "itemId"),
        Field<&ReqGDGivePlayerItem::number>(2, "number"),
    };
    return CompiledFields<fields>();
}

BodyFields<ReqGDRefreshAllStore> ReqGDRefreshAllStore::Fields() {
    return {};
}

ReqGDSendMail::ReqGDSendMail(Text title_, Text content_,
                             std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_)
    : title(std::move(title_))
    , content(std::move(content_))
    , items(std::move(items_)) {}

// Each item is a pair of two std::int32_t values without names of their own, so the order within
// the pair matters and the compiler cannot check it.
BodyFields<ReqGDSendMail> ReqGDSendMail::Fields() {
    static constexpr FieldEntry<ReqGDSendMail> fields[] = {
        Field<&ReqGDSendMail::title>(1, "title"),
        Field<&ReqGDSendMail::content>(2, "content"),
        Field<&ReqGDSendMail::items>(3, "items"),
    };
    return CompiledFields<fields>();
}

ReqGDModifyFastGamePower::ReqGDModifyFastGamePower(std::int32_t fastGamePower_)
    : fastGamePower(fastGamePower_) {}

BodyFields<ReqGDModifyFastGamePower> ReqGDModifyFastGamePower::Fields() {
    static constexpr FieldEntry<ReqGDModifyFastGamePower> fields[] = {
        Field<&ReqGDModifyFastGamePower::fastGamePower>(1, "fastGamePower"),
    };
    return CompiledFields<fields>();
}

BodyFields<ReqGDModifyDailyTaskIntegral> ReqGDModifyDailyTaskIntegral::Fields() {
    return {};
}

ReqGDModifyDailyTaskProgress::ReqGDModifyDailyTaskProgress(std::int32_t taskId_)
    : taskId(taskId_) {}

BodyFields<ReqGDModifyDailyTaskProgress> ReqGDModifyDailyTaskProgress::Fields() {
    static constexpr FieldEntry<ReqGDModifyDailyTaskProgress> fields[] = {
        Field<&ReqGDModifyDailyTaskProgress::taskId>(1, "taskId"),
    };
    return CompiledFields<fields>();
}

} // namespace Msgs

namespace {

// A frame list above this many encoded bytes travels gzip-compressed.
constexpr std::size_t kRawFrameListLimit = 1024;
// The most a compressed frame list may inflate to: the largest packet any link takes.
constexpr std::size_t kMaxInflatedFrameList = 256 * 1024;
// The writer puts 0 for an uncompressed list, but the reader compares with this value only, so 0
// and 2 to 255 are all read as uncompressed.
constexpr std::uint8_t kCompressedFlag = 1;

// The frame list's encoding (count, then the frames), throwing when a frame cannot be encoded.
void WriteFrameList(ByteWriter& out, const FrameList& list) {
    // The count goes first because ReadFrameList has no end mark to look for: it reads exactly
    // this many frames. frameCount() therefore has to agree with the number of entries in
    // list.frames that the loop writes.
    out.I32(list.frameCount());
    for (const std::shared_ptr<Frame>& frame : list.frames) {
        // By now the count and the earlier frames may already be written.
        // CmdReleaseFrames::WriteTail passes its scratch buffer as the target, so this throw
        // leaves the message's own output untouched.
        if (frame == nullptr) {
            throw BodyError("a released frame list holds a null frame");
        }
        Frame::Append(out, *frame);
    }
}

// The most frames one frame list may announce: a release holds up to 200, and every frame read is
// made on the heap, so a larger count is refused before anything is made.
constexpr std::int32_t kMaxFrameListCount = 4096;

// The thread's buffer for a frame list before it is compressed, kept between releases.
std::vector<std::uint8_t>& FrameListScratch() {
    // clear() drops the contents but keeps the capacity, so later releases on this thread seldom
    // need to allocate. Each call empties the same vector again: finish with the returned
    // reference before calling a second time on the same thread, and never hand it to another
    // thread.
    thread_local std::vector<std::uint8_t> scratch;
    scratch.clear();
    return scratch;
}

// Reads a whole frame list; the data must hold every frame it announces.
std::shared_ptr<FrameList> ReadFrameList(Stream& stream) {
    // Fewer than four bytes cannot hold the count, and going on would build a number partly from
    // the zeros the array starts with.
    std::array<std::uint8_t, 4> countBytes{};
    if (stream.Read(countBytes) < countBytes.size()) {
        throw BodyError("the frame list's count is cut short");
    }
    // The count is little-endian: the bytes 44, 1, 0, 0 give 44 + 1 * 256 = 300. Each byte is
    // widened to std::uint32_t before the shift, because a plain std::uint8_t would be promoted to
    // int and a high byte of 128 or more would be shifted into its sign bit.
    const auto count = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(countBytes[0]) | static_cast<std::uint32_t>(countBytes[1]) << 8 |
        static_cast<std::uint32_t>(countBytes[2]) << 16 | static_cast<std::uint32_t>(countBytes[3]) << 24);
    // Four bytes of 255 arrive here as -1. Without this check the loop below would simply not run
    // and such data would pass as an empty list.
    if (count < 0) {
        throw BodyError("negative frame count " + std::to_string(count));
    }
    // The limit itself is allowed: 4096 passes and 4097 is refused. The check stands before the
    // loop so that a wrong count cannot start a long run of allocations.
    if (count > kMaxFrameListCount) {
        throw BodyError("frame count " + std::to_string(count) + " above " +
                        std::to_string(kMaxFrameListCount));
    }
    // A count of zero skips the loop and gives an empty list, not a null one. The list reaches the
    // caller only when it is complete; a throw on the way frees it together with the frames read
    // so far.
    auto list = std::make_shared<FrameList>();
    for (std::int32_t i = 0; i < count; ++i) {
        Frame::DataEnd end = Frame::DataEnd::No;
        std::shared_ptr<Frame> frame = Frame::Read(stream, end);
        // Any end of data is an error here, even one that falls exactly between two frames,
        // because the count promised another. With 3 announced and the data ending in the third, i
        // is 2 and the message reports 2 whole. ReqSubmitFrame::ReadTail is more lenient and
        // refuses only DataEnd::InsideFrame.
        if (end != Frame::DataEnd::No) {
            throw BodyError("frame list cut short: " + std::to_string(count) + " frames announced, " +
                            std::to_string(i) + " whole");
        }
        list->frames.push_back(std::move(frame));
    }
    return list;
}

// The rest of the stream, at most `limit` bytes (more fails).
std::vector<std::uint8_t> ReadRest(Stream& stream, std::size_t limit) {
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kPiece = 4096;
    for (;;) {
        const std::size_t old = bytes.size();
        if (old > limit) {
            throw BodyError("compressed frame list too long");
        }
        // Grows by a whole piece, reads straight into the new part, then trims to what really
        // arrived. For 10000 bytes the reads give 4096, 4096 and 1808, and the vector ends at
        // 10000.
        bytes.resize(old + kPiece);
        const std::size_t got = stream.Read(std::span(bytes).subspan(old, kPiece));
        bytes.resize(old + got);
        // A short read is taken as the end of the stream, so Stream::Read has to fill the span
        // whenever enough data is left. A length that is an exact multiple of 4096 takes one more
        // read, which returns 0.
        if (got < kPiece) {
            return bytes;
        }
    }
}

// The relays' authentication pattern: set on the main thread, read by relay choosers on worker threads.
std::mutex magicPatternLock;
// In force until SetMagicPattern replaces it. Touch it only with magicPatternLock held; readers go
// through MagicPattern().
std::string magicPattern = "{0}|{1}|{2}|{3}";

std::string MagicPattern() {
    std::lock_guard lock(magicPatternLock);
    // Returns a copy, made before the lock is released. A reference would let the caller read the
    // string while another thread replaces it.
    return magicPattern;
}

// Works for 0 to 99 only: 7 gives "07" and 42 gives "42", while from 100 on the first character is
// no longer a digit. The callers pass months, days, hours, minutes and seconds, which fit.
std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

} // namespace

namespace Msgs {

ReqSubmitFrame::ReqSubmitFrame(std::shared_ptr<Frame> frame_)
    : frame(std::move(frame_)) {}

void ReqSubmitFrame::WriteTail(std::vector<std::uint8_t>& out) const {
    // A null frame cannot be encoded, and the check comes before the writer is made, so nothing is
    // appended in that case. This is what a default-constructed message without an assigned frame
    // runs into.
    if (frame == nullptr) {
        throw BodyError("ReqSubmitFrame without a frame");
    }
    ByteWriter writer(out);
    Frame::Append(writer, *frame);
}

void ReqSubmitFrame::ReadTail(Stream& stream) {
    Frame::DataEnd end = Frame::DataEnd::No;
    // The member is assigned before the check below, so after a throw it no longer holds its
    // former value.
    frame = Frame::Read(stream, end);
    // A missing tail is an empty frame; only a frame that starts and is cut short is refused.
    if (end == Frame::DataEnd::InsideFrame) {
        throw BodyError("ReqSubmitFrame: the frame is cut short");
    }
}

CmdReleaseFrames::CmdReleaseFrames(std::int32_t startFrameIndex_, std::shared_ptr<FrameList> frameList_)
    : startFrameIndex(startFrameIndex_)
    , frameList(std::move(frameList_)) {}

void CmdReleaseFrames::WriteTail(std::vector<std::uint8_t>& out) const {
    // Null and empty differ: a null list is refused, while an empty one is written as flag 0 and a
    // count of 0.
    if (frameList == nullptr) {
        throw BodyError("CmdReleaseFrames without a frame list");
    }
    // The list is encoded aside first, because the flag goes in front of it and depends on its
    // encoded size, which is known only afterwards.
    std::vector<std::uint8_t>& encoded = FrameListScratch();
    ByteWriter writer(encoded);
    WriteFrameList(writer, *frameList);
    // The size compared is that of the encoding without the flag: 1024 bytes still go raw and make
    // a tail of 1025, and 1025 bytes are compressed.
    if (encoded.size() <= kRawFrameListLimit) {
        out.push_back(0);
        out.insert(out.end(), encoded.begin(), encoded.end());
        return;
    }
    // The flag stays outside the gzip stream, since the reader needs it to decide whether to
    // inflate at all. CompressTo has to append to out, which already holds the flag and may hold
    // more before it.
    out.push_back(kCompressedFlag);
    GzipBytes::CompressTo(encoded, out);
}

void CmdReleaseFrames::ReadTail(Stream& stream) {
    std::uint8_t flag = 0;
    if (stream.Read(std::span(&flag, 1)) == 0) {
        // A release without tail carries no frames.
        frameList = std::make_shared<FrameList>();
        return;
    }
    // The rest of the stream is the list itself, so it is read in place without an intermediate
    // copy.
    if (flag != kCompressedFlag) {
        frameList = ReadFrameList(stream);
        return;
    }
    const std::vector<std::uint8_t> compressed = ReadRest(stream, kMaxInflatedFrameList);
    // The size limit goes into Decompress because a small compressed input can inflate to a very
    // large one. The result is wrapped in a stream so that both paths end in ReadFrameList and
    // share its checks on the count and on missing frames.
    MemoryStream inflated(GzipBytes::Decompress(compressed, kMaxInflatedFrameList));
    // Assigned only after the whole list was read, so when ReadFrameList throws, the member keeps
    // the list it had.
    frameList = ReadFrameList(inflated);
}

// Builds a request ready to send: it stamps the current UTC time and derives magicValue from it.
// Nothing recomputes the value later, so changing dstIp, dstPort, delegateType or currentDate
// afterwards means calling MagicValue again.
ReqNetworkDelegate::ReqNetworkDelegate(Text ip, std::int32_t port, NetworkDelegateType delegateType_)
    : dstIp(std::move(ip))
    , dstPort(port)
    , delegateType(delegateType_)
    , currentDate(platform::DateTime::UtcNow()) {
    // Done in the body because magicValue is declared before currentDate: in the initializer list
    // it would be computed while currentDate is not yet constructed. It reads dstIp, not ip, since
    // ip has been moved from. An absent address counts as an empty string.
    magicValue = MagicValue(delegateType, dstIp.value_or(""), dstPort, currentDate);
}

// Requests built earlier keep the value computed from the former pattern; only later calls of
// MagicValue see the new one.
void ReqNetworkDelegate::SetMagicPattern(std::string pattern) {
    std::lock_guard lock(magicPatternLock);
    magicPattern = std::move(pattern);
}

std::string ReqNetworkDelegate::MagicValue(NetworkDelegateType type, std::string_view ip, std::int32_t port,
                                           const platform::DateTime& utc) {
    // The date is UTC with every part after the year padded to two digits, so month 3, day 5,
    // 07:08:09 add "0305070809" to the year. Without the padding different times could give the
    // same text. The year itself is not padded.
    const std::string date = std::to_string(utc.Year()) + TwoDigits(utc.Month()) + TwoDigits(utc.Day()) +
                             TwoDigits(utc.Hour()) + TwoDigits(utc.Minute()) + TwoDigits(utc.Second());
    // The index in this array is the digit between the braces in the pattern, so the order of the
    // entries is part of the agreement with the relays.
    const std::string values[] = {std::to_string(static_cast<std::int32_t>(type)), std::string(ip),
                                  std::to_string(port), date};
    // Works on one copy for the whole call, so a change of the pattern on another thread cannot
    // mix two patterns in one text, and the lock is not held during the hashing.
    const std::string pattern = MagicPattern();
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Recognises exactly three characters: a brace, a digit from 0 to 3, a brace. The length
        // test comes before the look ahead and keeps it inside the string. Anything else, such as
        // "{4}" or a lone brace, is copied as it stands. Inserted values go to text and are not
        // scanned again, so braces in an address would not be replaced.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '3') {
            text += values[pattern[i + 1] - '0'];
            // Skips the digit and the closing brace; the loop's own step passes the opening one.
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return Util::MD5EncodePassword(text);
}

// Makes the refusing answer: reject is set, and the relay address and port keep their defaults.
std::shared_ptr<ResNetworkDelegate> ResNetworkDelegate::Reject() {
    auto msg = std::make_shared<ResNetworkDelegate>();
    msg->reject = true;
    return msg;
}

// Fills the record that the member's in-class initializer has already made, which is why it can be
// dereferenced at once. Only these five values are copied; the other members of playerData_ are
// not taken over and stay at PlayerData's defaults. The caller's record is not shared.
ReqGDModifyPlayerData::ReqGDModifyPlayerData(const PlayerData& playerData_) {
    playerData->mLevel = playerData_.mLevel;
    playerData->mExp = playerData_.mExp;
    playerData->mGameCurrency = playerData_.mGameCurrency;
    playerData->mDiamond = playerData_.mDiamond;
    playerData->mPasswordCard = playerData_.mPasswordCard;
}

namespace {

// The carried record, made again if a caller cleared it.
PlayerData& Carried(std::shared_ptr<PlayerData>& playerData) {
    // The pointer comes in by reference so that the new record is stored in the message itself. A
    // record made here starts from PlayerData's defaults, so values set before the pointer was
    // cleared are gone.
    if (!playerData) {
        playerData = std::make_shared<PlayerData>();
    }
    return *playerData;
}

} // namespace

// Like the setters below, replaces one value with the given number, without adding to it, and
// leaves the rest of the carried record alone.
void ReqGDModifyPlayerData::ModifyPlayerPasswordCard(std::int32_t number) {
    Carried(playerData).mPasswordCard = number;
}

void ReqGDModifyPlayerData::ModifyPlayerDiamond(std::int32_t number) {
    Carried(playerData).mDiamond = number;
}

void ReqGDModifyPlayerData::ModifyPlayerLevel(std::int32_t level) {
    Carried(playerData).mLevel = level;
}

void ReqGDModifyPlayerData::ModifyPlayerExp(std::int32_t exp) {
    Carried(playerData).mExp = exp;
}

void ReqGDModifyPlayerData::ModifyPlayerGameCurrency(std::int32_t gameCurrency) {
    Carried(playerData).mGameCurrency = gameCurrency;
}

} // namespace Msgs
