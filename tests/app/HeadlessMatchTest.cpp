/*
 * Plays matches between computer players with no window and checks the outcome: length, ranking,
 * camp totals, winner and the printed report. The helper loads the content, creates a match from
 * the options and steps it until it ends or reaches its tick limit, then hands back the result.
 * Content has to be loaded before a match is created. The other tests stop at creation, checking
 * how the tick limit follows from the rules and that an unknown map gives no match.
 */
#include "app/HeadlessMatch.h"

#include "AppTestSupport.h"
#include "app/MatchReport.h"
#include "combat/Combat.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

using Level = Util::LogLevel;

MatchResult PlayToTheEnd(const MatchOptions& options) {
    app_test::LoadRepositoryContent();
    const std::unique_ptr<HeadlessMatch> match = HeadlessMatch::Create(options);
    EXPECT_TRUE(match);
    if (!match) {
        return {};
    }
    // The tick limit keeps a match that never ends from hanging the test; callers check finished
    // to tell the two exits apart.
    while (match->Step() && match->ticks() < match->tickLimit()) {
    }
    return match->Result();
}

TEST(HeadlessMatch, TenRobotsPlayTheSampleMapToItsEnd) {
    LogCapture log;
    const MatchResult r = PlayToTheEnd(MatchOptions{});
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.ticks, 18073); // the first tick at which 300 s have passed
    // Fatal on purpose: front() further down would be undefined on an empty list.
    ASSERT_EQ(r.players.size(), 10u);
    EXPECT_EQ(log.Count(Level::错误), 0);
    EXPECT_EQ(log.Count(Level::异常), 0);

    // Every kill a player made is a kill of its camp; the ranking is by kills.
    std::map<CampId, int> killsByCamp;
    std::map<CampId, int> players;
    int deaths = 0;
    for (std::size_t i = 0; i < r.players.size(); ++i) {
        const PlayerResult& p = r.players[i];
        killsByCamp[p.camp] += p.kills;
        ++players[p.camp];
        deaths += p.deaths;
        if (i > 0) {
            // Comparing neighbours is enough for a descending order, and equal kills may stand in
            // either order.
            EXPECT_LE(p.kills, r.players[i - 1].kills);
        }
    }
    EXPECT_EQ(players[CampId::CampA], 5);
    EXPECT_EQ(players[CampId::CampB], 5);
    EXPECT_EQ(killsByCamp[CampId::CampA], r.campAKills);
    EXPECT_EQ(killsByCamp[CampId::CampB], r.campBKills);
    // Not an equality, so a death that no player is credited with is allowed.
    EXPECT_GE(deaths, r.campAKills + r.campBKills);
    // Robots that play find each other on this map.
    EXPECT_GT(r.campAKills + r.campBKills, 0);
    const CampId expected = r.campAKills > r.campBKills   ? CampId::CampA
                            : r.campBKills > r.campAKills ? CampId::CampB
                                                          : CampId::None;
    EXPECT_EQ(r.winCamp, expected);

    const std::string table = FormatMatchReport(r, MatchSpeed{0.5, 0, 0});
    EXPECT_NE(table.find(r.players.front().name), std::string::npos);
    EXPECT_NE(table.find("MVP"), std::string::npos);
    EXPECT_NE(table.find("ticks/s"), std::string::npos);
}

TEST(HeadlessMatch, RobotsWithoutAiOnlyPickTheirHeroes) {
    MatchOptions options;
    options.robots = 4;
    options.difficulty = HeroRobotDifficulty::无AI;
    const MatchResult r = PlayToTheEnd(options);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.winCamp, CampId::None); // nobody fights: a draw
    ASSERT_EQ(r.players.size(), 4u);
    for (const PlayerResult& p : r.players) {
        EXPECT_EQ(p.kills, 0);
        EXPECT_EQ(p.deaths, 0);
    }
    const std::string table = FormatMatchReport(r, MatchSpeed{});
    EXPECT_NE(table.find("draw"), std::string::npos);
}

TEST(HeadlessMatch, TheTickLimitIsTheMatchLengthPlusAMarginAndNeverWraps) {
    app_test::LoadRepositoryContent();
    const auto limitFor = [](Fix64 length) {
        CSRef<GVG::GVGCommon> rules = CSNew<GVG::GVGCommon>();
        rules->玩家数量上限 = 10;
        rules->一局时间 = length;
        // The rules are shared state that the match reads, so they are set before Create.
        GVG::SetCommon(rules);
        const std::unique_ptr<HeadlessMatch> match = HeadlessMatch::Create(MatchOptions{});
        return match ? match->tickLimit() : -1;
    };
    EXPECT_EQ(limitFor(Fix64(300)), 18073 + 600);
    // Five steps built from the raw value come to exactly 5 ticks, so the limit is 605.
    EXPECT_EQ(limitFor(Fix64::FromRaw(Combat::deltaTime.RawValue() * 5)), 5 + 600);
    // At roughly 60 ticks a second this would be about 60 billion ticks, far past int, so the
    // limit is capped at the largest int.
    EXPECT_EQ(limitFor(Fix64(1000000000)), std::numeric_limits<int>::max());
    EXPECT_EQ(limitFor(Fix64::MaxValue), std::numeric_limits<int>::max());
    GVG::InitResources(); // the repository's rules again
}

TEST(HeadlessMatch, AnUnknownMapMakesNoMatch) {
    app_test::LoadRepositoryContent();
    // Capturing starts after loading, so only messages from Create are counted.
    LogCapture log;
    MatchOptions options;
    options.map = "Nowhere";
    EXPECT_FALSE(HeadlessMatch::Create(options));
    EXPECT_EQ(log.Count(Level::错误, "没有GVGTemplate"), 1);
}

} // namespace
