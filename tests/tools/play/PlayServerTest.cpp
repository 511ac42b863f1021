// The local play server: its state file, and a client signing in through its configuration and playing
// the account's requests against it, as `make run` does.

#include "tools/testpeers/play/PlayServer.h"

#include "app/CombatStartup.h"
#include "combat/match/GVG.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/GameConfig.h"
#include "foundation/HostStepping.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"
#include "gamedata/MagicBoxSequenceConfig.h"
#include "gamedata/PasswordCardCsv.h"
#include "gamedata/PlayerEXPCsv.h"
#include "gamedata/TableState.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "services/GameVersion.h"
#include "services/Login.h"
#include "services/MyPlayer.h"
#include "services/PlayerDailyTaskData.h"
#include "services/PlayerMagicBoxSequenceData.h"
#include "services/PlayerMailData.h"
#include "support/ServicesState.h"
#include "tools/testpeers/play/PlayDailyTasks.h"
#include "tools/testpeers/play/PlayMailbox.h"
#include "tools/testpeers/play/PlayRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testpeers::PlayServer;
using testpeers::PlayState;

// Each test gets an empty directory, freshly loaded tables and a clock standing at noon. A test
// calls StartServer and then SignIn. For a restart it calls StopClient, resets the server and does
// both again, with the state file as the link between the two runs.
class PlayServerTest : public testing::Test {
protected:
    PlayServerTest() {
        // The tables are static and outlive a test, so they are reset here before loading and
        // again in the destructor.
        TableStateBase::ResetAll();
        Resource::Init((fs::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
                       std::make_unique<FileSystemResourceLoader>());
        WireCombatStartupHooks();
        InitGameResources::Init();
        GameVersion::sVersion = "1.0.0";
        // The seed and the test's name go into the path, which keeps the tests of one run from
        // sharing a state file. Leftovers under the same name are removed before use.
        dir = fs::temp_directory_path() /
              ("csplayserver-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        stateFile = dir / "state.json";
    }
    ~PlayServerTest() override {
        // The client is stopped while its server still exists, and the server goes before the
        // directory is removed, because destroying the server saves the state file.
        StopClient();
        server.reset();
        fs::remove_all(dir);
        TableStateBase::ResetAll();
    }

    // Can be called again in the same test once the server has been reset. The new server reads
    // the same stateFile, which is how the restart tests get their state back.
    void StartServer() {
        testpeers::PlayServerOptions options;
        options.stateFile = stateFile;
        options.version = "1.0.0";
        options.console = [this](const std::string& line) {
            // The same mutex is taken in Said, so a line can arrive while a test is searching the
            // list.
            const std::lock_guard lock(consoleMutex);
            console.push_back(line);
        };
        std::string error;
        server = PlayServer::Start(options, error);
        ASSERT_TRUE(server) << error;
    }
    void StopClient() {
        // The hooks go first because tests install lambdas that capture their own locals by
        // reference. Those locals are already gone when the destructor calls this after the test
        // body.
        MyPlayer::hooks() = {};
        MyPlayer::ResetInstance();
        NetworkClient::Shutdown();
        NetworkDelegateExplorer::Reset();
        CSThreadCoroutine::StopAllCoroutines();
        // The client's services are static state too. Without this reset and the clearing of both
        // configurations, a second SignIn in the same test would start from what the first one
        // left.
        test_support::ResetServicesState();
        GameConfig::serverConfig().Clear();
        GameConfig::localConfig().Clear();
    }
    // Signs in the way the client does: the configuration from the play server's address, then a
    // device login at the main server it names.
    bool SignIn() {
        // Needs a running server, since the configuration address comes from it. Returns false as
        // soon as one of the two steps fails or does not finish.
        test_support::InitServicesState("127.0.0.1", 1);
        // The handlers are bound before the login, so that mails, tasks and boxes the server sends
        // around the sign-in find a receiver. Several tests wait for such data without asking for
        // it.
        PlayerMailData::BindHandlers();
        PlayerDailyTaskData::BindHandlers();
        PlayerMagicBoxSequenceData::BindHandlers();
        GameConfig::serverConfig().Clear();
        GameConfig::localConfig().Add("AndroidConfigUrls", server->configUrl() + ";");
        auto config =
            CSThreadCoroutine::StartCoroutine(Login::UpdateServerConfig(), CSThreadCoroutine::neverDestroy());
        // A finished coroutine says nothing about success, so the result flag is checked as well.
        // The login below is judged the same way, and must also have produced a player.
        if (!Until([&] { return config->isFinished(); }) || !Login::获取配置结果) {
            return false;
        }
        auto login = CSThreadCoroutine::StartCoroutine(Login::LoginProcess("", "", true),
                                                       CSThreadCoroutine::neverDestroy());
        return Until([&] { return login->isFinished(); }) && Login::登录服务器结果 && MyPlayer::instance();
    }
    template <typename Done>
    bool Until(Done&& done) {
        // Steps the host until the condition holds and returns whether it did. The tests send
        // requests and then wait here, so a condition should name the effect of the last request
        // they depend on.
        return StepUntil(host, std::forward<Done>(done), FramePace{});
    }

    // Matches a part of a line, so a test can look for the fixed text in front of a code without
    // knowing the code.
    bool Said(const std::string& part) {
        const std::lock_guard lock(consoleMutex);
        return std::any_of(console.begin(), console.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    // A clock that stands still at noon, so that no test sees a day end unless it moves the clock.
    const platform::ScopedClock noon{
        std::make_shared<platform::ManualClock>(platform::DateTime(2026, 3, 9, 12, 0, 0, 0).Ticks())};
    fs::path dir;
    fs::path stateFile;
    std::mutex consoleMutex;
    std::vector<std::string> console;
    engine::TestHost host;
    // Declared after the console list and its mutex, and so destroyed before them, because the
    // server's console callback writes to both.
    std::unique_ptr<PlayServer> server;
};

// Compares the two JSON texts instead of the members one by one. A member that FromJson drops or
// alters shows up as a difference, provided it was set here to something other than its default.
TEST(PlayStateTest, TheStateReadsBackAsItWasWritten) {
    PlayState state = PlayState::NewPlayer();
    state.playerName = "玩家一";
    state.level = 3;
    state.exp = 40;
    state.guideFinished = true;
    state.gameCurrency = 123;
    state.diamond = 7;
    state.passwordCard = 9;
    state.items = {{1001, 2}, {3002, 15}};
    state.mails = {testpeers::play_mail::WelcomeMail(1, 638000000000000000)};
    state.mails[0].state = 2;
    // One above the id of the mail just placed, as it would stand after that mail was given out.
    state.nextMailId = 2;
    state.phoneRewardGiven = true;
    state.tasks.day = 20500;
    state.tasks.integral = 20;
    state.tasks.integralIndex = 1;
    state.tasks.fastFinished = 1;
    state.tasks.draws = 4;
    // The first slot is a finished task: 1011 at 1 of 1, worth 10 points and 200 of item 1. The
    // second is an empty slot, with task id 0 and a time in its last member, so both forms go
    // through the text.
    state.tasks.slots = {{1011, 1, 1, 10, {{1, 200}}, 0}, {0, 0, 0, 0, {}, 638000000000000000}};
    state.stores[2] = {638000000000000000, {0, 3}};
    std::string error;
    const auto back = PlayState::FromJson(state.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->ToJson(), state.ToJson());
}

TEST(PlayStateTest, AnOlderFileWithoutTheMailboxTasksAndStoresStillLoads) {
    PlayState state = PlayState::NewPlayer();
    state.gameCurrency = 55;
    nlohmann::json j = nlohmann::json::parse(state.ToJson());
    for (const char* newer : {"mails", "nextMailId", "phoneRewardGiven", "tasks", "stores"}) {
        // Requiring exactly one erased key keeps the test honest: if a member were renamed, the
        // erase would return 0 and the test would stop here instead of passing with nothing
        // removed.
        ASSERT_EQ(j.erase(newer), 1u) << newer;
    }
    std::string error;
    const auto back = PlayState::FromJson(j.dump(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->gameCurrency, 55);
    // From here on the expected values are the defaults for the removed members. A day of -1 with
    // no slots stands for a record in which no tasks have been drawn.
    EXPECT_TRUE(back->mails.empty());
    EXPECT_EQ(back->nextMailId, 1);
    EXPECT_FALSE(back->phoneRewardGiven);
    EXPECT_EQ(back->tasks.day, -1);
    EXPECT_TRUE(back->tasks.slots.empty());
    EXPECT_TRUE(back->stores.empty());
}

TEST(PlayStateTest, ATextThatIsNotAStateIsRefusedWithItsReason) {
    const PlayState good = PlayState::NewPlayer();
    // The cases that edit this text swap one short piece of it. The piece must occur exactly as
    // spelled, because replace throws when find returns npos. The lengths count the characters
    // searched for: "items": {} with its quotes is 11.
    std::string goodText = good.ToJson();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"format\": 1,"},
        {"another format", "{\"format\": 2}"},
        {"a member missing", "{\"format\": 1, \"account\": \"a\"}"},
        {"an item id that is not a number",
         std::string(goodText).replace(goodText.find("\"items\": {}"), 11, "\"items\": {\"12x\": 1}")},
        {"a store id that is not a number",
         std::string(goodText).replace(goodText.find("\"stores\": {}"), 12,
                                       "\"stores\": {\"x\": {\"bought\": []}}")},
        {"a mail without its id",
         std::string(goodText).replace(goodText.find("\"mails\": ["), 10, "\"mails\": [{\"state\": 0}")},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PlayState::FromJson(c.text, error)) << c.name;
        // The reason is required along with the empty result, since the caller has nothing else to
        // show.
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(PlayServerTest, ABrokenStateFileStopsTheStartAndIsLeftAsItIs) {
    // The fixture's constructor removed the directory, and an ofstream does not create missing
    // directories.
    fs::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the server reads the file.
    std::ofstream(stateFile) << "{ not a state";
    testpeers::PlayServerOptions options;
    options.stateFile = stateFile;
    std::string error;
    // The result is not kept in the fixture's server, so no later save can touch the file before
    // it is read back below.
    EXPECT_FALSE(PlayServer::Start(options, error));
    // The message must contain the path, so that the player can tell which file to repair or
    // remove.
    EXPECT_NE(error.find(stateFile.string()), std::string::npos) << error;
    std::ifstream in(stateFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{ not a state");
}

TEST_F(PlayServerTest, ANewPlayerSignsInThroughTheConfigurationWithTheStartingAccount) {
    // The slot infos are static and StopClient does not name them, so this test resets them both
    // before and after itself.
    PlayerMagicBoxSequenceData::ResetForTests();
    StartServer();
    ASSERT_TRUE(SignIn());
    const auto me = MyPlayer::instance();
    EXPECT_EQ(me->playerName(), "玩家");
    // These balances, 2000 and 200, are the base for the sums in the later tests that begin with a
    // new account.
    EXPECT_EQ(me->gameCurrency(), 2000);
    EXPECT_EQ(me->diamond(), 200);
    EXPECT_EQ(me->level(), 1);
    EXPECT_FALSE(me->isGuideCombatFinish);
    // The box sequence's first box, unlocking.
    const int first =
        MagicBoxSequenceConfig::GetMaigcBoxIdByIndex(MagicBoxSequenceConfig::NextMagicBoxIndex({}));
    ASSERT_EQ(server->state().boxes.size(), 1u);
    EXPECT_EQ(server->state().boxes[0].first, first);
    // The second value of a row entry is the number of seconds until the box unlocks.
    EXPECT_GT(server->state().boxes[0].second, 0);
    // The sign-in's answer carries the row, so that the player page shows the box at once.
    EXPECT_TRUE(Until([first] {
        // The row may not have arrived yet and a slot may have no box, so both are tested before
        // the id is read.
        const auto& slots = PlayerMagicBoxSequenceData::slotInfos();
        return !slots.empty() && slots.front().boxInfo && slots.front().boxInfo->id == first;
    }));
    PlayerMagicBoxSequenceData::ResetForTests();
    // The starting items of the table, saved at once.
    ASSERT_TRUE(fs::exists(stateFile));
    // Reading with at() makes a missing item fail the test with an exception, where operator[]
    // would not even compile on a const map.
    EXPECT_EQ(server->state().items.at(1001), 1);
    EXPECT_EQ(server->state().items.at(2001), 1);
}

TEST_F(PlayServerTest, WhatThePlayerDidIsThereAfterARestart) {
    StartServer();
    ASSERT_TRUE(SignIn());
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    // 2000 from the start plus the 100 just bought. The price in diamonds is not fixed here, only
    // that some were spent.
    ASSERT_TRUE(Until([] { return MyPlayer::instance()->gameCurrency() == 2100; }));
    const int diamonds = MyPlayer::instance()->diamond();
    EXPECT_LT(diamonds, 200);
    NetworkClient::Send(std::make_shared<Msgs::ReqGuideCombatFinish>("玩家"));
    ASSERT_TRUE(Until([this] { return server->state().guideFinished; }));
    // The client goes first, so the second half signs in with nothing remembered on its side. What
    // it then shows must have come from the saved file.
    StopClient();
    server.reset(); // saves

    StartServer();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 2100);
    EXPECT_EQ(MyPlayer::instance()->diamond(), diamonds);
    EXPECT_TRUE(MyPlayer::instance()->isGuideCombatFinish);
}

TEST_F(PlayServerTest, TheCodesAPlayerTypesArePrintedOnItsConsole) {
    StartServer();
    ASSERT_TRUE(SignIn());
    NetworkClient::Send(std::make_shared<Msgs::ReqBindPhoneNumberChecksum>("13800000000"));
    NetworkClient::Send(std::make_shared<Msgs::ReqBindNewDeviceAuthCode>());
    // The two requests are sent together and their lines may appear in either order, so the wait
    // asks for both.
    ASSERT_TRUE(Until([this] { return Said("phone 13800000000: code ") && Said("device-link code: "); }));
}

TEST_F(PlayServerTest, TheTutorialGivesItsExperienceOnce) {
    StartServer();
    ASSERT_TRUE(SignIn());
    NetworkClient::Send(std::make_shared<Msgs::ReqGuideCombatFinish>("玩家"));
    ASSERT_TRUE(Until([this] { return server->state().exp == 50; }));
    // The repeated request should change nothing, and there is no event to wait for. The exchange
    // sent after it serves as a marker: once 2100 shows, the earlier request has been handled too,
    // and the experience can be checked. Several tests below end this way.
    NetworkClient::Send(std::make_shared<Msgs::ReqGuideCombatFinish>("玩家"));
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    ASSERT_TRUE(Until([this] { return server->state().gameCurrency == 2100; }));
    EXPECT_EQ(server->state().exp, 50);
    EXPECT_TRUE(server->state().guideFinished);
}

TEST_F(PlayServerTest, AMatchResultGivesExperienceIntoLevelsAndCardsUpToTheCap) {
    // The gains are set here instead of being read from the configuration, so the expected sums
    // depend on the experience table alone.
    GVG::GVGCommon rules;
    rules.胜利增加经验值 = 70;
    rules.失败平局增加经验值 = 20;
    const int toLevel2 = PlayerEXPCsv::GetLevelUpEXP(1);
    const int toLevel3 = PlayerEXPCsv::GetLevelUpEXP(2);
    // The cases start 10 or 1 below this threshold, which would give negative experience or a
    // wrong start if level 1 needed nothing.
    ASSERT_GT(toLevel2, 0);
    const int capAt1 = PasswordCardCsv::GetMaxPasswordCardNubmer(1);
    const struct {
        const char* name;
        int level, exp, cards;
        bool win;
        int earned;
        // A wantLevel of -1 skips the level and experience checks. A wantCards of -1 means the cap
        // of the level reached. Worked through: starting 10 below level 2, a win's 70 leaves 60 at
        // level 2. Starting 1 below leaves 69, which is enough for level 3 if that level needs 69
        // or less.
        int wantLevel, wantExp, wantCards;
    } cases[] = {
        {"a win below the next level", 1, 0, 0, true, 3, 1, 70, 3},
        {"a draw", 1, 0, 0, false, 0, 1, 20, 0},
        {"a win into the next level", 1, toLevel2 - 10, 0, true, 0, 2, 60, 0},
        {"a win across two levels", 1, toLevel2 - 1, 0, true, 0, toLevel3 <= 69 ? 3 : 2,
         toLevel3 <= 69 ? 69 - toLevel3 : 69, 0},
        {"cards up to the cap", 1, 0, capAt1 - 1, true, 50, -1, -1, -1},
        {"cards above the cap are kept", 1, 0, capAt1 + 5, true, 50, -1, -1, capAt1 + 5},
    };
    for (const auto& c : cases) {
        PlayerData data;
        data.mLevel = c.level;
        data.mExp = c.exp;
        data.mPasswordCard = c.cards;
        Msgs::GVGResult result;
        result.isWin = c.win;
        result.totalPDNum = c.earned;
        testpeers::play_rules::ApplyMatchResult(data, result, rules);
        // The result must report the level and experience from before the match, while the player
        // data moves on to the new ones.
        EXPECT_EQ(result.lastLevel, c.level) << c.name;
        EXPECT_EQ(result.lastEXP, c.exp) << c.name;
        EXPECT_EQ(result.addEXP, c.win ? 70 : 20) << c.name;
        if (c.wantLevel >= 0) {
            EXPECT_EQ(data.mLevel, c.wantLevel) << c.name;
            EXPECT_EQ(data.mExp, c.wantExp) << c.name;
        }
        // The cap belongs to the level after the match, since the experience may have raised it. A
        // player already 5 above the cap earns nothing from the 50 cards but loses none either.
        const int wantCards =
            c.wantCards >= 0 ? c.wantCards : PasswordCardCsv::GetMaxPasswordCardNubmer(data.mLevel);
        EXPECT_EQ(data.mPasswordCard, wantCards) << c.name;
    }
}

// The row holds pairs of box id and seconds until unlocking. A new box waits for those before it:
// unlock times of 60 and 120 seconds would give 60 and 180.
TEST_F(PlayServerTest, BoxesAreGivenInTheSequencesOrderEachQueuedBehindTheOthers) {
    std::vector<std::pair<int, int>> row;
    // GiveNextBox updates this index, and the loop passes it back in. It starts at -1, before the
    // first box of the sequence.
    int index = -1;
    int expectedIndex = MagicBoxSequenceConfig::NextMagicBoxIndex({});
    int queued = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(testpeers::play_rules::GiveNextBox(row, index));
        EXPECT_EQ(index, expectedIndex);
        const int id = MagicBoxSequenceConfig::GetMaigcBoxIdByIndex(index);
        // Added up over the loop, because the stored seconds include the waiting time of the boxes
        // ahead.
        queued += MagicBoxSequenceConfig::GetUnlockMagicBoxUnlockSeconds(id);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(row.back(), std::make_pair(id, queued)) << i;
        expectedIndex = MagicBoxSequenceConfig::NextMagicBoxIndex(index);
    }
}

} // namespace

namespace {

// A task of each count, and a record that says a little of everything.
testpeers::PlayTaskRules EveryCount() {
    using testpeers::PlayTaskCount;
    testpeers::PlayTaskRules rules;
    rules.openSlots = 9;
    // The fourth value is the subject, which is 0 where the count needs none: weapon 2002 for
    // pick-ups, hero 1001 and weapon 2001 for kills. The fifth is the amount at which progress
    // stops.
    rules.kinds = {
        {1, 10, PlayTaskCount::Matches, 0, 3, 10, {}},
        {2, 10, PlayTaskCount::Wins, 0, 2, 10, {}},
        {3, 10, PlayTaskCount::FirstPlaces, 0, 1, 10, {}},
        {4, 10, PlayTaskCount::HPBags, 0, 5, 10, {}},
        {5, 10, PlayTaskCount::TenKillStreaks, 0, 1, 10, {}},
        {6, 10, PlayTaskCount::PasswordCards, 0, 5, 10, {}},
        {7, 10, PlayTaskCount::WeaponPickUps, 2002, 3, 10, {}},
        {8, 10, PlayTaskCount::HeroKills, 1001, 10, 10, {}},
        {9, 10, PlayTaskCount::WeaponKills, 2001, 10, 10, {}},
    };
    return rules;
}

// Builds a day with one untouched slot for each kind, in the same order. The test relies on this
// order: slot i holds task i + 1.
testpeers::PlayTaskDay AllOf(const testpeers::PlayTaskRules& rules) {
    testpeers::PlayTaskDay tasks;
    tasks.day = 1;
    for (const auto& kind : rules.kinds) {
        tasks.slots.push_back({kind.taskId, 0, kind.amount, kind.rewardIntegral, {}, 0});
    }
    return tasks;
}

} // namespace

TEST(PlayDailyTaskRulesTest, AMatchCountsForEachTaskWhatItsConditionNamesUpToItsAmount) {
    const auto rules = EveryCount();
    Msgs::GVGResult won;
    won.isWin = true;
    won.rank = 1;
    // More than the task's amount of 5, so the progress must stop at 5.
    won.pickUpHPBagCount = 7;
    // Ten is just enough for the streak task. The lost match below has 9, just too few.
    won.maxContinuousKillCount = 10;
    won.totalPDNum = 4;
    // The 9 pick-ups of weapon 2003 must not count, because the task names 2002. One match gives
    // 2, and two matches give 4, which stops at 3.
    won.pickUpWeaponCount = std::map<std::int32_t, std::int32_t>{{2002, 2}, {2003, 9}};
    won.heroKillCount = std::map<std::int32_t, std::int32_t>{{1001, 4}};
    won.weaponKillCount = std::map<std::int32_t, std::int32_t>{{2001, 12}};
    Msgs::GVGResult lost;
    lost.isLose = true;
    lost.rank = 2;
    lost.maxContinuousKillCount = 9;
    const struct {
        const char* name;
        std::vector<const Msgs::GVGResult*> matches;
        std::vector<int> progress; // by task 1..9
    } cases[] = {
        {"a win with everything", {&won}, {1, 1, 1, 5, 1, 4, 2, 4, 10}},
        {"a loss counts as played only", {&lost}, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"two wins stop at the amounts", {&won, &won}, {2, 2, 1, 5, 1, 5, 3, 8, 10}},
    };
    for (const auto& c : cases) {
        // Fresh slots for each case, since CountMatch changes them in place and the progress of
        // one case would run into the next.
        auto tasks = AllOf(rules);
        for (const auto* match : c.matches) {
            EXPECT_TRUE(testpeers::play_tasks::CountMatch(tasks, rules, *match)) << c.name;
        }
        for (std::size_t i = 0; i < c.progress.size(); ++i) {
            EXPECT_EQ(tasks.slots[i].progress, c.progress[i]) << c.name << ", task " << i + 1;
        }
    }
    // A collected (empty) slot counts nothing.
    auto tasks = AllOf(rules);
    for (auto& slot : tasks.slots) {
        slot = testpeers::PlayTaskSlot();
    }
    // With every slot emptied there is nothing to move, and the return value must say so even for
    // a match that would otherwise count everywhere.
    EXPECT_FALSE(testpeers::play_tasks::CountMatch(tasks, rules, won));
}

TEST_F(PlayServerTest, ADayStartsWithTheLightestMatchTaskThenDrawsDistinctTasksThePlayerCanDo) {
    const testpeers::PlayTaskRules rules = testpeers::ReadPlayTaskRules();
    // The first slot is fixed, so at least one more is needed for the draw to be tested.
    ASSERT_GE(rules.openSlots, 2);
    int lightest = 0;
    // Starts above any amount in use, so the first match task found replaces it. The strict
    // comparison keeps the earlier task when two have the same amount.
    int amount = 1 << 30;
    for (const auto& kind : rules.kinds) {
        if (kind.counts == testpeers::PlayTaskCount::Matches && kind.amount < amount) {
            lightest = kind.taskId;
            amount = kind.amount;
        }
    }
    EXPECT_EQ(amount, 1) << "a task one match finishes";
    // Runs the draw once for a player who owns nothing and once for one who owns each hero or
    // weapon that a task names.
    for (const bool ownsAll : {false, true}) {
        std::map<int, int> owned;
        for (const auto& kind : rules.kinds) {
            if (ownsAll && kind.subject != 0) {
                owned[kind.subject] = 1;
            }
        }
        // Thirty consecutive days give the draw many chances to repeat a task or to pick one the
        // player cannot do.
        for (std::int64_t day = 20000; day < 20030; ++day) {
            testpeers::PlayTaskDay tasks;
            // Points and a used fast finish from the day before, which NewDay must clear.
            tasks.integral = 40;
            tasks.fastFinished = 1;
            testpeers::play_tasks::NewDay(tasks, rules, day, owned);
            ASSERT_EQ(tasks.slots.size(), static_cast<std::size_t>(rules.openSlots)) << day;
            EXPECT_EQ(tasks.slots[0].taskId, lightest);
            EXPECT_EQ(tasks.integral, 0);
            EXPECT_EQ(tasks.fastFinished, 0);
            std::set<int> ids;
            for (const auto& slot : tasks.slots) {
                // insert reports false when the id is already in the set, which means the day drew
                // the same task twice.
                EXPECT_TRUE(ids.insert(slot.taskId).second)
                    << "task " << slot.taskId << " twice on day " << day;
                for (const auto& kind : rules.kinds) {
                    if (kind.taskId == slot.taskId && !ownsAll) {
                        EXPECT_EQ(kind.subject, 0)
                            << "a task for a hero or weapon not owned: " << slot.taskId;
                    }
                }
            }
            // Starts from an empty record instead of the used one above. Equal tasks then show
            // that the draw follows from the day, the rules and what is owned, not from the
            // earlier record.
            testpeers::PlayTaskDay again;
            testpeers::play_tasks::NewDay(again, rules, day, owned);
            for (std::size_t i = 0; i < tasks.slots.size(); ++i) {
                EXPECT_EQ(again.slots[i].taskId, tasks.slots[i].taskId) << "the same day draws the same";
            }
        }
    }
}

TEST_F(PlayServerTest, TheWelcomeMailsRewardIsCollectedOnce) {
    StartServer();
    ASSERT_TRUE(SignIn());
    // The test asks for no mail list: the welcome mail has to arrive with the sign-in.
    ASSERT_TRUE(Until([] { return PlayerMailData::mailDatas().size() == 1; }));
    const auto mail = PlayerMailData::mailDatas()[0];
    EXPECT_EQ(mail->id, "mail-1");
    NetworkClient::Send(std::make_shared<Msgs::ReqFetchMailItems>("mail-1"));
    // 2000 plus the mail's 500. Its 20 diamonds bring 200 to 220.
    ASSERT_TRUE(Until([] { return MyPlayer::instance()->gameCurrency() == 2500; }));
    EXPECT_EQ(MyPlayer::instance()->diamond(), 220);
    NetworkClient::Send(std::make_shared<Msgs::ReqFetchMailItems>("mail-1"));
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    // 2500 plus the 100 exchanged. Had the second fetch paid again, the balance would have passed
    // 2600 and this wait would fail.
    ASSERT_TRUE(Until([] { return MyPlayer::instance()->gameCurrency() == 2600; }));
    EXPECT_EQ(server->state().mails.at(0).state, 2);
}

TEST_F(PlayServerTest, ThePhoneBindingsRewardArrivesAsAMailOnce) {
    StartServer();
    ASSERT_TRUE(SignIn());
    // Goes through the whole binding twice. The second round must not bring another reward.
    for (int bind = 0; bind < 2; ++bind) {
        NetworkClient::Send(std::make_shared<Msgs::ReqBindPhoneNumberChecksum>("13800000000"));
        NetworkClient::Send(std::make_shared<Msgs::ReqBindPhoneNumber>("123456"));
    }
    // The welcome mail and one reward mail. The exchange that follows makes sure the second
    // binding has been handled before the mails are counted again.
    ASSERT_TRUE(Until([] { return PlayerMailData::mailDatas().size() == 2; }));
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    ASSERT_TRUE(Until([] { return MyPlayer::instance()->gameCurrency() == 2100; }));
    const auto mails = server->state().mails;
    ASSERT_EQ(mails.size(), 2u);
    // The newer mail stands first in the list, ahead of the welcome mail.
    EXPECT_EQ(mails[0].items, testpeers::play_mail::PhoneBindingReward());
    EXPECT_TRUE(server->state().phoneRewardGiven);
    const int diamonds = MyPlayer::instance()->diamond();
    NetworkClient::Send(std::make_shared<Msgs::ReqFetchMailItems>(mails[0].id));
    // Fetching the reward mail must add 50 diamonds to the balance read just before.
    ASSERT_TRUE(Until([&] { return MyPlayer::instance()->diamond() == diamonds + 50; }));
}

TEST_F(PlayServerTest, ARewardBoxBoughtInTheStoreIsOpenedForItsContents) {
    StartServer();
    ASSERT_TRUE(SignIn());
    std::vector<std::pair<std::int32_t, std::vector<BoxRewardEntry>>> opened;
    // Captures a local by reference, so it must not be called after the test body. StopClient
    // clears it in the destructor.
    MyPlayer::hooks().showOpenBox = [&](std::int32_t boxId, const std::vector<BoxRewardEntry>& entries) {
        opened.emplace_back(boxId, entries);
    };
    // Copied before the purchase, because the checks below compare the account with how it stood
    // then.
    const PlayState before = server->state();
    // The box store's first shelf: box 5001 for 60 diamonds.
    NetworkClient::Send(std::make_shared<Msgs::ReqBuyStoreCommodity>(StoreID::宝箱商店, 0));
    ASSERT_TRUE(Until([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].first, 5001);
    ASSERT_FALSE(opened[0].second.empty());
    const PlayState after = server->state();
    EXPECT_FALSE(after.items.contains(5001)) << "the box itself is not kept";
    int gainedDiamonds = 0;
    int gainedCurrency = 0;
    for (const auto& [id, old, add] : opened[0].second) {
        EXPECT_GT(add, 0);
        // Items 1 and 2 are the currency and the diamonds. They go to the balances, so they are
        // added up here and checked after the loop instead of being looked up among the items.
        if (id == 1) {
            gainedCurrency += add;
        } else if (id == 2) {
            gainedDiamonds += add;
        } else {
            // An item the player did not have counts as 0 before, so its new number is exactly
            // what the box added.
            EXPECT_EQ(after.items.at(id), (before.items.contains(id) ? before.items.at(id) : 0) + add) << id;
        }
    }
    // From 200 diamonds, a box containing 5 would leave 200 - 60 + 5 = 145.
    EXPECT_EQ(after.diamond, before.diamond - 60 + gainedDiamonds);
    EXPECT_EQ(after.gameCurrency, before.gameCurrency + gainedCurrency);
    // The client's balances had arrived when the opening was shown.
    EXPECT_EQ(MyPlayer::instance()->diamond(), after.diamond);
}

TEST_F(PlayServerTest, AMatchResultMovesTheDaysTasks) {
    StartServer();
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Until([] { return !PlayerDailyTaskData::tasks().empty(); }));
    // The day's first slot holds the lightest match task, which one match finishes, so the single
    // result below is enough to collect its reward.
    const int first = server->state().tasks.slots.at(0).taskId;
    EXPECT_EQ(PlayerDailyTaskData::tasks()[0].taskId, first);
    NetworkClient::Send(std::make_shared<Msgs::ReqGVGEnter>());
    auto record = std::make_shared<Msgs::GVGResult>();
    record->isWin = true;
    NetworkClient::Send(std::make_shared<Msgs::ReqGVGResult>(record));
    // The server's record is awaited first and the client's copy after it, which shows that the
    // change was also sent on.
    ASSERT_TRUE(Until([&] { return server->state().tasks.slots.at(0).progress == 1; }));
    ASSERT_TRUE(Until([] { return PlayerDailyTaskData::tasks()[0].currentProgress == 1; }));
    // Finished: its reward is collected once and its slot waits for the next draw.
    NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFetchTaskReward>(first));
    NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFetchTaskReward>(first));
    // A task id of 0 marks the collected slot as empty.
    ASSERT_TRUE(Until([&] { return server->state().tasks.slots.at(0).taskId == 0; }));
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    // The starting 2000, the task's 200 and the exchanged 100. A reward paid twice would give
    // 2500.
    ASSERT_TRUE(Until([&] { return server->state().gameCurrency == 2000 + 200 + 100; }));
    EXPECT_EQ(server->state().tasks.integral, 10);
}

TEST_F(PlayServerTest, MailsTasksAndStoresAreThereAfterARestart) {
    StartServer();
    ASSERT_TRUE(SignIn());
    NetworkClient::Send(std::make_shared<Msgs::ReqFetchMailItems>("mail-1"));
    NetworkClient::Send(std::make_shared<Msgs::ReqBuyStoreCommodity>(StoreID::日常商店, 0));
    ASSERT_TRUE(Until([&] { return !server->state().tasks.slots.empty(); }));
    const int first = server->state().tasks.slots[0].taskId;
    NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFastFinish>(first));
    // The fast finish was sent last, so the mail and the purchase have been handled as well by the
    // time this holds and the state is copied.
    ASSERT_TRUE(Until([&] { return server->state().tasks.fastFinished == 1; }));
    const PlayState before = server->state();
    StopClient();
    server.reset();

