/*
 * Wraps a 16-bit message number in a small value type and lists the numbers in use, grouped by
 * link. The constants are plain integers that turn into MsgNo where one is expected. The span
 * functions give them as name and value pairs, the form in which Msg::Init matches a class or
 * handler name with its number at run time, so a new number takes both a constant and a pair. The
 * hash at the end lets MsgNo serve as a map key.
 */
#pragma once

// MsgNo: a message number, an unsigned 16-bit value (0 is none), and the three number groups. Every
// constant is named exactly like the message class it numbers; the registry binds a class to the
// constant of its own name. Four constants have no class (ReqAuth, ReqBindAccount, ResBindAccount,
// ResNetworkDelegateState): envelopes with those numbers cannot be decoded.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace MsgNoNS {

class MsgNo {
public:
    // A default number equals Null, so a MsgNo that nobody has set counts as unbound rather than
    // as some message.
    constexpr MsgNo() noexcept = default;
    // The argument is cut to 16 bits before it arrives here: 70000 would become 4464, so callers
    // keep it within 0 to 65535. The implicit conversion lets Msg::Deserialize pass the integer it
    // read straight to a lookup that takes a MsgNo.
    constexpr MsgNo(std::uint16_t n) noexcept // implicit both ways, the value unchanged
        : mMsgNo(n) {}
    // Comparing two numbers, or a number with a group constant, goes through this conversion to
    // the built-in integer operators.
    constexpr operator std::uint16_t() const noexcept { return mMsgNo; }

    // Declared here and defined after the class, because a constexpr object of MsgNo needs the
    // complete type.
    static const MsgNo Null;

    // Gives the bare integer where its bytes are needed, as in the envelope header.
    constexpr std::uint16_t msgNo() const noexcept { return mMsgNo; }
    // Two numbers compare through their values.

private:
    std::uint16_t mMsgNo = 0;
};

inline constexpr MsgNo MsgNo::Null{};

