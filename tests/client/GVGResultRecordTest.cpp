// The reported team-match record as a table of cases over the common settings' multipliers and the
// player's statistics, a player missing from the kill ranking, and the robot names read from the terms.
#include "client/GVGResultRecord.h"

#include "client/MyGVG.h"
#include "combat/match/PlayerRTData.h"
#include "tests/foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Fix64 keeps 32 fractional bits, so the raw value 3 << 31 is 1.5 and 1 << 30 is 0.25. Raw values
// make the multipliers exact, which the rounding-up cases depend on.
CSRef<GVG::GVGCommon> Common() {
    CSRef<GVG::GVGCommon> made = CSNew<GVG::GVGCommon>();
    GVG::GVGCommon& c = *made;
    c.玩家数量上限 = 4;
    c.胜利密码卡倍率 = Fix64::FromRaw(std::int64_t{3} << 31); // 1.5
    c.MVP密码卡 = 2;
    // Cards by place, indexed from zero: the first two places earn one card each, the last two
    // none. The four entries match the player limit of 4.
    c.名次密码卡 = {1, 1, 0, 0};
    c.击杀密码卡倍率 = Fix64::FromRaw(std::int64_t{1} << 31); // 0.5
    c.连杀密码卡倍率 = Fix64::FromRaw(std::int64_t{1} << 30); // 0.25
    c.胜利增加经验值 = 100;
    c.失败平局增加经验值 = 40;
    return made;
}

// One row: the match outcome and the player's statistics, then the record expected from them. The
// player is in CampA in every row, so the two camp fields alone decide between win, loss and draw.
struct Case {
    const char* name;
    CampId winCamp;
    CampId loseCamp;
    // Counts from zero, while the reported rank counts from one: index 2 is reported as rank 3.
    int rankIndex;
    int kills;
    int maxStreak;
    // expected
    bool isWin;
    bool isLose;
    int rank;
    int rankPD;
    int killPD;
    int streakPD;
    int mvpPD;
    // The rank, kill, streak and MVP cards added up, times the win multiplier, rounded up once at
    // the end.
    int totalPD;
    // The cards the multiplier adds to the sum: 5 - 3 = 2 in the winning row, and 0 wherever the
    // multiplier is 1.
    int winOrLosePD;
    int addEXP;
};

