/*
 * Declares the messages as open data holders: public members with defaults, constructors that fill
 * them, and a static Fields() that names the members belonging to the body. A message derives from
 * MsgOf with itself as the argument, which lets the base reach the Fields() of the concrete class
 * without a virtual call. GVGResult and PingResult have a Fields() too but no such base, since
 * they travel only inside other messages. ReqSubmitFrame and CmdReleaseFrames also override
 * WriteTail and ReadTail, because their frames follow the body instead of being fields in it. A
 * new member is sent only once it is in its class's table or tail.
 */
#pragma once

// The messages of team matches and the tutorial, the game-mode link, relays, reports and debug commands, with
// the records they carry. Tags, defaults and constructors follow the message catalogue; proto/match.proto
// describes the bodies.

#include "combat/match/Frame.h"
#include "combat/match/FrameList.h"
#include "net/messages/MsgOf.h"
#include "net/messages/NetworkDelegateType.h"
#include "net/messages/PlayerData.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Msgs {

// The result of a match for one player, carried by CmdGVGResult and ReqGVGResult through a shared
// pointer. isWin and isLose are separate flags and nothing here ties them together: both are false
// by default, and the class does not stop both from being true.
class GVGResult {
public:
    GVGResult() = default;
    GVGResult(Text playerName_, bool isWin_, bool isLose_, Fix64 winOrLosePDMag_, std::int32_t rank_,
              std::int32_t rankPDNum_, std::int32_t killCount_, std::int32_t killCountPDNum_,
              std::int32_t maxContinuousKillCount_, std::int32_t maxContinuousKillCountPDNum_, bool isMVP_,
              std::int32_t mvpPDNum_, std::int32_t totalPDNum_, std::int32_t lastLevel_,
              std::int32_t lastEXP_, std::int32_t addEXP_);
    static BodyFields<GVGResult> Fields();

    Text playerName;
    bool isWin = false;
    bool isLose = false;
    // A Fix64 and not an integer like its neighbours; winOrLosePDNum below is a separate field
    // that the long constructor does not set.
    Fix64 winOrLosePDMag;
    std::int32_t winOrLosePDNum = 0;
    std::int32_t rank = 0;
    std::int32_t rankPDNum = 0;
    std::int32_t killCount = 0;
    std::int32_t killCountPDNum = 0;
    std::int32_t maxContinuousKillCount = 0;
    std::int32_t maxContinuousKillCountPDNum = 0;
    bool isMVP = false;
    std::int32_t mvpPDNum = 0;
    std::int32_t totalPDNum = 0;
    std::int32_t lastLevel = 0;
    std::int32_t lastEXP = 0;
    std::int32_t addEXP = 0;
    std::int32_t doublePasswordCardFrom = 0;
    std::int32_t doublePasswordCardTo = 0;
    // Absent by default, which is not the same as present but empty. Give this and the other two
    // maps a value before inserting into them, since an optional without a value must not be
    // dereferenced.
    std::optional<std::map<std::int32_t, std::int32_t>> weaponKillCount;
    std::optional<std::map<std::int32_t, std::int32_t>> pickUpWeaponCount;
    std::int32_t pickUpHPBagCount = 0;
    std::optional<std::map<std::int32_t, std::int32_t>> heroKillCount;
    std::int32_t spentMoney = 0;
};

// One entry of ReqPingResult::pingResults: an address text with three times. The defaults of 0
// cannot be told apart from a measured 0.
class PingResult {
public:
    PingResult() = default;
    PingResult(Text ip_, std::int32_t time1_, std::int32_t time2_, std::int32_t time3_);
    static BodyFields<PingResult> Fields();

    Text ip;
    std::int32_t time1 = 0;
    std::int32_t time2 = 0;
    std::int32_t time3 = 0;
};

