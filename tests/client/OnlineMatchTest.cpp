// An online team match end to end, headless, on real sockets on 127.0.0.1: the client signs in to the
// loopback main server, preloads the presentation, asks for a match, enters it on the game-mode server
// that the main server started (with its seed and map), plays with scripted input choices beside the
// server's robots, sees the match decided, reports its result until the server answers, and leaves to
// "Main". A second client process joins the same match; both end on the same state.
//
// The engine's clock follows the wall clock here, as the game-mode server's does; the match is made
// short by the test's rules.
#include "app/AppTestSupport.h"
#include "app/MatchRules.h"
#include "client/AudioCacher.h"
#include "client/CombatInput.h"
#include "client/CombatObjectCacher.h"
#include "client/CombatWindows.h"
#include "client/EffectCacher.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/CombatCommand.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/MatchStateHash.h"
#include "engine/SceneManager.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/CoroutineDriverMono.h"
#include "foundation/GameConfig.h"
#include "foundation/Localization.h"
#include "foundation/ScriptLocalization.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/Msg.h"
#include "services/Login.h"
#include "services/MainServerRoute.h"
#include "services/MessageBox.h"
#include "services/MyPlayer.h"
#include "tests/client/TestPresentation.h"
#include "tests/foundation/HostStepping.h"
#include "tests/foundation/LogCapture.h"
#include "tools/testpeers/TeamMatchService.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using Peer = testpeers::MainServerPeer;
using Service = testpeers::TeamMatchService;

constexpr int kMatchSeconds = 4;
constexpr const char* kPortVariable = "CSCLIENT_TEST_MAIN_SERVER_PORT";

// Input a test writes: no stick, no buttons, only the pending choices.
class ScriptedInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return {}; }
    bool 射击() const override { return false; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
};

// The main server's answers to sign-in: an account is made and logged in with success.
void ServeLogin(Peer& server) {
    server.On(MsgNoNS::Game::ReqCreateAccount, [](const auto& msg) {
        const auto& req = static_cast<const Msgs::ReqCreateAccount&>(*msg);
        return Peer::Reply(
            std::make_shared<Msgs::ResCreateAccount>(req.account, Msgs::ResCreateAccount::ErrorNo::成功));
    });
    server.On(MsgNoNS::Game::ReqLogin, [](const auto& msg) {
        const auto& req = static_cast<const Msgs::ReqLogin&>(*msg);
        auto data = std::make_shared<PlayerData>();
        data->mLevel = 1;
        return Peer::Reply(
            std::make_shared<Msgs::ResLogin>(req.playerAccount.value_or(""), "玩家", data, false, true, ""));
    });
}

// Records the match's state hash now and then once in every logic tick, from inside the combat's own
// routines (it reads the match and changes nothing).
CSRoutine RecordHashes(CSWeakRef<GameMode> mode, std::shared_ptr<std::vector<std::uint64_t>> hashes) {
    for (;;) {
        if (const GameMode* m = mode.live()) {
            hashes->push_back(MatchStateHash(*m));
        }
        co_yield nullptr;
    }
}

struct Played {
    bool signedIn = false;
    bool entered = false;
    bool decided = false;
    std::uint64_t hashAtResult = 0;
    int frameAtResult = 0;
    int tipShows = 0;
    int tipHides = 0;
    int resultShows = 0;
    std::string sceneAfterLeave;
    bool leftEverything = false;
    int changeButtonCalls = 0; // the in-base check runs once per rendered frame
    bool changeButtonShown = false;
    // The presented match: its executed frames, the tick at which its hashes start, and the hash of
    // every tick from then on.
    std::vector<std::shared_ptr<Frame>> frames;
    int recordedFrom = 0;
    std::shared_ptr<std::vector<std::uint64_t>> hashes = std::make_shared<std::vector<std::uint64_t>>();
    std::size_t poolsInUseAfterLeave = 0;
};

