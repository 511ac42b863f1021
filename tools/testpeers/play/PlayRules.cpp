/*
 * Moves a player's data forward by experience and by match results; a match's experience goes in
 * first because the level it reaches sets the password-card cap.
 */
#include "tools/testpeers/play/PlayRules.h"

#include "gamedata/PasswordCardCsv.h"
#include "gamedata/PlayerEXPCsv.h"

#include <algorithm>

namespace testpeers::play_rules {

void AddExp(PlayerData& data, int exp) {
    if (exp <= 0) {
        return;
    }
    data.mExp += exp;
    while (!PlayerEXPCsv::IsGreaterMaxLevel(data.mLevel) &&
           data.mExp >= PlayerEXPCsv::GetLevelUpEXP(data.mLevel)) {
        // The cost is taken off before the level moves, since it belongs to the level being left.
        // If two levels cost 100 and 200, 350 experience climbs both and leaves 50.
        data.mExp -= PlayerEXPCsv::GetLevelUpEXP(data.mLevel);
        ++data.mLevel;
    }
}

void ApplyMatchResult(PlayerData& data, Msgs::GVGResult& result, const GVG::GVGCommon& rules) {
    result.lastLevel = data.mLevel;
    result.lastEXP = data.mExp;
    result.addEXP = result.isWin ? rules.胜利增加经验值 : rules.失败平局增加经验值;
    result.doublePasswordCardFrom = data.mDoublePasswordCard;
    result.doublePasswordCardTo = data.mDoublePasswordCard;
    AddExp(data, result.addEXP);
    const int cap = PasswordCardCsv::GetMaxPasswordCardNubmer(data.mLevel);
    const int cards = std::max(0, result.totalPDNum);
    // With a cap of 10, holding 8 and winning 3 gives 10, while holding 12 stays at 12.
    data.mPasswordCard = std::clamp(data.mPasswordCard + cards, 0, std::max(cap, data.mPasswordCard));
}

} // namespace testpeers::play_rules