// No members and an empty field table: receiving the message is the whole information.
// CmdGVGEnterFail, ReqGVGLeave and CmdGVGLeave below work the same way.
class ReqGVGEnter final : public MsgOf<ReqGVGEnter> {
public:
    ReqGVGEnter() = default;
    static BodyFields<ReqGVGEnter> Fields();
};

// The answer that carries what is needed to go on from ReqGVGEnter: player and runtime ids, a TCP
// address with its port, and a random seed.
class ResGVGEnter final : public MsgOf<ResGVGEnter> {
public:
    ResGVGEnter() = default;
    ResGVGEnter(PlayerId playerId_, std::uint32_t runtimeUniqueId_, Text tcpIp_, std::int32_t tcpPort_,
                Text gvgname_, std::int32_t randomSeed_);
    static BodyFields<ResGVGEnter> Fields();

    PlayerId playerId;
    std::uint32_t runtimeUniqueId = 0;
    Text tcpIp;
    std::int32_t tcpPort = 0;
    Text gvgname;
    std::int32_t randomSeed = 0;
};

class CmdGVGEnterFail final : public MsgOf<CmdGVGEnterFail> {
public:
    CmdGVGEnterFail() = default;
    static BodyFields<CmdGVGEnterFail> Fields();
};

class ReqGVGLeave final : public MsgOf<ReqGVGLeave> {
public:
    ReqGVGLeave() = default;
    static BodyFields<ReqGVGLeave> Fields();
};

class CmdGVGLeave final : public MsgOf<CmdGVGLeave> {
public:
    CmdGVGLeave() = default;
    static BodyFields<CmdGVGLeave> Fields();
};

class CmdGVGResult final : public MsgOf<CmdGVGResult> {
public:
    CmdGVGResult() = default;
    explicit CmdGVGResult(std::shared_ptr<GVGResult> result_);
    static BodyFields<CmdGVGResult> Fields();

    // Null after the default constructor, unlike ReqGDModifyPlayerData::playerData, which starts
    // with a record. Check it before use. The record may be shared with other holders of the
    // pointer.
    std::shared_ptr<GVGResult> result;
};

class ReqGVGResult final : public MsgOf<ReqGVGResult> {
public:
    ReqGVGResult() = default;
    explicit ReqGVGResult(std::shared_ptr<GVGResult> result_);
    static BodyFields<ReqGVGResult> Fields();

    std::shared_ptr<GVGResult> result;
};

class ReqGuideCombatFinish final : public MsgOf<ReqGuideCombatFinish> {
public:
    ReqGuideCombatFinish() = default;
    explicit ReqGuideCombatFinish(Text playerName_);
    static BodyFields<ReqGuideCombatFinish> Fields();

    Text playerName;
};

// Holds a small part of what GVGResult holds, under tags of its own, so the two cannot stand in
// for each other.
class ResGuideCombatFinish final : public MsgOf<ResGuideCombatFinish> {
public:
    ResGuideCombatFinish() = default;
    ResGuideCombatFinish(Text playerName_, std::int32_t totalPDNum_, std::int32_t lastLevel_,
                         std::int32_t lastEXP_, std::int32_t addEXP_);
    static BodyFields<ResGuideCombatFinish> Fields();

    Text playerName;
    std::int32_t totalPDNum = 0;
    std::int32_t lastLevel = 0;
    std::int32_t lastEXP = 0;
    std::int32_t addEXP = 0;
};

class ReqTimeSync final : public MsgOf<ReqTimeSync> {
public:
    ReqTimeSync() = default;
    explicit ReqTimeSync(std::int64_t clientTime_);
    // Answers true, as ReqGameModeConnectionAuth does; the other messages declared here do not
    // override it and keep the answer of their base.
    bool CanAnonymitySend() const override { return true; }
    static BodyFields<ReqTimeSync> Fields();

    std::int64_t clientTime = 0;
};

class ResTimeSync final : public MsgOf<ResTimeSync> {
public:
    ResTimeSync() = default;
    ResTimeSync(std::int64_t clientTime_, float stayServerTime_, std::int64_t serverTime_);
    static BodyFields<ResTimeSync> Fields();

