/*
 * Checks the team match: its clock, its result by kill count, respawning, late joining, and the
 * loading of its rules and maps from files. The fixture sets the shared rules directly, then
 * drives a match tick by tick with empty frames until time or a result is reached. The resource
 * tests work without the fixture: they write XML and list files to a temporary folder, point the
 * resource loader at it and read the rules back. Rules and loader are static, so both kinds of
 * test reset them at the end.
 */
#include "combat/match/GVG.h"

#include "GameModeTestSupport.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/Weapon.h"
#include "foundation/LogCapture.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

using namespace match_test;
using combat_test::V2;
using combat_test::V3;
using Level = Util::LogLevel;

namespace {

// Small limits keep the tests short: joining closes after 1 second and respawning takes 3. The
// match time is cut to whole seconds, so 0.5 would become 0. Fields not set here keep their
// defaults.
CSRef<GVG::GVGCommon> Common(double seconds) {
    CSRef<GVG::GVGCommon> c = CSNew<GVG::GVGCommon>();
    c->玩家数量上限 = 10;
    c->一局时间 = Fix64(static_cast<int>(seconds));
    c->新玩家无法进入的时间 = Fix64(1);
    c->复活时间 = Fix64(3);
    c->最大金钱 = 5000;
    c->击杀增加的钱 = 300;
    c->复活增加的钱 = 100;
    return c;
}

// A team match on the repository's heroes, without files: the rules are set directly.
class GVGTest : public testing::Test {
protected:
    // The rules must be in place before the match is made, since its clock starts from their 300
    // seconds. The template is a member, so it already exists when this body runs.
    GVGTest() {
        Resource::Init(combat_test::RepositoryResources().string(),
                       std::make_unique<FileSystemResourceLoader>());
        TableStateBase::ResetAll();
        Hero::InitResources();
        Weapon::InitResources();
        GVG::SetCommon(Common(300));
        tmpl->SetData("m", V2(-50, -50), V2(50, 50), {{V2(0, 0), Fix64Quaternion::identity}},
                      {{V2(30, 0), Fix64Quaternion::identity}});
        match = CSDynamicCast<GVG>(tmpl->Instantiate(1, true));
        match->Init(1);
    }
    // The match is destroyed before its template, and the shared rules are cleared only after
    // both.
    ~GVGTest() override {
        match->Destroy();
        tmpl->Destroy();
        GVG::SetCommon(nullptr);
        IWeapon::SetCreateWeaponByType(nullptr);
        Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
        TableStateBase::ResetAll();
    }
    // Only GhostSword is unlocked and no weapon is given, since the tests kill through the helper.
    CSRef<GamePlayer> Player(std::uint8_t id, CampId camp) {
        HeroDatas heroes;
        heroes.Set(HeroType::GhostSword, 1);
        return JoinPlaying(*match, id, camp, HeroType::GhostSword, {}, heroes);
    }

    CSRef<GVG> tmpl = CSNew<GVG>();
    CSRef<GVG> match;
};

} // namespace

TEST_F(GVGTest, AThreeHundredSecondMatchEndsOnTick18073) {
    EXPECT_EQ(match->remainTime(), Fix64(300));
    int overs = 0;
    match->onGameOver.Add([&] { ++overs; });
    // The clock still has time left after 18072 ticks and reaches zero on the next, so one tick is
    // just under 0.0166 seconds. A tick of exactly 1/60 would give 300 * 60 = 18000, so a change
    // to the step or to its rounding shows up here.
    for (int i = 0; i < 18072; ++i) {
        match->DriveFrame(nullptr);
    }
    EXPECT_EQ(overs, 0);
    EXPECT_GT(match->remainTime(), Fix64::Zero);
    match->DriveFrame(nullptr);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(match->remainTime(), Fix64::Zero);
    EXPECT_EQ(match->winCamp(), CampId::None); // no kills: a draw
    // Driving on after the end must not announce the result a second time.
    match->DriveFrame(nullptr);
    EXPECT_EQ(overs, 1);
    // The handler refers to a local counter, which is gone by the time the fixture destroys the
    // match.
    match->onGameOver.Clear();
}