// One client on this process's main thread, against the main server at `port`.
class OnlineClient {
public:
    explicit OnlineClient(int port) {
        app_test::LoadRepositoryContent();
        mShortMatch.emplace(kMatchSeconds);
        CoroutineDriverMono::Init();
        Msg::ResetRegistry();
        Msg::Init();
        BindLockstepHandlers();
        Login::BindHandlers();
        MyPlayer::BindHandlers();
        MyGVG::BindHandlers();
        NetworkClient::Init();
        MyGVG::FillPlayerHooks();
        GameConfig::serverConfig().Clear();
        GameConfig::serverConfig().Add("GsIp", "127.0.0.1");
        GameConfig::serverConfig().Add("GsPort", std::to_string(port));
        MainServerRoute::UpdateTcpDelegateDst(GameConfig::serverConfig());
        MatchScenes::Register(host.GetEngine().GetSceneManager());
        CombatInput::SetDefaultSourceMaker([](const engine::Handle<engine::GameObject>& object) {
            return engine::Handle<CombatInput>(object->AddComponent<ScriptedInput>());
        });
        CombatWindows::hooks().showProcessTip = [this](const std::string& text) {
            EXPECT_EQ(text, "正在等待战斗结果");
            ++played.tipShows;
        };
        CombatWindows::hooks().hideProcessTip = [this] {
            ++played.tipHides;
        };
        CombatWindows::hooks().showChangeHeroButton = [this](bool show) {
            ++played.changeButtonCalls;
            played.changeButtonShown = show;
        };
        CombatWindows::hooks().showGVGResult = [this](const std::shared_ptr<Msgs::GVGResult>& result) {
            EXPECT_TRUE(result);
            ++played.resultShows;
            MyGamePlayer::Leave(); // the result screen's button
        };
        TestPerform::Register();
    }
    ~OnlineClient() {
        MyGamePlayer::LeaveWithoutScene();
        MyGVG::EndResultRoutine();
        CombatWindows::hooks() = {};
        CombatInput::SetDefaultSourceMaker(nullptr);
        MyPlayer::hooks() = {};
        MyPlayer::ResetInstance();
        NetworkClient::Shutdown();
        NetworkDelegateExplorer::Reset();
        CSThreadCoroutine::StopAllCoroutines();
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        Msg::ResetRegistry();
    }

    template <typename Done>
    bool Until(Done&& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        return StepInRealTime(host, std::forward<Done>(done), limit);
    }

    // Signs in and preloads, as the login screen will.
    bool SignIn() {
        const auto login = CSThreadCoroutine::StartCoroutine(Login::LoginProcess("", "", true),
                                                             CSThreadCoroutine::neverDestroy());
        played.signedIn = Until([&] { return login->isFinished(); }) && Login::登录服务器结果 &&
                          Login::登录服务器结果->errorNo == Msgs::ResLogin::ErrorNo::成功;
        if (!played.signedIn) {
            return false;
        }
        const auto preload =
            CSThreadCoroutine::StartCoroutine(PerformCombat::PreLoading(), CSThreadCoroutine::neverDestroy());
        return Until([&] { return preload->isFinished(); });
    }
    // Signs in, asks for a match and waits for my entry.
    bool Enter() {
        if (!SignIn()) {
            return false;
        }
        MyGVG::OnlineGame();
        return Until([] {
            const auto me = MyGamePlayer::instance();
            return me && me->isMeEntered() && CombatInput::instance();
        });
    }
    std::string ActiveScene() { return host.GetEngine().GetSceneManager().GetActiveScene().GetName(); }

    Played Play() {
        if (!SignIn()) {
            return played;
        }
        MyGVG::OnlineGame();
        played.entered = Until([] {
            const auto me = MyGamePlayer::instance();
            return me && me->isMeEntered() && CombatInput::instance();
        });
        if (!played.entered) {
            return played;
        }
        const CSRef<GameMode> mode = MyGVG::instance()->gameMode();
        played.recordedFrom = mode->currentFrameIndex();
        mode->combat()->coroutine().StartCoroutine(
            RecordHashes(CSWeakRef<GameMode>(mode.get()), played.hashes), CSWeakRef<CSObject>(mode.get()));
        mode->onGameOver.Add([this, mode] {
            played.hashAtResult = MatchStateHash(*mode);
            played.frameAtResult = mode->currentFrameIndex();
        });
        // A hero, then the free starting weapon, then a weapon bought in the base.
        CombatInput::instance()->选择英雄(HeroType::FireWaterfall);
        Until([] { return static_cast<bool>(MyGamePlayer::instance()->hero()); });
        CombatInput::instance()->选择初始武器(WeaponType::Rifle);
        Until([] {
            return !MyGamePlayer::instance() || CombatInput::instance()->选择初始武器() == WeaponType::None;
        });
        if (CombatInput::instance()) {
            CombatInput::instance()->买武器(WeaponType::Crossbow);
        }
        played.decided = Until([&] { return mode->combat() && mode->combat()->hasResult(); });
        Until([&] { return played.resultShows > 0; });
        played.frames = mode->frameList().frames;
        Until([&] { return host.GetEngine().GetSceneManager().GetActiveScene().GetName() == "Main"; },
              std::chrono::seconds(5));
        played.sceneAfterLeave = host.GetEngine().GetSceneManager().GetActiveScene().GetName();
        played.leftEverything = !MyGameMode::instance() && !MyGamePlayer::instance();
        played.poolsInUseAfterLeave = CombatObjectCacher::UsedCountOfAll() + EffectCacher::UsedCountOfAll() +
                                      AudioCacher::UsedCountOfAll();
        return played;
    }

