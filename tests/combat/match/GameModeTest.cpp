#include "combat/match/GameMode.h"

#include "GameModeTestSupport.h"
#include "combat/CampBase.h"
#include "combat/CombatPlayer.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/Frame.h"
#include "foundation/LogCapture.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <gtest/gtest.h>

using namespace match_test;
using combat_test::V2;
using Level = Util::LogLevel;

namespace {

// A command that counts its runs on the match and can be made to throw.
class ProbeCommand final : public CombatCommand {
public:
    explicit ProbeCommand(bool throws, int& runs)
        : mThrows(throws)
        , mRuns(runs) {}
    CCType GetCCType() const override { return CCType::AddMoney; }
    void SerializeThis(ByteWriter&) const override {}
    using CombatCommand::Go;
    void Go(IMatchRules&) override {
        ++mRuns;
        if (mThrows) {
            throw std::runtime_error("probe failed");
        }
    }

private:
    bool mThrows;
    int& mRuns;
};

GameMode::BirthPoints Points(int n, int base) {
    GameMode::BirthPoints points;
    for (int i = 0; i < n; ++i) {
        points.emplace_back(V2(base + i, 0), Fix64Quaternion::identity);
    }
    return points;
}

class GameModeTest : public testing::Test {
protected:
    GameModeTest() {
        tmpl->SetData("map", V2(-10, -10), V2(10, 10), Points(3, 0), Points(1, 100));
        match = CSDynamicCast<TestMode>(tmpl->Instantiate(7, true));
    }
    ~GameModeTest() override {
        if (match) {
            match->Destroy();
        }
        tmpl->Destroy();
    }

    CSRef<TestMode> tmpl = CSNew<TestMode>();
    CSRef<TestMode> match;
};

} // namespace

TEST_F(GameModeTest, InstantiateCopiesTheTemplateDataOnly) {
    EXPECT_EQ(tmpl->runtimeUniqueID(), 0u);
    EXPECT_FALSE(tmpl->isRealDrive());
    EXPECT_EQ(match->runtimeUniqueID(), 7u);
    EXPECT_TRUE(match->isRealDrive());
    EXPECT_EQ(match->name(), "map");
    EXPECT_EQ(match->mapAreaMax(), V2(10, 10));
    EXPECT_EQ(match->robotID(), 1);
    EXPECT_EQ(match->gamePlayerCount(), 0);
    EXPECT_NE(match->combat().get(), tmpl->combat().get());
    EXPECT_EQ(match->combat()->gameMode().get(), match.get());
}

TEST_F(GameModeTest, TheMainDriverRecordsRunsAndTicks) {
    match->Init(5);
    EXPECT_TRUE(match->isInit());
    EXPECT_EQ(match->randomSeed(), 5);
    match->DriveFrame(nullptr);
    EXPECT_EQ(match->currentFrameIndex(), 0);
    EXPECT_EQ(match->currentTime(), Combat::deltaTime);

    int runs = 0;
    auto frame = std::make_shared<Frame>();
    frame->AddCommand(std::make_shared<ProbeCommand>(true, runs));
    frame->AddCommand(std::make_shared<ProbeCommand>(false, runs));
    LogCapture log;
    match->DriveFrame(frame);
    EXPECT_EQ(runs, 2); // the failing command is logged and the next still runs
    EXPECT_EQ(log.Count(Level::异常, "probe failed"), 1);
    EXPECT_EQ(match->currentFrameIndex(), 1);
    EXPECT_EQ(match->frameList().frames[0], frame);
    EXPECT_EQ(match->currentTime(), Combat::deltaTime + Combat::deltaTime);
}

TEST_F(GameModeTest, ARecordOnlyMatchRecordsAndNeitherRunsNorTicks) {
    const CSRef<GameMode> record = tmpl->Instantiate(8, false);
    record->Init(1);
    int runs = 0;
    auto frame = std::make_shared<Frame>();
    frame->AddCommand(std::make_shared<ProbeCommand>(false, runs));
    for (int i = 0; i < 100; ++i) {
        record->DriveFrame(frame);
    }
    record->DriveFrame(nullptr);
    EXPECT_EQ(record->currentFrameIndex(), 100);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(record->currentTime(), Fix64::Zero);
    record->Destroy();
}