    StartServer();
    ASSERT_TRUE(SignIn());
    const PlayState after = server->state();
    ASSERT_EQ(after.mails.size(), 1u);
    EXPECT_EQ(after.mails[0].state, 2);
    // Key 2 is the daily store, and the list holds the positions of the shelves bought, here shelf
    // 0.
    EXPECT_EQ(after.stores.at(2).bought, std::vector<int>{0});
    EXPECT_EQ(after.tasks.fastFinished, 1);
    // The slots are compared with the copy from before the restart. A new draw, or lost progress
    // on the fast-finished task, would show here.
    ASSERT_EQ(after.tasks.slots.size(), before.tasks.slots.size());
    for (std::size_t i = 0; i < after.tasks.slots.size(); ++i) {
        EXPECT_EQ(after.tasks.slots[i].taskId, before.tasks.slots[i].taskId);
        EXPECT_EQ(after.tasks.slots[i].progress, before.tasks.slots[i].progress);
    }
    // The shelf stays bought: a second purchase is refused.
    const int currency = MyPlayer::instance()->gameCurrency();
    NetworkClient::Send(std::make_shared<Msgs::ReqBuyStoreCommodity>(StoreID::日常商店, 0));
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    ASSERT_TRUE(Until([&] { return MyPlayer::instance()->gameCurrency() == currency + 100; }));
}