    std::int64_t clientTime = 0;
    // A float between two 64-bit integers: arguments convert silently between these types, so a
    // wrong order in the constructor call may compile and lose precision.
    float stayServerTime = 0.0f;
    std::int64_t serverTime = 0;
};

// One frame of the local player's commands. The body has no fields; the frame's encoding follows it as
// the tail, and a tail that does not hold a whole frame fails the decode.
class ReqSubmitFrame final : public MsgOf<ReqSubmitFrame> {
public:
    ReqSubmitFrame() = default;
    explicit ReqSubmitFrame(std::shared_ptr<Frame> frame_);
    static BodyFields<ReqSubmitFrame> Fields();

protected:
    void WriteTail(std::vector<std::uint8_t>& out) const override;
    void ReadTail(Stream& stream) override;

public:
    // Null until it is assigned, given to the constructor or read by ReadTail, and WriteTail
    // throws on null. The frame is shared with the caller, so it should not change while the
    // message is being encoded.
    std::shared_ptr<Frame> frame;
};

// Released logic frames, from startFrameIndex on. The tail after the body: a flag byte, then the frame
// list's encoding, raw (flag 0) when it is at most 1024 bytes, else as one gzip stream (flag 1). Reading:
// no flag byte gives an empty list, any flag but 1 reads the list raw, the inflated list may not exceed
// 256 KiB, a list may announce at most 4096 frames, and a list that does not hold every frame it
// announces fails the decode.
class CmdReleaseFrames final : public MsgOf<CmdReleaseFrames> {
public:
    CmdReleaseFrames() = default;
    CmdReleaseFrames(std::int32_t startFrameIndex_, std::shared_ptr<FrameList> frameList_);
    static BodyFields<CmdReleaseFrames> Fields();

protected:
    void WriteTail(std::vector<std::uint8_t>& out) const override;
    void ReadTail(Stream& stream) override;

public:
    // Sent as the only body field. The list carries its own count but not this index, so the two
    // have to be set to match.
    std::int32_t startFrameIndex = 0;
    // Null after the default constructor, and encoding then throws. After a successful ReadTail it
    // is not null, even when no frames were sent.
    std::shared_ptr<FrameList> frameList;
};

class ReqGameModeConnectionAuth final : public MsgOf<ReqGameModeConnectionAuth> {
public:
    ReqGameModeConnectionAuth() = default;
    // Takes the id before the player, the reverse of the members below.
    ReqGameModeConnectionAuth(std::uint32_t runtimeUniqueID_, PlayerId playerId_);
    bool CanAnonymitySend() const override { return true; }
    static BodyFields<ReqGameModeConnectionAuth> Fields();

    PlayerId playerId;
    std::uint32_t runtimeUniqueID = 0;
};

// The relay handshake. magicValue proves to the relay that the request comes from this client: the
// Base64 MD5 digest of a text pattern agreed with the relays (a setting, SetMagicPattern) in which {0} is
// the relay type's number, {1} the destination address, {2} its port and {3} currentDate as
// yyyyMMddHHmmss.
class ReqNetworkDelegate final : public MsgOf<ReqNetworkDelegate> {
public:
    // Leaves magicValue and currentDate at their defaults and computes nothing. Use the other
    // constructor for a request that is to be sent.
    ReqNetworkDelegate() = default;
    ReqNetworkDelegate(Text ip, std::int32_t port, NetworkDelegateType delegateType_);
    // Static and free of message state, so the same value can be computed for any set of inputs.
    // The result still depends on the pattern in force at the time of the call.
    static std::string MagicValue(NetworkDelegateType type, std::string_view ip, std::int32_t port,
                                  const platform::DateTime& utc);
    // Takes effect for the whole process, not for one message. Set it before building requests; it
    // may be called while other threads compute values.
    static void SetMagicPattern(std::string pattern);
    static BodyFields<ReqNetworkDelegate> Fields();