    // A match of a few seconds while the client lives (made first, so it is undone last).
    std::optional<app_test::ScopedMatchLength> mShortMatch;
    engine::TestHost host;
    Played played;
};

// The commands the game-mode server recorded of the given kind.
int Recorded(const testpeers::GameModePeer& peer, CombatCommand::CCType type) {
    int n = 0;
    for (const auto& f : peer.recordedFrames()) {
        for (const auto& cc : f->combatCommands) {
            n += cc->GetCCType() == type ? 1 : 0;
        }
    }
    return n;
}

testpeers::TeamMatchOptions Options(int players) {
    testpeers::TeamMatchOptions o;
    o.playersPerMatch = players;
    o.seed = 23;
    o.robots = {{HeroRobotDifficulty::简单, CampId::CampB}, {HeroRobotDifficulty::简单, CampId::CampA}};
    o.gameMode.tickLimit = 60 * 30;
    return o;
}

// Drives the first frames of `frames` (as many as the client played) into a fresh match of the test's
// rules without presentation, and checks that from the played match's first recorded tick it reaches
// the played match's hash at every tick; `decided` tells whether the replay had a result.
void ExpectReplayReachesEveryTick(const std::vector<std::shared_ptr<Frame>>& frames, const Played& played,
                                  bool& decided) {
    app_test::LoadRepositoryContent();
    const app_test::ScopedMatchLength shortMatch(kMatchSeconds);
    const CSRef<GVG> replay = GVG::CreateGVGByName("GVGMap01", 1, true);
    replay->SetRobotNames(MyGVG::RobotNames([](std::string_view term) {
        return Localization::HasTranslation(term) ? ScriptLocalization::Get(term) : std::string();
    }));
    replay->Init(23);
    auto hashes = std::make_shared<std::vector<std::uint64_t>>();
    ASSERT_GE(frames.size(), played.frames.size());
    ASSERT_GT(played.frames.size(), static_cast<std::size_t>(played.recordedFrom));
    for (std::size_t i = 0; i < played.frames.size(); ++i) {
        if (static_cast<int>(i) == played.recordedFrom) {
            replay->combat()->coroutine().StartCoroutine(
                RecordHashes(CSWeakRef<GameMode>(replay.get()), hashes), CSWeakRef<CSObject>(replay.get()));
        }
        replay->DriveFrame(frames[i]);
    }
    decided = replay->combat()->hasResult();
    replay->Destroy();
    ASSERT_GE(played.hashes->size(), 100u);
    ASSERT_LE(played.hashes->size(), hashes->size());
    for (std::size_t t = 0; t < played.hashes->size(); ++t) {
        ASSERT_EQ((*played.hashes)[t], (*hashes)[t]) << "tick " << played.recordedFrom + static_cast<int>(t);
    }
}