TEST_F(PlayServerTest, ANewLocalDayStartsTheTasksAndTheDailyListsAfresh) {
    // 23:50 at UTC+8, the same UTC date on both sides of the local midnight.
    auto clock = std::make_shared<platform::ManualClock>(
        platform::DateTime(2026, 3, 10, 15, 50, 0, 0).Ticks(), platform::TimeSpan::FromHours(8));
    // Replaces the fixture's noon clock for the rest of this test. It has to be in place before
    // the server starts, so that the first tasks and lists are dated by it.
    const platform::ScopedClock scoped(clock);
    StartServer();
    ASSERT_TRUE(SignIn());
    // The purchase and the fast finish leave marks on the old day. The checks after midnight look
    // for these marks to be gone.
    NetworkClient::Send(std::make_shared<Msgs::ReqBuyStoreCommodity>(StoreID::日常商店, 0));
    const int first = server->state().tasks.slots.at(0).taskId;
    NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFastFinish>(first));
    ASSERT_TRUE(Until([&] { return server->state().tasks.fastFinished == 1; }));
    ASSERT_EQ(server->state().stores.at(2).bought, std::vector<int>{0});
    const std::int64_t day = server->state().tasks.day;

    clock->Advance(platform::TimeSpan::FromMinutes(5)); // 23:55: the same day
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    // Shelf 0 took the whole starting 2000, so the 100 exchanged is all there is. The request also
    // makes the server act at 23:55, before the day is checked to be unchanged.
    ASSERT_TRUE(Until([] { return MyPlayer::instance()->gameCurrency() == 100; }));
    EXPECT_EQ(server->state().tasks.day, day);
    EXPECT_EQ(server->state().tasks.fastFinished, 1);

    clock->Advance(platform::TimeSpan::FromMinutes(10)); // 00:05 the next day
    NetworkClient::Send(std::make_shared<Msgs::ReqListOfStoreCommodity>(StoreID::日常商店));
    // Exactly one day later. In UTC the clock has only gone from 15:50 to 16:05 on the same date,
    // so a day counted in UTC would not have moved.
    ASSERT_TRUE(Until([&] { return server->state().tasks.day == day + 1; }));
    // Copied once the new day is in place, for the checks that follow. The expiry checked at the
    // end, 16:00 UTC on the 11th, is 00:00 on the 12th at UTC+8.
    const PlayState next = server->state();
    EXPECT_EQ(next.tasks.fastFinished, 0);
    EXPECT_EQ(next.tasks.slots.at(0).progress, 0);
    EXPECT_TRUE(next.stores.at(2).bought.empty());
    // The client hears of the new day's tasks without asking.
    ASSERT_TRUE(Until([] {
        return PlayerDailyTaskData::fastFinishTaskResidueCount() > 0 &&
               PlayerDailyTaskData::tasks()[0].currentProgress == 0;
    }));
    // The daily list now ends at the next local midnight.
    EXPECT_EQ(next.stores.at(2).expiresTicks, platform::DateTime(2026, 3, 11, 16, 0, 0, 0).Ticks());
}