    Text dstIp;
    std::int32_t dstPort = 0;
    NetworkDelegateType delegateType = NetworkDelegateType::None;
    // Has to stay declared before or after currentDate without regard to the constructor, which
    // computes it in its body once all members exist.
    Text magicValue;
    platform::DateTime currentDate;
};

class ResNetworkDelegate final : public MsgOf<ResNetworkDelegate> {
public:
    ResNetworkDelegate() = default;
    ResNetworkDelegate(Text delegateIp_, std::int32_t delegatePort_);
    static std::shared_ptr<ResNetworkDelegate> Reject();
    static BodyFields<ResNetworkDelegate> Fields();

    Text delegateIp;
    std::int32_t delegatePort = 0;
    // When true the answer is a refusal, as built by Reject(), and the address and port above hold
    // nothing but their defaults.
    bool reject = false;
};

class ReqNetworkDelegateState final : public MsgOf<ReqNetworkDelegateState> {
public:
    ReqNetworkDelegateState() = default;
    ReqNetworkDelegateState(std::int32_t order_, std::int64_t sendTick_);
    static BodyFields<ReqNetworkDelegateState> Fields();

    std::int32_t order = 0;
    std::int64_t sendTick = 0;
    // Encoded like sendTick, in contrast to the two local times below. The constructor leaves it
    // at 0.
    std::int64_t recvTick = 0;
    platform::DateTime sendDateTime; // local record: UTC send time, never encoded
    platform::DateTime recvDateTime; // local record: UTC arrival of the echo, never encoded
};

class ReqReportLog final : public MsgOf<ReqReportLog> {
public:
    ReqReportLog() = default;
    ReqReportLog(Text logString_, Text stackTrace_);
    static BodyFields<ReqReportLog> Fields();

    Text logString;
    Text stackTrace;
};

class ReqReportOfflineLogin final : public MsgOf<ReqReportOfflineLogin> {
public:
    ReqReportOfflineLogin() = default;
    explicit ReqReportOfflineLogin(std::optional<std::vector<platform::DateTime>> loginDateTimes_);
    static BodyFields<ReqReportOfflineLogin> Fields();

    // An optional list: without a value no list was given, while an empty vector is a list with no
    // entries. ReqReportOfflineGame::gameDateTimes follows the same rule.
    std::optional<std::vector<platform::DateTime>> loginDateTimes;
};

class ReqReportOfflineGame final : public MsgOf<ReqReportOfflineGame> {
public:
    ReqReportOfflineGame() = default;
    explicit ReqReportOfflineGame(std::optional<std::vector<platform::DateTime>> gameDateTimes_);
    static BodyFields<ReqReportOfflineGame> Fields();

    std::optional<std::vector<platform::DateTime>> gameDateTimes;
};

// Has only the default constructor, so the members are filled by name. The numbers, packageAmount
// included, are doubles.
class ReqReportNetworkQos final : public MsgOf<ReqReportNetworkQos> {
public:
    ReqReportNetworkQos() = default;
    static BodyFields<ReqReportNetworkQos> Fields();

    Text location;
    Text networkType;
    Text delegateAddr;
    Text serverAddr;
    double minDelay = 0.0;
    double maxDelay = 0.0;
    double averageDelay = 0.0;
    double packageAmount = 0.0;
    bool adBeginInit = false;
    bool adPreloadDone = false;
    Text adProvider;
};

class ReqPingResult final : public MsgOf<ReqPingResult> {
public:
    ReqPingResult() = default;
    ReqPingResult(Text id_, std::optional<std::vector<std::shared_ptr<PingResult>>> pingResults_,
                  Text tcpDelegateStates_);
    static BodyFields<ReqPingResult> Fields();

    Text id;
    // std::in_place makes this start as an empty list that is present, so entries can be added at
    // once; a plain optional would start without a value. The long constructor replaces it with
    // its argument, which may be absent. The entries are pointers and can be null.
    std::optional<std::vector<std::shared_ptr<PingResult>>> pingResults{std::in_place};
    Text tcpDelegateStates;
};

