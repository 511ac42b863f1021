/*
 * Turns the outcome of a team match into the record for the result screen. One BuildGVGResult
 * gathers camps, kill rank and the player's counts from the match; the other computes from those
 * plain inputs and the common settings, without needing the match itself. The rewards for rank,
 * kills, streak and MVP are summed first, and the win multiplier then scales the sum.
 */
#include "client/GVGResultRecord.h"

#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "foundation/Util.h"
#include "math/Fix64Math.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

std::map<std::int32_t, std::int32_t> CopyCounts(const PlayerRTData::CountMap& counts) {
    return {counts.begin(), counts.end()};
}

} // namespace

std::shared_ptr<Msgs::GVGResult> BuildGVGResult(const GVG::GVGCommon& common, const GVGResultInputs& inputs,
                                                const PlayerRTData& record) {
    auto result = std::make_shared<Msgs::GVGResult>();
    result->playerName = inputs.playerName;
    result->isWin = inputs.myCamp == inputs.winCamp;
    // Compared separately from the win: when the player's camp is neither winner nor loser, both
    // flags stay false and the multiplier is 1.
    result->isLose = inputs.myCamp == inputs.loseCamp;
    result->winOrLosePDMag = result->isWin ? common.胜利密码卡倍率 : Fix64(1);

    int rank = inputs.rankIndex + 1;
    if (inputs.rankIndex < 0) {
        Util::LogError(
            fmt::format("玩家{0}不在击杀排名中, 按最后一名({1})计算", inputs.playerName, inputs.playerLimit));
        rank = inputs.playerLimit;
    }
    result->rank = rank;
    // Rank 3 reads index 2. The lower bound of 1 matters when the fallback rank is 0, since 0 - 1
    // would turn into a huge index.
    const auto place = static_cast<std::size_t>(std::max(rank, 1) - 1);
    if (place < common.名次密码卡.size()) {
        result->rankPDNum = common.名次密码卡[place];
    } else {
        Util::LogError(fmt::format("名次密码卡没有第{0}名", rank));
    }

    result->killCount = record.killCount;
    // Each part is rounded up on its own before the sum: a multiplier of 0.5 with 3 kills gives
    // 1.5, so 2.
    result->killCountPDNum = Fix64Math::CeilToInt(common.击杀密码卡倍率 * Fix64(record.killCount));
    result->maxContinuousKillCount = record.maxContinuousKillCount;
    result->maxContinuousKillCountPDNum =
        Fix64Math::CeilToInt(common.连杀密码卡倍率 * Fix64(record.maxContinuousKillCount));
    // Uses the rank after the fallback, so an unranked player counts as MVP if the player limit is
    // 1.
    result->isMVP = rank == 1;
    result->mvpPDNum = result->isMVP ? common.MVP密码卡 : 0;
    const int sum =
        result->rankPDNum + result->killCountPDNum + result->maxContinuousKillCountPDNum + result->mvpPDNum;
    result->totalPDNum = Fix64Math::CeilToInt(Fix64(sum) * result->winOrLosePDMag);
    // Taken as the difference, so the parts add up to the total despite rounding: a sum of 15 at
    // 1.5 gives 22.5, rounded up to 23, and 8 here.
    result->winOrLosePDNum = result->totalPDNum - sum;
    result->addEXP = result->isWin ? common.胜利增加经验值 : common.失败平局增加经验值;

    result->weaponKillCount = CopyCounts(record.weaponKillCount);
    result->pickUpWeaponCount = CopyCounts(record.pickUpWeaponCount);
    result->pickUpHPBagCount = record.pickUpHPBagCount;
    result->heroKillCount = CopyCounts(record.heroKillCount);
    result->spentMoney = record.spentMoney;
    return result;
}

std::shared_ptr<Msgs::GVGResult> BuildGVGResult(const GVG& gvg, const CSRef<GamePlayer>& me,
                                                const std::string& playerName) {
    const CSRef<PlayerRTData> record = me ? gvg.GetPlayerRTData(me) : CSRef<PlayerRTData>();
    // Covers a null player too, since that leaves the record empty; me can be dereferenced below.
    if (!record) {
        Util::LogError("没有玩家的比赛记录, 无法上报战斗结果");
        return nullptr;
    }
    const auto& rankList = gvg.killCountRank();
    const auto at = std::find(rankList.begin(), rankList.end(), me);
    GVGResultInputs inputs;
    inputs.playerName = playerName;
    inputs.myCamp = me->campId();
    inputs.winCamp = gvg.winCamp();
    inputs.loseCamp = gvg.loseCamp();
    // -1 tells the other overload that the player is not ranked; it logs this and uses the last
    // place.
    inputs.rankIndex = at == rankList.end() ? -1 : static_cast<int>(at - rankList.begin());
    inputs.playerLimit = gvg.GetMaxPlayerCount();
    return BuildGVGResult(GVG::common(), inputs, *record);
}