TEST_F(GameModeTest, ThePredictionDriverTicksAndNeverRecords) {
    const CSRef<GameMode> prediction = match->Instantiate(0, true);
    const CSRef<GamePlayer> p = Join(*match, 1, "a", CampId::CampA);
    auto frame = std::make_shared<Frame>();
    frame->AddCommand(std::make_shared<CCAddMoney>()); // no player-level effect: logged, skipped
    LogCapture log;
    prediction->DriveFrame(frame, p->combatPlayer());
    prediction->DriveFrame(nullptr, p->combatPlayer());
    EXPECT_EQ(prediction->currentFrameIndex(), 0);
    EXPECT_EQ(prediction->currentTime(), Combat::deltaTime + Combat::deltaTime);
    EXPECT_EQ(log.Count(Level::异常), 1);
    prediction->Destroy();
}

TEST_F(GameModeTest, BirthPointsCycleFromTheFirst) {
    std::vector<Fix64> xs;
    for (int i = 0; i < 5; ++i) {
        Fix64Vector3 pos;
        Fix64Quaternion rot;
        match->SelectPointOfBirth(CampId::CampA, pos, rot);
        xs.push_back(pos.x);
        EXPECT_EQ(pos.y, Fix64::Zero);
    }
    EXPECT_EQ(xs, (std::vector<Fix64>{Fix64(0), Fix64(1), Fix64(2), Fix64(0), Fix64(1)}));
    Fix64Vector3 pos;
    Fix64Quaternion rot;
    match->SelectPointOfBirth(CampId::None, pos, rot); // any other camp takes camp B's list
    EXPECT_EQ(pos.x, Fix64(100));
}

TEST_F(GameModeTest, AnEmptyBirthPointListGivesTheOriginWithAnError) {
    const CSRef<TestMode> bare = CSNew<TestMode>(1, true);
    LogCapture log;
    Fix64Vector3 pos = combat_test::V3(1, 1, 1);
    Fix64Quaternion rot;
    bare->SelectPointOfBirth(CampId::CampB, pos, rot);
    EXPECT_EQ(pos, Fix64Vector3::zero);
    EXPECT_EQ(log.Count(Level::错误, "没有出生点"), 1);
    bare->Destroy();
}