TEST_F(GVGTest, KillsDecideAndTeammateKillsCountForNobody) {
    const CSRef<GamePlayer> a1 = Player(1, CampId::CampA);
    const CSRef<GamePlayer> a2 = Player(2, CampId::CampA);
    const CSRef<GamePlayer> b = Player(3, CampId::CampB);
    Kill(a1, b);
    // Camp B gains nothing from this either: its count stays at 0 although an opponent died.
    Kill(a1, a2);
    EXPECT_EQ(match->campAKillCount(), 1);
    EXPECT_EQ(match->campBKillCount(), 0);
    EXPECT_EQ(match->GetPlayerRTData(a1)->money, 300);
    // Both respawn after the delay and earn the respawn money.
    for (int i = 0; i < 200 && (HeroOf(a2)->isDead() || HeroOf(b)->isDead()); ++i) {
        match->DriveFrame(nullptr);
    }
    EXPECT_FALSE(HeroOf(b)->isDead());
    EXPECT_EQ(HeroOf(b)->position(), V3(30, 0, 0));
    EXPECT_EQ(match->GetPlayerRTData(b)->money, 100);
    EXPECT_EQ(match->GetPlayerRTData(a2)->money, 100);
    // Runs the clock out. The single counted kill, 1 to 0, then decides for camp A.
    while (!match->combat()->hasResult()) {
        match->DriveFrame(nullptr);
    }
    EXPECT_EQ(match->winCamp(), CampId::CampA);
    EXPECT_EQ(match->loseCamp(), CampId::CampB);
}

TEST_F(GVGTest, AfterTheResultNobodyRespawnsOrCounts) {
    const CSRef<GamePlayer> a = Player(1, CampId::CampA);
    const CSRef<GamePlayer> b = Player(2, CampId::CampB);
    // The result is forced for camp B, so a later kill by camp A would show if it still counted.
    match->SetGameOver(CampId::CampB, CampId::CampA);
    Kill(a, b);
    EXPECT_EQ(match->campAKillCount(), 0);
    // More than twice the respawn delay of about 181 ticks, so a respawn that was only late would
    // be noticed.
    for (int i = 0; i < 400; ++i) {
        match->DriveFrame(nullptr);
    }
    EXPECT_TRUE(HeroOf(b)->isDead());
    EXPECT_EQ(match->winCamp(), CampId::CampB);
}

TEST_F(GVGTest, RespawnMoneyIsCapped) {
    const CSRef<GamePlayer> a = Player(1, CampId::CampA);
    const CSRef<GamePlayer> b = Player(2, CampId::CampB);
    // The respawn payment would make 4950 + 100 = 5050, so the cap of 5000 has to cut it.
    match->GetPlayerRTData(b)->money = 4950;
    Kill(a, b);
    for (int i = 0; i < 400 && HeroOf(b)->isDead(); ++i) {
        match->DriveFrame(nullptr);
    }
    EXPECT_EQ(match->GetPlayerRTData(b)->money, 5000);
}

TEST_F(GVGTest, LateJoinsCloseAtTheLimit) {
    EXPECT_TRUE(match->CouldAddPlayer());
    // Stops at the first tick that is no longer below the limit of 1 second; from there on joining
    // is closed.
    while (match->currentTime() < Fix64(1)) {
        match->DriveFrame(nullptr);
    }
    EXPECT_FALSE(match->CouldAddPlayer());
}

