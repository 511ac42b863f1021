/*
 * Turns each server push of the box row into a list of slots kept in one process-wide vector,
 * beside a flag that lets one open or unlock request wait at a time. The handler clears the flag,
 * builds the new list against a single clock reading and moves it into place as its last step.
 * Later reads work out the remaining time and the diamond price from the stored finish instants
 * and the current clock. BindHandlers connects the push and also lets a login clear the flag.
 */
#include "services/PlayerMagicBoxSequenceData.h"

#include "foundation/Util.h"
#include "gamedata/MagicBoxSequenceConfig.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MsgHandle.h"
#include "services/HandlerMessage.h"
#include "services/MyPlayer.h"
#include "services/PlayerStatePush.h"

#include <algorithm>
#include <string>

namespace {

using BoxInfo = PlayerMagicBoxSequenceData::BoxInfo;
using SlotInfo = PlayerMagicBoxSequenceData::SlotInfo;

std::vector<SlotInfo>& Slots() {
    static std::vector<SlotInfo> slots;
    return slots;
}

bool& RequestInFlight() {
    static bool waiting = false;
    return waiting;
}

void EndRequest() {
    RequestInFlight() = false;
}

// A slot index without a row gets the highest level in the table: with levels 1, 5 and 12, slot 4
// opens at 12. An empty table gives 0.
int EnableLevelOf(int slotIndex) {
    const auto& table = MagicBoxSequenceConfig::magicBoxSlotCsv();
    if (const auto* row = table[slotIndex]) {
        return row->玩家等级;
    }
    int highest = 0;
    for (const auto& row : table.lines()) {
        highest = std::max(highest, row.玩家等级);
    }
    return highest;
}

} // namespace

// ---- boxes -----------------------------------------------------------------------------------------

PlayerMagicBoxSequenceData::BoxInfo::BoxInfo(int id_, int residueSeconds, platform::DateTime now)
    : id(id_)
    , unlockNeedSeconds(MagicBoxSequenceConfig::GetUnlockMagicBoxUnlockSeconds(id_))
    , openCostPasswordCardNumber(MagicBoxSequenceConfig::GetOpenMagicBoxCostPasswordCardNumber(id_))
    , unlockDoneDateTime(PlayerStatePush::After(now, residueSeconds))
    , oneDiamondConvSeconds(MagicBoxSequenceConfig::GetOneDiamondConvSeconds(id_)) {}

int PlayerMagicBoxSequenceData::BoxInfo::unlockResidueSeconds() const {
    return PlayerStatePush::SecondsUntil(unlockDoneDateTime);
}

int PlayerMagicBoxSequenceData::BoxInfo::unlockCostDiamond() const {
    // Read once, since a second read of the clock could give a smaller residue between the test
    // and the division.
    const int residue = unlockResidueSeconds();
    // Tested before the price per diamond, so a finished box costs 0 even when its row gives no
    // price.
    if (residue == 0) {
        return 0;
    }
    if (oneDiamondConvSeconds < 1) {
        return kNoDiamondPrice;
    }
    const int quotient = residue / oneDiamondConvSeconds;
    // Rounds up in integers: 125 seconds at 60 per diamond give quotient 2, and 120 is below 125,
    // so the price is 3. Exactly 120 seconds cost 2.
    return quotient * oneDiamondConvSeconds < residue ? quotient + 1 : quotient;
}

// ---- slots -----------------------------------------------------------------------------------------

PlayerMagicBoxSequenceData::SlotInfo::SlotInfo(int slotIndex_)
    : slotIndex(slotIndex_)
    , enableLevel(EnableLevelOf(slotIndex_)) {}

PlayerMagicBoxSequenceData::SlotInfo::SlotInfo(int slotIndex_, BoxInfo box)
    : slotIndex(slotIndex_)
    , enableLevel(EnableLevelOf(slotIndex_))
    , boxInfo(std::move(box)) {}