TEST(OnlineMatchTest, SignsInEntersPlaysReportsTheResultAndLeavesToMain) {
    Peer server;
    ServeLogin(server);
    Service matches(server, Options(1));
    // Two requests go unanswered: the busy tip comes up after the first second, and the request is
    // repeated once a second until the answer.
    matches.ScriptResult({true, 2, {}});
    Played played;
    std::size_t reports = 0;
    {
        OnlineClient client(server.port());
        played = client.Play();
        // The player agent reported the game-mode link's quality as it went (read while the message
        // catalogue is still up).
        EXPECT_TRUE(client.Until([&] { return !server.Received(MsgNoNS::Game::ReqReportNetworkQos).empty(); },
                                 std::chrono::seconds(5)));
        reports = server.Received(MsgNoNS::Game::ReqReportNetworkQos).size();
    }
    ASSERT_TRUE(played.signedIn);
    ASSERT_TRUE(played.entered);
    ASSERT_EQ(matches.gameModes().size(), 1u);
    const auto& peer = *matches.gameModes().front();
    EXPECT_EQ(peer.authenticatedCount(), 1);
    EXPECT_TRUE(played.decided);
    EXPECT_EQ(Recorded(peer, CombatCommand::CCType::AddRobot), 2);
    EXPECT_EQ(Recorded(peer, CombatCommand::CCType::ChangeHero), 1);
    EXPECT_EQ(Recorded(peer, CombatCommand::CCType::SelectInitialWeapon), 1);
    EXPECT_EQ(Recorded(peer, CombatCommand::CCType::BuyWeapon), 1);
    EXPECT_EQ(matches.resultRequests(), 3);
    EXPECT_EQ(played.tipShows, 1);
    EXPECT_EQ(played.tipHides, 1);
    EXPECT_EQ(played.resultShows, 1);
    EXPECT_EQ(played.sceneAfterLeave, "Main");
    EXPECT_TRUE(played.leftEverything);
    EXPECT_EQ(played.poolsInUseAfterLeave, 0u);
    EXPECT_GT(played.changeButtonCalls, 10);
    EXPECT_EQ(reports, 1u);

    // The presentation changed nothing: the released frames replayed into a fresh match without
    // presentation give the same hash at every tick.
    bool decided = false;
    ExpectReplayReachesEveryTick(played.frames, played, decided);
}

TEST(OnlineMatchTest, RobotsJoiningAfterTheEntryAtTheOfflinePaceKeepTheServersReplayInAgreement) {
    Peer server;
    ServeLogin(server);
    testpeers::TeamMatchOptions options = Options(1);
    options.robotFirstTicks = 61;
    options.robotIntervalTicks = 6;
    Service matches(server, options);
    Played played;
    {
        OnlineClient client(server.port());
        played = client.Play();
    }
    ASSERT_TRUE(played.decided);
    ASSERT_EQ(matches.gameModes().size(), 1u);
    // The robots came after the entry, at their ticks.
    const auto recorded = matches.gameModes().front()->recordedFrames();
    int entry = -1;
    std::vector<int> robots;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        for (const auto& cc : recorded[i]->combatCommands) {
            if (cc->GetCCType() == CombatCommand::CCType::Enter) {
                entry = static_cast<int>(i);
            } else if (cc->GetCCType() == CombatCommand::CCType::AddRobot) {
                robots.push_back(static_cast<int>(i));
            }
        }
    }
    ASSERT_GE(entry, 0);
    EXPECT_EQ(robots, (std::vector<int>{entry + 61, entry + 67}));
    // The server's record, replayed as the play server does, reaches the client's state at every tick.
    bool decided = false;
    ExpectReplayReachesEveryTick(recorded, played, decided);
    EXPECT_TRUE(decided);
}

// The second client process of the two-client test: it plays against the main server named by the
// environment and prints its state at the result.
TEST(OnlineMatchChild, PlaysOneSideOfASharedMatch) {
    const char* port = std::getenv(kPortVariable);
    if (port == nullptr) {
        GTEST_SKIP() << "run by TwoClientProcessesInOneMatchEndOnTheSameState";
    }
    OnlineClient client(std::atoi(port));
    const Played played = client.Play();
    ASSERT_TRUE(played.decided);
    std::printf("MATCH_FRAME=%d\n", played.frameAtResult);
    std::printf("MATCH_HASH=%llu\n", static_cast<unsigned long long>(played.hashAtResult));
    std::fflush(stdout);
}

