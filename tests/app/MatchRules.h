#pragma once

// The team-match rules in tests: a copy of the rules as they stand, and a match of a few seconds for as
// long as a ScopedMatchLength lives (the rules before it come back when it ends). The content must be
// loaded first (app_test::LoadRepositoryContent).

#include "combat/match/GVG.h"
#include "foundation/CSRef.h"
#include "math/Fix64.h"

namespace app_test {

inline CSRef<GVG::GVGCommon> CopyOfRules(const GVG::GVGCommon& from) {
    auto rules = CSNew<GVG::GVGCommon>();
    rules->玩家数量上限 = from.玩家数量上限;
    rules->一局时间 = from.一局时间;
    rules->新玩家无法进入的时间 = from.新玩家无法进入的时间;
    rules->复活时间 = from.复活时间;
    rules->最大金钱 = from.最大金钱;
    rules->击杀增加的钱 = from.击杀增加的钱;
    rules->复活增加的钱 = from.复活增加的钱;
    rules->胜利密码卡倍率 = from.胜利密码卡倍率;
    rules->MVP密码卡 = from.MVP密码卡;
    rules->名次密码卡 = from.名次密码卡;
    rules->击杀密码卡倍率 = from.击杀密码卡倍率;
    rules->连杀密码卡倍率 = from.连杀密码卡倍率;
    rules->胜利增加经验值 = from.胜利增加经验值;
    rules->失败平局增加经验值 = from.失败平局增加经验值;
    return rules;
}

class ScopedMatchLength {
public:
    explicit ScopedMatchLength(int seconds)
        : mBefore(CopyOfRules(GVG::common())) {
        CSRef<GVG::GVGCommon> rules = CopyOfRules(GVG::common());
        rules->一局时间 = Fix64(seconds);
        GVG::SetCommon(rules);
    }
    ~ScopedMatchLength() { GVG::SetCommon(mBefore); }
    ScopedMatchLength(const ScopedMatchLength&) = delete;
    ScopedMatchLength& operator=(const ScopedMatchLength&) = delete;

private:
    CSRef<GVG::GVGCommon> mBefore;
};

} // namespace app_test