bool PlayerMagicBoxSequenceData::SlotInfo::enable() const {
    return MyPlayer::instance()->level() >= enableLevel;
}

// The reference is to the live vector. A push replaces its contents, so pointers to its slots or
// boxes must not be kept across pushes.
const std::vector<SlotInfo>& PlayerMagicBoxSequenceData::slotInfos() {
    return Slots();
}

// ---- handler ---------------------------------------------------------------------------------------

void PlayerMagicBoxSequenceData::BindHandlers() {
    MsgHandle::Bind("PlayerMagicBoxSequenceData.HandleCmdMagicBoxSequenceInfo",
                    &PlayerMagicBoxSequenceData::HandleCmdMagicBoxSequenceInfo);
    // A request whose answer was lost with the last session does not hold the row for ever.
    MyPlayer::onLoggedIn().Remove(&EndRequest);
    MyPlayer::onLoggedIn().Add(&EndRequest);
}

// Tests and sets the flag in one call: a caller that gets true has claimed the row until
// EndRequest runs.
bool PlayerMagicBoxSequenceData::BeginRequest(std::string_view what) {
    if (RequestInFlight()) {
        Util::Log("PlayerMagicBoxSequenceData." + std::string(what) +
                  ": 上一个宝箱请求还在等待服务器答复，不再发送");
        return false;
    }
    RequestInFlight() = true;
    return true;
}

bool PlayerMagicBoxSequenceData::IsRequestInFlight() {
    return RequestInFlight();
}

void PlayerMagicBoxSequenceData::HandleCmdMagicBoxSequenceInfo(const std::shared_ptr<Msg>& msg) {
    static constexpr const char* kWhere = "PlayerMagicBoxSequenceData.HandleCmdMagicBoxSequenceInfo";
    const auto cmd = HandlerMessage<Msgs::CmdMagicBoxSequenceInfo>(msg, kWhere);
    // The server's push of the row answers the waiting open or unlock, whether it is taken or not.
    EndRequest();
    if (!cmd) {
        return;
    }
    const auto& unlockTable = MagicBoxSequenceConfig::magicBoxCsv();
    const int windowSize = MagicBoxSequenceConfig::windowSize();
    const platform::DateTime now = platform::DateTime::UtcNow();

    std::vector<SlotInfo> slots;
    // Slot numbers follow the order of the boxes in the push, so the third pair lands in slot 3.
    int slotIndex = 1;
    if (cmd->boxInfos) {
        for (const auto& [boxId, residueSeconds] : *cmd->boxInfos) {
            const auto* row = unlockTable[boxId];
            if (row == nullptr) {
                Util::LogError(std::string(kWhere) + ": 宝箱" + std::to_string(boxId) +
                               "没有解锁配置，整个宝箱序列被丢弃");
                // The former row stays in place, while the waiting request has already been
                // released above.
                return;
            }
            if (row->直接解锁消耗钻石数量 > row->解锁秒数) {
                Util::LogError(std::string(kWhere) + ": 宝箱" + std::to_string(boxId) +
                               "的直接解锁消耗钻石数量大于解锁秒数，不能用钻石解锁");
            }
            if (MagicBoxSequenceConfig::magicBoxSlotCsv()[slotIndex] == nullptr) {
                Util::LogWarning(std::string(kWhere) + ": 槽号" + std::to_string(slotIndex) +
                                 "不在宝箱槽表中，按最高的开放等级处理");
            }
            slots.emplace_back(slotIndex, BoxInfo(boxId, residueSeconds, now));
            ++slotIndex;
        }
    }
    // Goes on where the boxes stopped: 2 boxes in a window of 4 add empty slots 3 and 4, and 5
    // boxes add none.
    for (; slotIndex <= windowSize; ++slotIndex) {
        slots.emplace_back(slotIndex);
    }
    Slots() = std::move(slots);
}

void PlayerMagicBoxSequenceData::ResetForTests() {
    Slots().clear();
    EndRequest();
}
