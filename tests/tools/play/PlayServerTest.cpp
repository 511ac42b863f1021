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
#include "net/messages/MatchMsgs.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/GameVersion.h"
#include "services/Login.h"
#include "services/MyPlayer.h"
#include "support/ServicesState.h"
#include "tools/testpeers/play/PlayRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testpeers::PlayServer;
using testpeers::PlayState;

class PlayServerTest : public testing::Test {
protected:
    PlayServerTest() {
        TableStateBase::ResetAll();
        Resource::Init((fs::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
                       std::make_unique<FileSystemResourceLoader>());
        WireCombatStartupHooks();
        InitGameResources::Init();
        GameVersion::sVersion = "1.0.0";
        dir = fs::temp_directory_path() /
              ("csplayserver-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        stateFile = dir / "state.json";
    }
    ~PlayServerTest() override {
        StopClient();
        server.reset();
        fs::remove_all(dir);
        TableStateBase::ResetAll();
    }

    void StartServer() {
        testpeers::PlayServerOptions options;
        options.stateFile = stateFile;
        options.version = "1.0.0";
        options.console = [this](const std::string& line) {
            const std::lock_guard lock(consoleMutex);
            console.push_back(line);
        };
        std::string error;
        server = PlayServer::Start(options, error);
        ASSERT_TRUE(server) << error;
    }
    void StopClient() {
        MyPlayer::hooks() = {};
        MyPlayer::ResetInstance();
        NetworkClient::Shutdown();
        NetworkDelegateExplorer::Reset();
        CSThreadCoroutine::StopAllCoroutines();
        test_support::ResetServicesState();
        GameConfig::serverConfig().Clear();
        GameConfig::localConfig().Clear();
    }
    // Signs in the way the client does: the configuration from the play server's address, then a
    // device login at the main server it names.
    bool SignIn() {
        test_support::InitServicesState("127.0.0.1", 1);
        GameConfig::serverConfig().Clear();
        GameConfig::localConfig().Add("AndroidConfigUrls", server->configUrl() + ";");
        auto config =
            CSThreadCoroutine::StartCoroutine(Login::UpdateServerConfig(), CSThreadCoroutine::neverDestroy());
        if (!Until([&] { return config->isFinished(); }) || !Login::获取配置结果) {
            return false;
        }
        auto login = CSThreadCoroutine::StartCoroutine(Login::LoginProcess("", "", true),
                                                       CSThreadCoroutine::neverDestroy());
        return Until([&] { return login->isFinished(); }) && Login::登录服务器结果 && MyPlayer::instance();
    }
    template <typename Done>
    bool Until(Done&& done) {
        return StepUntil(host, std::forward<Done>(done), FramePace{});
    }

    bool Said(const std::string& part) {
        const std::lock_guard lock(consoleMutex);
        return std::any_of(console.begin(), console.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    fs::path dir;
    fs::path stateFile;
    std::mutex consoleMutex;
    std::vector<std::string> console;
    engine::TestHost host;
    std::unique_ptr<PlayServer> server;
};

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
    std::string error;
    const auto back = PlayState::FromJson(state.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->ToJson(), state.ToJson());
}

TEST(PlayStateTest, ATextThatIsNotAStateIsRefusedWithItsReason) {
    const PlayState good = PlayState::NewPlayer();
    std::string goodText = good.ToJson();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"format\": 1,"},
        {"another format", "{\"format\": 2}"},
        {"a member missing", "{\"format\": 1, \"account\": \"a\"}"},
        {"an item id that is not a number",
         goodText.replace(goodText.find("\"items\": {}"), 11, "\"items\": {\"12x\": 1}")},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PlayState::FromJson(c.text, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(PlayServerTest, ABrokenStateFileStopsTheStartAndIsLeftAsItIs) {
    fs::create_directories(dir);
    std::ofstream(stateFile) << "{ not a state";
    testpeers::PlayServerOptions options;
    options.stateFile = stateFile;
    std::string error;
    EXPECT_FALSE(PlayServer::Start(options, error));
    EXPECT_NE(error.find(stateFile.string()), std::string::npos) << error;
    std::ifstream in(stateFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{ not a state");
}

TEST_F(PlayServerTest, ANewPlayerSignsInThroughTheConfigurationWithTheStartingAccount) {
    StartServer();
    ASSERT_TRUE(SignIn());
    const auto me = MyPlayer::instance();
    EXPECT_EQ(me->playerName(), "玩家");
    EXPECT_EQ(me->gameCurrency(), 2000);
    EXPECT_EQ(me->diamond(), 200);
    EXPECT_EQ(me->level(), 1);
    EXPECT_FALSE(me->isGuideCombatFinish);
    // The box sequence's first box, unlocking.
    const int first =
        MagicBoxSequenceConfig::GetMaigcBoxIdByIndex(MagicBoxSequenceConfig::NextMagicBoxIndex({}));
    ASSERT_EQ(server->state().boxes.size(), 1u);
    EXPECT_EQ(server->state().boxes[0].first, first);
    EXPECT_GT(server->state().boxes[0].second, 0);
    // The starting items of the table, saved at once.
    ASSERT_TRUE(fs::exists(stateFile));
    EXPECT_EQ(server->state().items.at(1001), 1);
    EXPECT_EQ(server->state().items.at(2001), 1);
}

TEST_F(PlayServerTest, WhatThePlayerDidIsThereAfterARestart) {
    StartServer();
    ASSERT_TRUE(SignIn());
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    ASSERT_TRUE(Until([] { return MyPlayer::instance()->gameCurrency() == 2100; }));
    const int diamonds = MyPlayer::instance()->diamond();
    EXPECT_LT(diamonds, 200);
    NetworkClient::Send(std::make_shared<Msgs::ReqGuideCombatFinish>("玩家"));
    ASSERT_TRUE(Until([this] { return server->state().guideFinished; }));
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
    ASSERT_TRUE(Until([this] { return Said("phone 13800000000: code ") && Said("device-link code: "); }));
}

TEST_F(PlayServerTest, TheTutorialGivesItsExperienceOnce) {
    StartServer();
    ASSERT_TRUE(SignIn());
    NetworkClient::Send(std::make_shared<Msgs::ReqGuideCombatFinish>("玩家"));
    ASSERT_TRUE(Until([this] { return server->state().exp == 50; }));
    NetworkClient::Send(std::make_shared<Msgs::ReqGuideCombatFinish>("玩家"));
    NetworkClient::Send(std::make_shared<Msgs::ReqDiamondExchangeGameCurrency>(100));
    ASSERT_TRUE(Until([this] { return server->state().gameCurrency == 2100; }));
    EXPECT_EQ(server->state().exp, 50);
    EXPECT_TRUE(server->state().guideFinished);
}

TEST_F(PlayServerTest, AMatchResultGivesExperienceIntoLevelsAndCardsUpToTheCap) {
    GVG::GVGCommon rules;
    rules.胜利增加经验值 = 70;
    rules.失败平局增加经验值 = 20;
    const int toLevel2 = PlayerEXPCsv::GetLevelUpEXP(1);
    const int toLevel3 = PlayerEXPCsv::GetLevelUpEXP(2);
    ASSERT_GT(toLevel2, 0);
    const int capAt1 = PasswordCardCsv::GetMaxPasswordCardNubmer(1);
    const struct {
        const char* name;
        int level, exp, cards;
        bool win;
        int earned;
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
        EXPECT_EQ(result.lastLevel, c.level) << c.name;
        EXPECT_EQ(result.lastEXP, c.exp) << c.name;
        EXPECT_EQ(result.addEXP, c.win ? 70 : 20) << c.name;
        if (c.wantLevel >= 0) {
            EXPECT_EQ(data.mLevel, c.wantLevel) << c.name;
            EXPECT_EQ(data.mExp, c.wantExp) << c.name;
        }
        const int wantCards =
            c.wantCards >= 0 ? c.wantCards : PasswordCardCsv::GetMaxPasswordCardNubmer(data.mLevel);
        EXPECT_EQ(data.mPasswordCard, wantCards) << c.name;
    }
}

TEST_F(PlayServerTest, BoxesAreGivenInTheSequencesOrderEachQueuedBehindTheOthers) {
    std::vector<std::pair<int, int>> row;
    int index = -1;
    int expectedIndex = MagicBoxSequenceConfig::NextMagicBoxIndex({});
    int queued = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(testpeers::play_rules::GiveNextBox(row, index));
        EXPECT_EQ(index, expectedIndex);
        const int id = MagicBoxSequenceConfig::GetMaigcBoxIdByIndex(index);
        queued += MagicBoxSequenceConfig::GetUnlockMagicBoxUnlockSeconds(id);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(row.back(), std::make_pair(id, queued)) << i;
        expectedIndex = MagicBoxSequenceConfig::NextMagicBoxIndex(index);
    }
}

} // namespace