TEST_F(GameModeTest, APlayerWithoutCampJoinsTheSmallerSide) {
    struct Case {
        int a, b;
        CampId expected;
    };
    for (const Case c : {Case{2, 1, CampId::CampB}, Case{1, 1, CampId::CampA}, Case{0, 0, CampId::CampA}}) {
        const CSRef<GameMode> m = tmpl->Instantiate(1, true);
        std::uint8_t id = 1;
        for (int i = 0; i < c.a; ++i, ++id) {
            Join(*m, id, "p" + std::to_string(id), CampId::CampA);
        }
        for (int i = 0; i < c.b; ++i, ++id) {
            Join(*m, id, "p" + std::to_string(id), CampId::CampB);
        }
        LogCapture log;
        const CSRef<GamePlayer> p = Join(*m, 50, "new", CampId::None);
        EXPECT_EQ(p->campId(), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(log.Count(Level::警告, "不允许空阵营！比赛类型=TestMode"), 1);
        m->Destroy();
    }
}

TEST_F(GameModeTest, JoiningAndLeavingKeepEveryTableInStep) {
    std::vector<std::string> added, removed;
    match->onAddGamePlayer.Add([&](const CSRef<GamePlayer>& p) { added.push_back(p->playerAccount()); });
    match->onRemoveGamePlayer.Add([&](const CSRef<GamePlayer>& p) { removed.push_back(p->playerAccount()); });
    const CSRef<GamePlayer> a = Join(*match, 1, "a", CampId::CampA);
    const CSRef<GamePlayer> robotLike = Join(*match, 0, "r", CampId::CampB);
    EXPECT_EQ(match->gamePlayerCount(), 2);
    EXPECT_EQ(match->gamePlayerByIdCount(), 1); // PlayerId::Null is never registered
    EXPECT_EQ(match->GetGamePlayerById(PlayerId(1)), a);
    EXPECT_TRUE(match->GetPlayerRTData(a));
    EXPECT_EQ(match->killCountRank().size(), 2u);
    a->Destroy();
    EXPECT_EQ(match->gamePlayerCount(), 1);
    EXPECT_FALSE(match->GetGamePlayerById(PlayerId(1)));
    EXPECT_FALSE(match->GetPlayerRTData(a));
    EXPECT_EQ(match->killCountRank().size(), 1u);
    EXPECT_EQ(added, (std::vector<std::string>{"a", "r"}));
    EXPECT_EQ(removed, (std::vector<std::string>{"a"}));
    match->onAddGamePlayer.Clear(); // the recorders go with this scope
    match->onRemoveGamePlayer.Clear();
}

TEST_F(GameModeTest, ARepeatedAccountTakesTheOlderPlayersPlaceInThePlayerListOnly) {
    const CSRef<GamePlayer> first = Join(*match, 1, "same", CampId::CampA);
    std::vector<GamePlayer*> removed;
    match->onRemoveGamePlayer.Add([&](const CSRef<GamePlayer>& p) { removed.push_back(p.get()); });
    LogCapture log;
    const CSRef<GamePlayer> second = Join(*match, 2, "same", CampId::CampA);
    EXPECT_EQ(log.Count(Level::错误, "账号 same 已经在游戏中"), 1);
    EXPECT_EQ(match->gamePlayers(), std::vector<CSRef<GamePlayer>>{second});
    // The older player stays in every other table, and in the combat, until it leaves.
    EXPECT_FALSE(first->isDestroyed());
    EXPECT_EQ(match->GetGamePlayerById(PlayerId(1)), first);
    EXPECT_EQ(match->GetGamePlayerById(PlayerId(2)), second);
    EXPECT_TRUE(match->GetPlayerRTData(first));
    EXPECT_EQ(match->playerRTData().size(), 2u);
    EXPECT_EQ(match->killCountRank().size(), 2u);
    EXPECT_TRUE(first->combatPlayer());
    EXPECT_TRUE(removed.empty());

    // The same account on an id that is held: refused before the account is looked at.
    const CSRef<GamePlayer> third = Join(*match, 2, "same", CampId::CampA);
    EXPECT_TRUE(third->isDestroyed());
    EXPECT_EQ(log.Count(Level::错误, "PlayerId 2 已经在游戏中"), 1);
    EXPECT_EQ(log.Count(Level::错误, "账号 same 已经在游戏中"), 1);
    EXPECT_EQ(match->GetGamePlayerById(PlayerId(2)), second);
    EXPECT_EQ(match->gamePlayers(), std::vector<CSRef<GamePlayer>>{second});

    // When the older player leaves, it leaves the tables it was still in.
    auto frame = std::make_shared<Frame>();
    auto leave = std::make_shared<CCLeave>();
    leave->playerId(PlayerId(1));
    frame->AddCommand(leave);
    match->DriveFrame(frame);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_FALSE(match->GetGamePlayerById(PlayerId(1)));
    EXPECT_EQ(match->playerRTData().size(), 1u);
    EXPECT_EQ(match->killCountRank(), std::vector<CSRef<GamePlayer>>{second});
    EXPECT_EQ(removed, std::vector<GamePlayer*>{first.get()});
    match->Destroy(); // while `removed` still listens
}

TEST_F(GameModeTest, DestroyingTheMatchAlsoEndsPlayersThatALaterJoinReplaced) {
    const CSRef<GamePlayer> first = Join(*match, 1, "same", CampId::CampA);
    const CSRef<GamePlayer> second = Join(*match, 2, "same", CampId::CampB);
    match->Destroy();
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_TRUE(second->isDestroyed());
}

TEST_F(GameModeTest, AJoinOnATakenIdIsRefused) {
    const CSRef<GamePlayer> first = Join(*match, 1, "a", CampId::CampA);
    LogCapture log;
    const CSRef<GamePlayer> other = Join(*match, 1, "b", CampId::CampB);
    EXPECT_EQ(log.Count(Level::错误, "PlayerId 1 已经在游戏中"), 1);
    EXPECT_TRUE(other->isDestroyed());
    EXPECT_EQ(match->GetGamePlayerById(PlayerId(1)), first);
    EXPECT_EQ(match->gamePlayerCount(), 1);
    EXPECT_EQ(match->playerRTData().size(), 1u);
    match->DriveFrame(nullptr); // the match goes on
    EXPECT_EQ(match->currentTime(), Combat::deltaTime);
}

TEST_F(GameModeTest, InitTakesTheBasesAndTheLaterOneWins) {
    const auto makeBase = [this](CampId camp, double x) {
        const CSRef<CampBase> base = SceneObject::Create<CampBase>(match->combat());
        base->SetData(camp, V2(x, 0), V2(x + 2, 2));
        return base;
    };
    makeBase(CampId::CampA, 0);
    makeBase(CampId::CampB, 10);
    const CSRef<CampBase> laterB = makeBase(CampId::None, 20);
    match->Init(1);
    EXPECT_EQ(match->GetBaseAreaCenter(CampId::CampA), V2(1, 1));
    EXPECT_EQ(match->campBBases(), laterB);
    EXPECT_EQ(match->GetBaseAreaCenter(CampId::CampB), V2(21, 1));
}

TEST_F(GameModeTest, WithoutBasesNothingIsInBase) {
    match->Init(1);
    EXPECT_FALSE(match->IsInBase(CampId::CampA, Fix64Vector3::zero));
    EXPECT_EQ(match->GetBaseAreaCenter(CampId::CampB), Fix64Vector2::zero());
}

TEST_F(GameModeTest, GameOverStoresTheResultAndADrawIsNoneForBoth) {
    match->Init(1);
    int overs = 0;
    match->onGameOver.Add([&] { ++overs; });
    LogCapture log;
    match->SetGameOver(CampId::None, CampId::None);
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(match->combat()->hasResult());
    EXPECT_EQ(match->winCamp(), CampId::None);
    EXPECT_EQ(log.Count(Level::日志, "结束"), 1);
    match->SetGameOver(CampId::CampA, CampId::CampB);
    EXPECT_EQ(match->winCamp(), CampId::CampA);
    EXPECT_EQ(match->loseCamp(), CampId::CampB);
    match->onGameOver.Clear(); // the counter goes with this scope
}

TEST_F(GameModeTest, DestroyTearsDownOnce) {
    const CSRef<GamePlayer> a = Join(*match, 1, "a", CampId::CampA);
    const CSRef<GamePlayer> b = Join(*match, 2, "b", CampId::CampB);
    const CSRef<Combat> combat = match->combat();
    int destroyed = 0, left = 0;
    match->onDestroyed.Add([&] { ++destroyed; });
    match->onRemoveGamePlayer.Add([&](const CSRef<GamePlayer>&) { ++left; });
    match->Destroy();
    match->Destroy();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(left, 2);
    EXPECT_TRUE(a->isDestroyed());
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_TRUE(combat->isDestroyed());
    EXPECT_EQ(match->gamePlayerCount(), 0);
}

TEST(GameModeXmlTest, BirthPointGroupsOfOneCampAppendAndWriteBackAsTwoGroups) {
    const std::string point =
        "<点><位置><x>{X}</x><y>0</y></位置><朝向><x>0</x><y>0</y><z>0</z><w>1</w></朝向></点>";
    const auto p = [&](const char* x) {
        std::string s = point;
        s.replace(s.find("{X}"), 3, x);
        return s;
    };
    const std::string doc = "<TestMode><名字>m1</名字><地图区域小><x>-5</x><y>-6</y></地图区域小>"
                            "<地图区域大><x>5</x><y>6</y></地图区域大>"
                            "<出生点><阵营>CampA</阵营>" +
                            p("1") + p("2") + "</出生点><出生点><阵营>CampA</阵营>" + p("3") +
                            "</出生点><场景><场景名字>s</场景名字></场景></TestMode>";
    const CSRef<TestMode> m = CSNew<TestMode>();
    platform::XmlReader reader(doc);
    reader.ReadStartElement("TestMode");
    m->ReadXml(reader);
    EXPECT_EQ(m->name(), "m1");
    EXPECT_EQ(m->mapAreaMin(), V2(-5, -6));
    const CSRef<GameMode> copy = m->Instantiate(1, true);
    std::vector<Fix64> xs;
    for (int i = 0; i < 3; ++i) {
        Fix64Vector3 pos;
        Fix64Quaternion rot;
        copy->SelectPointOfBirth(CampId::CampA, pos, rot);
        xs.push_back(pos.x);
    }
    EXPECT_EQ(xs, (std::vector<Fix64>{Fix64(1), Fix64(2), Fix64(3)}));

    platform::XmlWriter writer;
    writer.WriteStartElement("TestMode");
    m->WriteXml(writer);
    writer.WriteEndElement();
    const std::string text = writer.ToString();
    EXPECT_NE(text.find("<阵营>CampA</阵营>"), std::string::npos);
    EXPECT_NE(text.find("<阵营>CampB</阵营>"), std::string::npos);
    EXPECT_EQ(text.find("<阵营>CampA</阵营>", text.find("<阵营>CampA</阵营>") + 1), std::string::npos);

    const CSRef<TestMode> back = CSNew<TestMode>();
    platform::XmlReader again(text);
    again.ReadStartElement("TestMode");
    back->ReadXml(again);
    EXPECT_EQ(back->name(), "m1");
    EXPECT_EQ(back->mapAreaMax(), V2(5, 6));
    copy->Destroy();
    m->Destroy();
    back->Destroy();
}

TEST(GameModeXmlTest, AnUnknownCampFailsTheRead) {
    const CSRef<TestMode> m = CSNew<TestMode>();
    platform::XmlReader reader("<TestMode><名字>m</名字><地图区域小><x>0</x><y>0</y></地图区域小>"
                               "<地图区域大><x>1</x><y>1</y></地图区域大><出生点><阵营>CampC</阵营></出生点>"
                               "</TestMode>");
    reader.ReadStartElement("TestMode");
    EXPECT_ANY_THROW(m->ReadXml(reader));
    m->Destroy();
}