class CmdStartPing final : public MsgOf<CmdStartPing> {
public:
    CmdStartPing() = default;
    explicit CmdStartPing(Text id_);
    static BodyFields<CmdStartPing> Fields();

    Text id;
};

class ReqGDModifyPlayerData final : public MsgOf<ReqGDModifyPlayerData> {
public:
    ReqGDModifyPlayerData() = default;
    // Copies level, experience, game currency, diamonds and password cards into a record of the
    // message's own; later changes to the argument have no effect.
    explicit ReqGDModifyPlayerData(const PlayerData& playerData_);
    // The five setters work even after playerData was set to null, since they make a new record
    // when needed. Each sets one value, and the record's other members are sent as they are.
    void ModifyPlayerPasswordCard(std::int32_t number);
    void ModifyPlayerDiamond(std::int32_t number);
    void ModifyPlayerLevel(std::int32_t level);
    void ModifyPlayerExp(std::int32_t exp);
    void ModifyPlayerGameCurrency(std::int32_t gameCurrency);
    static BodyFields<ReqGDModifyPlayerData> Fields();

    // Made together with the message, so the constructor can write into it without a check.
    // Copying the message copies only the pointer, and a setter called on one copy then changes
    // the record of both.
    std::shared_ptr<PlayerData> playerData = std::make_shared<PlayerData>();
};

class ResGDModifyPlayerData final : public MsgOf<ResGDModifyPlayerData> {
public:
    ResGDModifyPlayerData() = default;
    static BodyFields<ResGDModifyPlayerData> Fields();
};

class ReqGDGivePlayerItem final : public MsgOf<ReqGDGivePlayerItem> {
public:
    ReqGDGivePlayerItem() = default;
    ReqGDGivePlayerItem(std::int32_t itemId_, std::int32_t number_);
    static BodyFields<ReqGDGivePlayerItem> Fields();

    std::int32_t itemId = 0;
    std::int32_t number = 0;
};

class ReqGDRefreshAllStore final : public MsgOf<ReqGDRefreshAllStore> {
public:
    ReqGDRefreshAllStore() = default;
    static BodyFields<ReqGDRefreshAllStore> Fields();
};

class ReqGDSendMail final : public MsgOf<ReqGDSendMail> {
public:
    ReqGDSendMail() = default;
    ReqGDSendMail(Text title_, Text content_,
                  std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items_);
    static BodyFields<ReqGDSendMail> Fields();

    Text title;
    Text content;
    // Without a value by default, unlike ReqPingResult::pingResults, so assign a vector before
    // adding pairs.
    std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> items;
};

class ReqGDModifyFastGamePower final : public MsgOf<ReqGDModifyFastGamePower> {
public:
    ReqGDModifyFastGamePower() = default;
    explicit ReqGDModifyFastGamePower(std::int32_t fastGamePower_);
    static BodyFields<ReqGDModifyFastGamePower> Fields();

    std::int32_t fastGamePower = 0;
};

// Carries no amount or target: the empty table leaves only the type of the message, in contrast to
// ReqGDModifyDailyTaskProgress, which names a task.
class ReqGDModifyDailyTaskIntegral final : public MsgOf<ReqGDModifyDailyTaskIntegral> {
public:
    ReqGDModifyDailyTaskIntegral() = default;
    static BodyFields<ReqGDModifyDailyTaskIntegral> Fields();
};

class ReqGDModifyDailyTaskProgress final : public MsgOf<ReqGDModifyDailyTaskProgress> {
public:
    ReqGDModifyDailyTaskProgress() = default;
    explicit ReqGDModifyDailyTaskProgress(std::int32_t taskId_);
    static BodyFields<ReqGDModifyDailyTaskProgress> Fields();

    // The message has no field for a progress value; the task's number is all it sends.
    std::int32_t taskId = 0;
};

} // namespace Msgs