// The main-server link: 1 to 3300, in blocks of a hundred by area.
struct Game {
    // A value can serve one class across all groups: the registry refuses a second class with the
    // same number. Names must differ across the groups as well, since a repeated one stops Init.
    static constexpr std::uint16_t ReqAuth = 1;
    static constexpr std::uint16_t ReqHeartbeat = 2;
    // 100 is 0x0064 and travels as 64 00, low byte first.
    static constexpr std::uint16_t ReqLogin = 100;
    // The name is a lookup key: the class registered as ResLogin gets 101, and HandleResLogin
    // finds it by the same text. Renaming the listed constant alone would leave both without a
    // number.
    static constexpr std::uint16_t ResLogin = 101;
    static constexpr std::uint16_t ReqRename = 102;
    static constexpr std::uint16_t ResRename = 103;
    static constexpr std::uint16_t ReqCreateAccount = 104;
    static constexpr std::uint16_t ResCreateAccount = 105;
    static constexpr std::uint16_t ReqSelectHeadIcon = 106;
    static constexpr std::uint16_t ResSelectHeadIcon = 107;
    static constexpr std::uint16_t ReqBindAccount = 108;
    static constexpr std::uint16_t ResBindAccount = 109;
    static constexpr std::uint16_t CmdIsRenamed = 110;
    static constexpr std::uint16_t ReqBindGoogleAccount = 120;
    static constexpr std::uint16_t ResBindGoogleAccount = 121;
    static constexpr std::uint16_t ReqGoogleOAuth = 122;
    static constexpr std::uint16_t ResGoogleOAuth = 123;
    static constexpr std::uint16_t ReqBindNewDeviceAuthCode = 130;
    static constexpr std::uint16_t ResBindNewDeviceAuthCode = 131;
    static constexpr std::uint16_t ReqBindDevice = 132;
    static constexpr std::uint16_t ResBindDevice = 133;
    static constexpr std::uint16_t ReqGVGEnter = 200;
    static constexpr std::uint16_t ResGVGEnter = 201;
    static constexpr std::uint16_t CmdGVGEnterFail = 202;
    static constexpr std::uint16_t ReqGVGLeave = 203;
    static constexpr std::uint16_t CmdGVGLeave = 204;
    static constexpr std::uint16_t CmdGVGResult = 205;
    static constexpr std::uint16_t ReqGVGResult = 220;
    static constexpr std::uint16_t CmdSyncBaseAttrib = 800;
    static constexpr std::uint16_t CmdOpenGiftBox = 801;
    static constexpr std::uint16_t ReqReportLog = 900;
    static constexpr std::uint16_t ReqBuyStoreCommodity = 1200;
    static constexpr std::uint16_t ResBuyStoreCommodity = 1201;
    static constexpr std::uint16_t ReqListOfStoreCommodity = 1202;
    static constexpr std::uint16_t ResListOfStoreCommodity = 1203;
    static constexpr std::uint16_t ResListOfActivityStoreCommodity = 1204;
    static constexpr std::uint16_t ReqGDModifyPlayerData = 1500;
    static constexpr std::uint16_t ResGDModifyPlayerData = 1501;
    static constexpr std::uint16_t ReqGDGivePlayerItem = 1502;
    static constexpr std::uint16_t ReqGDRefreshAllStore = 1503;
    static constexpr std::uint16_t ReqGDSendMail = 1504;
    static constexpr std::uint16_t ReqGDModifyFastGamePower = 1505;
    static constexpr std::uint16_t ReqGDModifyDailyTaskIntegral = 1506;
    static constexpr std::uint16_t ReqGDModifyDailyTaskProgress = 1507;
    static constexpr std::uint16_t ReqAppleSubmitPurchaseResult = 1900;
    static constexpr std::uint16_t ReqApplePrepurchase = 1901;
    static constexpr std::uint16_t ResApplePrepurchase = 1902;
    static constexpr std::uint16_t CmdAppleIAPDelectReceipt = 1903;
    static constexpr std::uint16_t CmdAppleProductIds = 1904;
    static constexpr std::uint16_t ReqGoogleSubmitPurchaseResult = 1910;
    static constexpr std::uint16_t ReqGooglePrepurchase = 1911;
    static constexpr std::uint16_t ResGooglePrepurchase = 1912;
    static constexpr std::uint16_t CmdGoogleIABDelectReceipt = 1913;
    static constexpr std::uint16_t CmdGoogleProductIds = 1914;
    static constexpr std::uint16_t ReqWXPayPrepurchase = 1920;
    static constexpr std::uint16_t ResWXPayPrepurchase = 1921;
    static constexpr std::uint16_t ReqAlipayPrepurchase = 1930;
    static constexpr std::uint16_t ResAlipayPrepurchase = 1931;
    static constexpr std::uint16_t ReqBindPhoneNumber = 2200;
    static constexpr std::uint16_t ResBindPhoneNumber = 2201;
    static constexpr std::uint16_t ReqBindPhoneNumberChecksum = 2202;
    static constexpr std::uint16_t ResBindPhoneNumberChecksum = 2203;
    static constexpr std::uint16_t CmdPackageItems = 2300;
    static constexpr std::uint16_t ReqAdStoreRewardSuccess = 2400;
    static constexpr std::uint16_t ResAdStoreRewardSuccess = 2401;
    static constexpr std::uint16_t CmdAdInfo = 2402;
    static constexpr std::uint16_t ReqAdFirstFightWinRewardSuccess = 2403;
    static constexpr std::uint16_t ResAdFirstFightWinRewardSuccess = 2404;
    static constexpr std::uint16_t ReqReportOfflineLogin = 2500;
    static constexpr std::uint16_t ReqReportOfflineGame = 2501;
    static constexpr std::uint16_t ReqReportNetworkQos = 2600;
    static constexpr std::uint16_t ReqPingResult = 2601;
    static constexpr std::uint16_t CmdStartPing = 2602;
    static constexpr std::uint16_t ReqFetchMails = 2700;
    static constexpr std::uint16_t ResFetchMails = 2701;
    // Adding one to a request does not always give its reply: 2702 + 1 is 2703, another request.
    static constexpr std::uint16_t ReqReadMail = 2702;
    static constexpr std::uint16_t ReqFetchMailItems = 2703;
    static constexpr std::uint16_t CmdFetchMailItems = 2704;
    static constexpr std::uint16_t ReqUnlockWeapon = 2800;
    static constexpr std::uint16_t ResUnlockWeapon = 2801;
    static constexpr std::uint16_t ReqUnlockHero = 2802;
    static constexpr std::uint16_t ResUnlockHero = 2803;
    static constexpr std::uint16_t ReqUpgradeWeapon = 2804;
    static constexpr std::uint16_t ResUpgradeWeapon = 2805;
    static constexpr std::uint16_t ReqUpgradeHero = 2806;
    static constexpr std::uint16_t ResUpgradeHero = 2807;
    static constexpr std::uint16_t CmdOpenMagicBoxResult = 2900;
    // This request is odd while ReqLogin at 100 is even, so parity tells nothing about the
    // direction of a message.
    static constexpr std::uint16_t ReqOpenMagicBox = 2901;
    static constexpr std::uint16_t CmdMagicBoxSequenceInfo = 2902;
    static constexpr std::uint16_t ReqUnlockMagicBox = 2903;
    static constexpr std::uint16_t ReqDiamondExchangeGameCurrency = 3000;
    static constexpr std::uint16_t ResDiamondExchangeGameCurrency = 3001;
    static constexpr std::uint16_t ReqGuideCombatFinish = 3100;
    static constexpr std::uint16_t ResGuideCombatFinish = 3101;
    static constexpr std::uint16_t CmdDailyTaskData = 3200;
    static constexpr std::uint16_t ReqDailyTaskFetchIntegralMagicBox = 3201;
    static constexpr std::uint16_t ReqDailyTaskFetchTaskReward = 3202;
    static constexpr std::uint16_t ReqDailyTaskFastFinish = 3203;
    static constexpr std::uint16_t CmdDailyTaskReward = 3204;
    static constexpr std::uint16_t CmdSystemNotice = 3300;
};