TEST(OnlineMatchTest, TwoClientProcessesInOneMatchEndOnTheSameState) {
    Peer server("127.0.0.1", 2);
    ServeLogin(server);
    Service matches(server, Options(2));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string(kPortVariable) + "=" + std::to_string(server.port()) + " '" +
                                self + "' --gtest_filter=OnlineMatchChild.* 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    Played played;
    {
        OnlineClient client(server.port());
        played = client.Play();
    }
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr) {
        output += buffer;
    }
    const int status = pclose(child);
    ASSERT_TRUE(played.decided);
    EXPECT_EQ(status, 0) << output;
    ASSERT_EQ(matches.gameModes().size(), 1u);
    EXPECT_EQ(matches.gameModes().front()->authenticatedCount(), 2);
    const std::size_t at = output.find("MATCH_HASH=");
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_EQ(std::stoull(output.substr(at + 11)), played.hashAtResult) << output << played.frameAtResult;
}

// The box a test sees (and whose OK it presses).
struct BoxRecorder {
    BoxRecorder() {
        MessageBox::hooks().showOk = [this](const std::string&, const std::string& message, float,
                                            MessageBox::Callback onOk) {
            texts.push_back(message);
            ok = std::move(onOk);
        };
    }
    ~BoxRecorder() { MessageBox::hooks() = {}; }
    std::vector<std::string> texts;
    MessageBox::Callback ok;
};

TEST(OnlineMatchMendTest, AnUnknownMapLeavesTheMatchWithABoxAndLoadsNoScene) {
    Peer server;
    ServeLogin(server);
    testpeers::TeamMatchOptions options = Options(1);
    options.map = "Nowhere";
    Service matches(server, options);
    OnlineClient client(server.port());
    BoxRecorder box;
    ASSERT_TRUE(client.SignIn());
    const LogCapture log;
    MyGVG::OnlineGame();
    ASSERT_TRUE(client.Until([&] { return static_cast<bool>(box.ok); }, std::chrono::seconds(10)));
    EXPECT_EQ(box.texts, std::vector<std::string>{ScriptLocalization::Get("战斗/进入比赛失败")});
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "没有GVGTemplate: Nowhere"), 1);
    client.host.Step();
    EXPECT_NE(client.ActiveScene(), "GVG");
    EXPECT_EQ(client.host.GetEngine().GetSceneManager().GetSceneByName("Nowhere_Art"), nullptr);
    box.ok();
    client.host.Step();
    EXPECT_FALSE(MyGameMode::instance());
    EXPECT_EQ(client.ActiveScene(), "Main");
}

TEST(OnlineMatchMendTest, AnEntryThatIsNeverAppliedEndsAfterTheBoundedWaitWithABoxAndLeave) {
    Peer server;
    ServeLogin(server);
    testpeers::TeamMatchOptions options = Options(1);
    options.entryOf = [](int) {
        return std::shared_ptr<CCEnter>();
    };
    Service matches(server, options);
    OnlineClient client(server.port());
    BoxRecorder box;
    MyGVG::enterTimeoutSeconds = 1.0f;
    ASSERT_TRUE(client.SignIn());
    MyGVG::OnlineGame();
    const bool boxed = client.Until([&] { return static_cast<bool>(box.ok); }, std::chrono::seconds(10));
    MyGVG::enterTimeoutSeconds = MyGVG::kDefaultEnterTimeoutSeconds;
    ASSERT_TRUE(boxed);
    ASSERT_TRUE(MyGamePlayer::instance());
    EXPECT_FALSE(MyGamePlayer::instance()->isMeEntered());
    box.ok();
    client.host.Step();
    EXPECT_FALSE(MyGameMode::instance());
    EXPECT_FALSE(MyGamePlayer::instance());
    EXPECT_EQ(client.ActiveScene(), "Main");
}