TEST(GVGResultRecordTest, FillsTheRecordFromTheSettingsAndTheStatistics) {
    const CSRef<GVG::GVGCommon> rules = Common();
    const GVG::GVGCommon& common = *rules;
    const Case cases[] = {
        // A draw: neither won nor lost, multiplier 1, the lose-or-draw experience.
        {"draw", CampId::None, CampId::None, 2, 0, 0, false, false, 3, 0, 0, 0, 0, 0, 0, 40},
        // Rank 1 without kills: MVP, no kill cards.
        {"mvp without kills", CampId::CampB, CampId::CampA, 0, 0, 0, false, true, 1, 1, 0, 0, 2, 3, 0, 40},
        // A win on a sum of 3 (rank 2, kills 3 -> ceil(1.5) = 2, no streak): 4.5 taken up to 5.
        {"1.5 x 3", CampId::CampA, CampId::CampB, 1, 3, 0, true, false, 2, 1, 2, 0, 0, 5, 2, 100},
        // Fractions of the kill and streak multipliers are each taken up: ceil(0.5) = 1, ceil(0.75) = 1.
        {"fractions", CampId::CampB, CampId::CampA, 3, 1, 3, false, true, 4, 0, 1, 1, 0, 2, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRTData record;
        record.killCount = c.kills;
        record.maxContinuousKillCount = c.maxStreak;
        record.pickUpHPBagCount = 2;
        record.spentMoney = 300;
        // The record must carry exactly this one entry, as {2, 0} when the row has no kills.
        record.weaponKillCount[2] = c.kills;
        GVGResultInputs in;
        in.playerName = "玩家";
        in.myCamp = CampId::CampA;
        in.winCamp = c.winCamp;
        in.loseCamp = c.loseCamp;
        in.rankIndex = c.rankIndex;
        in.playerLimit = common.玩家数量上限;
        const auto r = BuildGVGResult(common, in, record);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->playerName, "玩家");
        EXPECT_EQ(r->isWin, c.isWin);
        EXPECT_EQ(r->isLose, c.isLose);
        EXPECT_EQ(r->winOrLosePDMag, c.isWin ? common.胜利密码卡倍率 : Fix64(1));
        EXPECT_EQ(r->rank, c.rank);
        EXPECT_EQ(r->rankPDNum, c.rankPD);
        EXPECT_EQ(r->killCount, c.kills);
        EXPECT_EQ(r->killCountPDNum, c.killPD);
        EXPECT_EQ(r->maxContinuousKillCount, c.maxStreak);
        EXPECT_EQ(r->maxContinuousKillCountPDNum, c.streakPD);
        // First place alone makes the MVP: the second row has it on the losing side and without a
        // kill.
        EXPECT_EQ(r->isMVP, c.rank == 1);
        EXPECT_EQ(r->mvpPDNum, c.mvpPD);
        EXPECT_EQ(r->totalPDNum, c.totalPD);
        EXPECT_EQ(r->winOrLosePDNum, c.winOrLosePD);
        EXPECT_EQ(r->addEXP, c.addEXP);
        EXPECT_EQ(r->lastLevel, 0);
        EXPECT_EQ(r->doublePasswordCardTo, 0);
        EXPECT_EQ(r->pickUpHPBagCount, 2);
        EXPECT_EQ(r->spentMoney, 300);
        ASSERT_TRUE(r->weaponKillCount);
        EXPECT_EQ(*r->weaponKillCount, (std::map<std::int32_t, std::int32_t>{{2, c.kills}}));
    }
}

// An index of -1 must not reach the card table as it stands; the player limit of 4 stands in as
// the rank, which selects the table's last entry.
TEST(GVGResultRecordTest, APlayerMissingFromTheRankingIsLoggedAndTakesTheLastPlace) {
    const CSRef<GVG::GVGCommon> rules = Common();
    GVG::GVGCommon& common = *rules;
    // Four different values, so a 7 can only have come from the last place.
    common.名次密码卡 = {3, 2, 1, 7};
    GVGResultInputs in;
    in.myCamp = CampId::CampA;
    in.rankIndex = -1;
    in.playerLimit = 4;
    // Has to exist before the call, since it counts the messages logged while it is alive.
    const LogCapture log;
    const auto r = BuildGVGResult(common, in, PlayerRTData());
    EXPECT_EQ(r->rank, 4);
    EXPECT_EQ(r->rankPDNum, 7);
    EXPECT_FALSE(r->isMVP);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "不在击杀排名中"), 1);
}

// Term 9 is absent and term 10 is present, so a reader that skipped gaps instead of stopping would
// return nine names.
TEST(GVGResultRecordTest, RobotNamesStopAtTheFirstTermWithoutText) {
    const std::map<std::string, std::string, std::less<>> terms = {
        {"RobotName/1", "一"}, {"RobotName/2", "二"}, {"RobotName/3", "三"},
        {"RobotName/4", "四"}, {"RobotName/5", "五"}, {"RobotName/6", "六"},
        {"RobotName/7", "七"}, {"RobotName/8", "八"}, {"RobotName/10", "十"}};
    const LogCapture log;
    const auto names = MyGVG::RobotNames([&](std::string_view term) {
        // The transparent std::less<> lets the map be searched with a string_view without building
        // a string first.
        const auto it = terms.find(term);
        return it == terms.end() ? std::string() : it->second;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"一", "二", "三", "四", "五", "六", "七", "八"}));
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "机器人名字数量8"), 1);
}

} // namespace