// The relay handshake link and the relay probes.
struct NetworkDelegate {
    static constexpr std::uint16_t ReqNetworkDelegate = 10003;
    static constexpr std::uint16_t ResNetworkDelegate = 10004;
    static constexpr std::uint16_t ReqNetworkDelegateState = 10005;
    static constexpr std::uint16_t ResNetworkDelegateState = 10006;
};

// The game-mode link.
struct GameModeNode {
    static constexpr std::uint16_t ReqTimeSync = 13000;
    static constexpr std::uint16_t ResTimeSync = 13001;
    // The tail of this message and of CmdReleaseFrames runs to the end of the data, so no further
    // envelope can follow either of them in one buffer.
    static constexpr std::uint16_t ReqSubmitFrame = 13002;
    static constexpr std::uint16_t CmdReleaseFrames = 13003;
    static constexpr std::uint16_t ReqGameModeConnectionAuth = 13004;
};

// One constant of a group, by name.
struct MsgNoConstant {
    // A view, not a copy: the characters must live as long as the entry is used. Init makes its
    // own string for the map key.
    std::string_view name;
    // Init turns it into a MsgNo; a 0 here would read as no number in the lookups.
    std::uint16_t value;
};

// The constants of each group, in number order.
std::span<const MsgNoConstant> GameConstants();
std::span<const MsgNoConstant> NetworkDelegateConstants();
std::span<const MsgNoConstant> GameModeNodeConstants();

} // namespace MsgNoNS

using MsgNoNS::MsgNo;

// std::hash does not look through the implicit conversion, so std::unordered_map needs this
// specialisation, visible before its first use with a MsgNo key. Key equality comes from comparing
// the values.
template <>
struct std::hash<MsgNoNS::MsgNo> {
    // The value is its own hash, 101 for ResLogin, so equal numbers hash equally and different
    // ones never share a hash.
    std::size_t operator()(MsgNoNS::MsgNo n) const noexcept { return n.msgNo(); }
};