TEST(OnlineMatchMendTest, AnEntryReplyWhileAMatchRunsIsIgnoredAndAnEarlyResultIsNotTaken) {
    Peer server;
    ServeLogin(server);
    Service matches(server, Options(1));
    matches.ScriptResult({true, 1, {}});
    OnlineClient client(server.port());
    ASSERT_TRUE(client.Enter());
    const CSRef<MyGVG> running = MyGVG::instance();
    {
        const LogCapture log;
        ASSERT_TRUE(
            server.Push(std::make_shared<Msgs::ResGVGEnter>(PlayerId(3), 9u, "127.0.0.1", 1, "GVGMap01", 1)));
        // A record for some other match, before this one is decided.
        ASSERT_TRUE(server.Push(std::make_shared<Msgs::CmdGVGResult>(std::make_shared<Msgs::GVGResult>())));
        ASSERT_TRUE(client.Until([&] { return log.Count(Util::LogLevel::警告, "忽略ResGVGEnter") == 1; }));
        ASSERT_TRUE(
            client.Until([&] { return log.Count(Util::LogLevel::警告, "没有等待中的战斗结果") == 1; }));
    }
    EXPECT_EQ(MyGVG::instance(), running);
    EXPECT_EQ(client.played.resultShows, 0);
    ASSERT_TRUE(client.Until([&] { return client.played.resultShows > 0; }));
    // The early record was not taken: the first request went unanswered and the second was answered.
    EXPECT_EQ(matches.resultRequests(), 2);
    EXPECT_EQ(client.played.tipShows, 1);
    EXPECT_EQ(client.played.tipHides, 1);
}

TEST(OnlineMatchMendTest, ALostMainServerLinkLeavesTheMatchWithoutASceneAndLoadsLogin) {
    Peer server;
    ServeLogin(server);
    Service matches(server, Options(1));
    OnlineClient client(server.port());
    ASSERT_TRUE(client.Enter());
    server.DropLink();
    ASSERT_TRUE(client.Until([] { return !MyGameMode::instance(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(MyGamePlayer::instance());
    client.host.Step();
    EXPECT_EQ(client.ActiveScene(), "Login");
    // Leaving again, with the link down, loads nothing.
    MyGamePlayer::Leave();
    client.host.Step();
    EXPECT_EQ(client.ActiveScene(), "Login");
}

TEST(OnlineMatchMendTest, ANewMatchEndsTheUnansweredResultRoutineOfTheLastAndHidesItsTip) {
    Peer server;
    ServeLogin(server);
    Service matches(server, Options(1));
    matches.ScriptResult({false, 0, {}});
    OnlineClient client(server.port());
    ASSERT_TRUE(client.Enter());
    const CSRef<GameMode> first = MyGVG::instance()->gameMode();
    ASSERT_TRUE(client.Until([&] { return client.played.tipShows == 1; }));
    EXPECT_TRUE(MyGVG::processTipShown());
    MyGamePlayer::Leave(); // the player leaves without the answer
    client.host.Step();
    EXPECT_EQ(client.ActiveScene(), "Main");
    EXPECT_EQ(client.played.tipHides, 0);
    MyGVG::OnlineGame();
    ASSERT_TRUE(
        client.Until([] { return MyGamePlayer::instance() && MyGamePlayer::instance()->isMeEntered(); }));
    EXPECT_EQ(client.played.tipHides, 1);
    EXPECT_FALSE(MyGVG::processTipShown());
    // The old routine sends no more.
    const int requests = matches.resultRequests();
    const double until = CSThreadCoroutine::time() + 2.5;
    client.Until([&] { return CSThreadCoroutine::time() > until; });
    EXPECT_EQ(matches.resultRequests(), requests);
    EXPECT_EQ(matches.gameModes().size(), 2u);
}

TEST(OnlineMatchMendTest, ALostGameModeLinkOffersTheBoxAfterHalfASecondAndItsOkLeavesToMain) {
    Peer server;
    ServeLogin(server);
    Service matches(server, Options(1));
    OnlineClient client(server.port());
    BoxRecorder box;
    ASSERT_TRUE(client.Enter());
    const double dropped = CSThreadCoroutine::time();
    matches.gameModes().front()->DropPlayer(MyGamePlayer::instance()->playerId());
    ASSERT_TRUE(client.Until([&] { return static_cast<bool>(box.ok); }, std::chrono::seconds(10)));
    EXPECT_GE(CSThreadCoroutine::time() - dropped, 0.49);
    EXPECT_EQ(box.texts, std::vector<std::string>{ScriptLocalization::Get("战斗/与服务器的连接断开")});
    EXPECT_TRUE(MyGameMode::instance()); // the match stays until the player answers
    box.ok();
    client.host.Step();
    EXPECT_FALSE(MyGameMode::instance());
    EXPECT_FALSE(MyGamePlayer::instance());
    EXPECT_EQ(client.ActiveScene(), "Main");
}

} // namespace