TEST_F(PlayServerTest, TheTaskPointsClaimTheirBoxWhichOpensAtOnce) {
    const platform::ScopedClock scoped(
        std::make_shared<platform::ManualClock>(platform::DateTime(2026, 3, 10, 12, 0, 0, 0).Ticks()));
    PlayState saved = PlayState::NewPlayer();
    saved.gameCurrency = 100;
    // Dated today by the same clock the server will read. With another day in the file, the server
    // would start a new day on sign-in, and that sets the points back to 0.
    saved.tasks.day = testpeers::LocalDay(platform::CurrentClock()->UtcNowTicks());
    saved.tasks.integral = 40;
    saved.tasks.slots = {{1011, 1, 1, 10, {{1, 200}}, 0}};
    std::string error;
    // Written before the start, so the server loads this prepared account instead of making a new
    // one.
    ASSERT_TRUE(saved.Save(stateFile, error)) << error;
    StartServer();
    ASSERT_TRUE(SignIn());
    std::vector<std::pair<std::int32_t, std::vector<BoxRewardEntry>>> opened;
    MyPlayer::hooks().showOpenBox = [&](std::int32_t boxId, const std::vector<BoxRewardEntry>& entries) {
        opened.emplace_back(boxId, entries);
    };
    const auto rules = testpeers::ReadPlayTaskRules();
    ASSERT_FALSE(rules.integralBoxes.empty());
    const auto [boxId, need] = rules.integralBoxes[0];
    // The saved 40 points must cover the first box, or the request below would rightly open
    // nothing and the wait would fail without a clear reason.
    ASSERT_LE(need, 40);
    NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFetchIntegralMagicBox>());
    ASSERT_TRUE(Until([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].first, boxId);
    EXPECT_FALSE(opened[0].second.empty());
    // The claim takes the box's price and keeps the rest: a need of 30 would leave 10.
    EXPECT_EQ(server->state().tasks.integral, 40 - need);
    EXPECT_EQ(server->state().tasks.integralIndex, 0);
    EXPECT_GT(server->state().gameCurrency, 100);
    // The points left do not reach the next box: nothing more opens.
    NetworkClient::Send(std::make_shared<Msgs::ReqDailyTaskFetchIntegralMagicBox>());
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    const int currency = server->state().gameCurrency;
    ASSERT_TRUE(Until([&] { return MyPlayer::instance()->gameCurrency() == currency + 100; }));
    // Checked after the exchange has come through, so the second claim has been handled by then
    // and has opened nothing.
    EXPECT_EQ(opened.size(), 1u);
}