TEST(GVGResourcesTest, TemplatesLoadFromTheListAndUnknownNamesAreRefused) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("gvg-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "GVG");
    std::ofstream(root / "GVG/GVGCommon.xml")
        << "<GVGCommon><玩家数量上限>10</玩家数量上限><一局时间>300</一局时间><新玩家无法进入的时间>60</"
           "新玩家无法进入的时间><复活时间>5</复活时间><最大金钱>5000</最大金钱><击杀增加的钱>300</"
           "击杀增加的钱>"
           "<复活增加的钱>100</复活增加的钱><胜利密码卡倍率>1.5</胜利密码卡倍率><MVP密码卡>3</MVP密码卡>"
           "<名次密码卡><a>5</a><b>4</b><c>3</c></名次密码卡><击杀密码卡倍率>0.2</击杀密码卡倍率>"
           "<连杀密码卡倍率>0.5</连杀密码卡倍率><胜利增加经验值>30</胜利增加经验值><失败平局增加经验值>10</"
           "失败平局增加经验值></GVGCommon>";
    // Names are trimmed and blank lines dropped, so four lines give two entries. "Missing" is
    // listed on purpose without a map file: it stays in the list but cannot be created.
    std::ofstream(root / "GVG/GVGList.txt") << "  Map1  \n\n   \nMissing\n";
    std::ofstream(root / "GVG/Map1.xml")
        << "<GVG><名字>Map1</名字><地图区域小><x>-1</x><y>-1</y></地图区域小><地图区域大><x>1</x><y>1</y></"
           "地图区域大><出生点><阵营>CampA</阵营><点><位置><x>1</x><y>2</y></位置><朝向><x>0</x><y>0</"
           "y><z>0</"
           "z><w>1</w></朝向></点></出生点><场景><场景名字>s</场景名字></场景></GVG>";
    Resource::Init(root.string(), std::make_unique<FileSystemResourceLoader>());
    LogCapture log;
    GVG::InitResources();
    EXPECT_EQ(GVG::gvgList(), (std::vector<std::string>{"Map1", "Missing"}));
    EXPECT_EQ(GVG::common().玩家数量上限, 10);
    // The rank rewards are read as a list from child elements whose names differ, giving 5, 4, 3
    // as they stand in the file.
    EXPECT_EQ(GVG::common().名次密码卡, (std::vector<int>{5, 4, 3}));
    EXPECT_EQ(GVG::common().胜利密码卡倍率, Fix64::Parse("1.5"));
    EXPECT_EQ(GVG::common().失败平局增加经验值, 10);
    const CSRef<GVG> m = GVG::CreateGVGByName("Map1", 4, true);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), "Map1");
    EXPECT_EQ(m->remainTime(), Fix64(300));
    EXPECT_EQ(m->GetMaxPlayerCount(), 10);
    EXPECT_FALSE(GVG::CreateGVGByName("Missing", 5, true));
    // A name that was not listed fails in the same way as a listed one without a file, which
    // accounts for the two errors.
    EXPECT_FALSE(GVG::CreateGVGByName("Nope", 5, true));
    EXPECT_EQ(log.Count(Level::错误, "没有GVGTemplate"), 2);
    m->Destroy();
    GVG::SetCommon(nullptr);
    // The loader is moved off the temporary folder before the folder is deleted. Passing an error
    // code keeps a failed deletion from throwing.
    Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

TEST(GVGResourcesTest, RulesWithoutAMatchTimeOrWithANegativeRespawnAreRefused) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("gvg-rules-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "GVG");
    // An empty map list leaves the rules file as the only possible source of errors.
    std::ofstream(root / "GVG/GVGList.txt") << "";
    Resource::Init(root.string(), std::make_unique<FileSystemResourceLoader>());
    struct Case {
        const char* matchTime;
        const char* respawn;
        const char* error; // empty: the rules load
    };
    // The match time must be above zero, while a respawn delay may be zero but not negative. The
    // last case holds both edges: half a second is not rounded down to 0, and a delay of 0 loads.
    // It comes after the refused ones, so the 10 it reads cannot be left over from an earlier
    // load.
    for (const Case& c : {Case{"0", "5", "GVG/GVGCommon.xml: 一局时间 is 0"},
                          Case{"-30", "5", "GVG/GVGCommon.xml: 一局时间 is -30"},
                          Case{"300", "-1", "GVG/GVGCommon.xml: 复活时间 is -1"}, Case{"0.5", "0", ""}}) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the rules are read. Opening it again replaces the previous case's
        // content.
        std::ofstream(root / "GVG/GVGCommon.xml")
            << "<GVGCommon><玩家数量上限>10</玩家数量上限><一局时间>" << c.matchTime
            << "</一局时间><新玩家无法进入的时间>60</新玩家无法进入的时间><复活时间>" << c.respawn
            << "</复活时间><最大金钱>5000</最大金钱><击杀增加的钱>300</击杀增加的钱><复活增加的钱>100</"
               "复活增加的钱><胜利密码卡倍率>1</胜利密码卡倍率><MVP密码卡>3</MVP密码卡><名次密码卡></"
               "名次密码卡><击杀密码卡倍率>0</击杀密码卡倍率><连杀密码卡倍率>0</"
               "连杀密码卡倍率><胜利增加经验值>"
               "30</胜利增加经验值><失败平局增加经验值>10</失败平局增加经验值></GVGCommon>";
        LogCapture log;
        GVG::InitResources();
        if (*c.error == 0) {
            EXPECT_EQ(log.Count(Level::错误), 0) << c.matchTime << " / " << c.respawn;
            EXPECT_EQ(GVG::common().玩家数量上限, 10);
        } else {
            EXPECT_EQ(log.Count(Level::错误, c.error), 1) << c.error;
            // A player limit of 0 instead of the file's 10 shows that one bad value rejects the
            // whole set of rules.
            EXPECT_EQ(GVG::common().玩家数量上限, 0) << "refused rules stay unloaded";
        }
    }
    GVG::SetCommon(nullptr);
    Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
