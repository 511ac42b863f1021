// Opening the main-server link and creating an account, against the loopback main server.

#include "LoginFixture.h"
#include "foundation/ServerConfigObserver.h"
#include "foundation/Util.h"

namespace {

using E = Msgs::ResCreateAccount::ErrorNo;

class ConnectServerTest : public LoginFixture {};

TEST_F(ConnectServerTest, ConnectsToTheConfiguredServerAndReusesAnOpenLink) {
    auto first = Start(ConnectServer::Connect());
    // No frame has run yet, so the flag must be set in the part of the coroutine that runs inside
    // Start.
    EXPECT_TRUE(ConnectServer::正在连接中);
    ASSERT_TRUE(UntilEnded(first));
    EXPECT_TRUE(ConnectServer::是否连接服务器成功);
    EXPECT_FALSE(ConnectServer::正在连接中);
    EXPECT_TRUE(NetworkClient::IsTcpConnected());
    EXPECT_TRUE(server.WaitConnections(1));
    EXPECT_EQ(server.connections(), 1);
    // The attempt has to take its own handler off the event when it ends; one left behind would
    // still be called for later connects.
    EXPECT_EQ(Registrations(NetworkClient::onTcpConnected()), 0);

    // Already up: success inside the call, no new link, no listener.
    auto second = Start(ConnectServer::Connect());
    EXPECT_TRUE(second->isFinished() || UntilEnded(second));
    EXPECT_TRUE(ConnectServer::是否连接服务器成功);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(Registrations(NetworkClient::onTcpConnected()), 0);
}

TEST_F(ConnectServerTest, ARefusedConnectFailsOnItsEventNotAfterTheTimeOut) {
    GameConfig::serverConfig().Add("GsPort", "1"); // nothing listens on port 1
    // The route is held apart from the configuration, so a changed port has no effect until it is
    // handed over here.
    MainServerRoute::UpdateTcpDelegateDst(GameConfig::serverConfig());
    const float start = Now();
    auto connect = Start(ConnectServer::Connect());
    ASSERT_TRUE(UntilEnded(connect));
    EXPECT_FALSE(ConnectServer::是否连接服务器成功);
    // The limit is what separates the two ways to fail: the refusal's own event arrives well
    // within 2 s, while an attempt that missed it would go on waiting.
    EXPECT_LT(Now() - start, 2.0f);
    EXPECT_EQ(Registrations(NetworkClient::onTcpConnected()), 0);
}

TEST_F(ConnectServerTest, ASecondConnectWhileOneRunsReturnsAtOnceWithTheWarning) {
    auto first = Start(ConnectServer::Connect());
    auto second = Start(ConnectServer::Connect());
    // The second call ends inside Start without a link of its own. The first one carries on
    // undisturbed, which the single connection counted at the end confirms.
    EXPECT_TRUE(second->isFinished());
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "正在连接服务器中"), 1);
    ASSERT_TRUE(UntilEnded(first));
    EXPECT_TRUE(server.WaitConnections(1));
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(ConnectServerTest, AStepThatFailsLeavesNoListenerAndClearsTheRunningFlag) {
    // The exception is thrown from within the connect step, when the client asks where to connect.
    // The flag and the handler must be cleared on this path too, or every later connect would be
    // turned away as already running.
    NetworkClient::clientConnection()->SetTcpDelegateDst(
        []() -> std::optional<IPEndPoint> { throw std::runtime_error("no route"); });
    auto connect = Start(ConnectServer::Connect());
    ASSERT_TRUE(UntilEnded(connect));
    EXPECT_FALSE(ConnectServer::正在连接中);
    EXPECT_FALSE(ConnectServer::是否连接服务器成功);
    EXPECT_EQ(Registrations(NetworkClient::onTcpConnected()), 0);
}

TEST_F(ConnectServerTest, AccountCreationSendsDigestPasswordAndPlatformInfo) {
    server.On(MsgNoNS::Game::ReqCreateAccount, [](const auto&) {
        return Peer::Reply(std::make_shared<Msgs::ResCreateAccount>("new", E::成功));
    });
    auto create = Start(CreateAccount::Create("new", "secret-pw"));
    ASSERT_TRUE(UntilEnded(create));
    ASSERT_TRUE(CreateAccount::创建账号结果);
    EXPECT_EQ(CreateAccount::创建账号结果->errorNo, E::成功);
    EXPECT_EQ(CreateAccount::创建账号错误信息, "");

    const auto sent = server.Received(MsgNoNS::Game::ReqCreateAccount);
    ASSERT_EQ(sent.size(), 1u);
    const auto& req = static_cast<const Msgs::ReqCreateAccount&>(*sent[0]);
    EXPECT_EQ(req.account, "new");
    // The digest is taken over account and password joined, here "new" + "secret-pw", so the same
    // password gives another digest under another account. The plain password travels beside it in
    // pwd, which is why the logs are searched for it below.
    EXPECT_EQ(req.password, Util::MD5EncodePassword("newsecret-pw"));
    EXPECT_EQ(req.pwd, "secret-pw");
    ASSERT_TRUE(req.extra);
    EXPECT_EQ(req.extra->at("Platform"), "Android");
    EXPECT_TRUE(req.extra->count("DeviceUUID"));
    EXPECT_EQ(AllLogText().find("secret-pw"), std::string::npos);
}

TEST_F(ConnectServerTest, EveryCreationReplyGivesItsText) {
    struct Case {
        E errorNo;
        std::string text;
    };
    // Two of the codes share one text: an account that is too long and one with forbidden
    // characters both read as an incorrect account.
    const std::vector<Case> cases{
        {E::已经被占用了, Term("账号/账号已经存在")},
        {E::账号太长, Term("账号/账号不正确")},
        {E::账号包含非法字符, Term("账号/账号不正确")},
        {E::密码包含非法字符, Term("账号/密码包含非法字符")},
    };
    for (const Case& c : cases) {
        // The case is captured by value because the handler stays registered with the server after
        // this loop and its table are gone.
        server.On(MsgNoNS::Game::ReqCreateAccount, [c](const auto&) {
            return Peer::Reply(std::make_shared<Msgs::ResCreateAccount>("a", c.errorNo));
        });
        auto create = Start(CreateAccount::Create("a", "b"));
        ASSERT_TRUE(UntilEnded(create));
        ASSERT_TRUE(CreateAccount::创建账号结果);
        EXPECT_EQ(CreateAccount::创建账号错误信息, c.text) << static_cast<int>(c.errorNo);
    }
}

TEST_F(ConnectServerTest, NoReplyWithinTenSecondsAsksToCreateAgain) {
    server.On(MsgNoNS::Game::ReqCreateAccount, [](const auto&) { return Peer::Silence(); });
    auto create = Start(CreateAccount::Create("a", "b"));
    // Connecting takes time of its own. Waiting until the request has reached the server starts
    // the clock at the sending, so the ten seconds measured are those of the reply alone.
    ASSERT_TRUE(Until([&] { return !server.Received(MsgNoNS::Game::ReqCreateAccount).empty(); }));
    const float sentAt = Now();
    ASSERT_TRUE(UntilEnded(create, 0.1f));
    // The window of 9.8 to 10.3 s leaves room for the frames on which the sending and the end are
    // noticed.
    EXPECT_GE(Now() - sentAt, 9.8f);
    EXPECT_LE(Now() - sentAt, 10.3f);
    // The result is empty after a time-out, so callers have to test it before reading errorNo; the
    // text is what tells the player.
    EXPECT_FALSE(CreateAccount::创建账号结果);
    EXPECT_EQ(CreateAccount::创建账号错误信息, Term("账号/请重新创建"));
}

TEST_F(ConnectServerTest, AnEmptyAccountOrPasswordSendsNothingAndKeepsTheLastResult) {
    // An older result is planted so that a call which clears or replaces it can be told from one
    // that leaves it alone.
    CreateAccount::创建账号结果 = std::make_shared<Msgs::ResCreateAccount>("old", E::账号太长);
    for (const auto& [account, password] :
         std::vector<std::pair<std::string, std::string>>{{"", "pw"}, {"acc", ""}}) {
        auto create = Start(CreateAccount::Create(account, password));
        EXPECT_TRUE(create->isFinished());
    }
    // A link opened by mistake would need some frames to reach the server, so the count is read
    // only after these.
    Run(0.2f);
    EXPECT_EQ(server.connections(), 0);
    ASSERT_TRUE(CreateAccount::创建账号结果);
    EXPECT_EQ(CreateAccount::创建账号结果->errorNo, E::账号太长);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "account=acc"), 1);
    EXPECT_EQ(AllLogText().find("pw"), std::string::npos);
}

TEST_F(ConnectServerTest, ACreationWithoutAServerAsksToCreateAgain) {
    GameConfig::serverConfig().Add("GsPort", "1");
    MainServerRoute::UpdateTcpDelegateDst(GameConfig::serverConfig());
    // Creation opens the link itself. When that fails, the player gets the same text as after a
    // missing reply.
    auto create = Start(CreateAccount::Create("a", "b"));
    ASSERT_TRUE(UntilEnded(create));
    EXPECT_EQ(CreateAccount::创建账号错误信息, Term("账号/请重新创建"));
}

TEST_F(ConnectServerTest, AFailedConnectRefreshesTheRouteAndAFailedRefreshKeepsIt) {
    // The served configuration names the port on which the loopback server really listens, so a
    // successful refresh turns the route from port 1 to a working one.
    http.server().Get("/cfg", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"GsIp":"127.0.0.1","GsPort":")" + std::to_string(server.port()) + "\"}",
                        "application/json");
    });
    ServerConfigObserver::SetCfgUrls({http.Url("/cfg")});
    GameConfig::serverConfig().Add("GsPort", "1");
    MainServerRoute::UpdateTcpDelegateDst(GameConfig::serverConfig());
    auto failed = Start(ConnectServer::Connect());
    ASSERT_TRUE(UntilEnded(failed));
    EXPECT_FALSE(ConnectServer::是否连接服务器成功);
    // The refresh comes with the observer's next pass, at most about 10 s later.
    ASSERT_TRUE(Until([&] { return MainServerRoute::GetTcpDelegateDst()->port == server.port(); }, 0.1f));
    auto again = Start(ConnectServer::Connect());
    ASSERT_TRUE(UntilEnded(again));
    EXPECT_TRUE(ConnectServer::是否连接服务器成功);

    // No server answers the refresh: the route held stays.
    ServerConfigObserver::SetCfgUrls({HttpTestServer::RefusedUrl()});
    // An open link would be reused and the next connect would succeed, so the client is restarted
    // to force a new attempt, which is then refused.
    NetworkClient::Shutdown();
    NetworkClient::Init();
    MainServerRoute::UpdateTcpDelegateDst(GameConfig::serverConfig()); // port 1 again
    auto refused = Start(ConnectServer::Connect());
    ASSERT_TRUE(UntilEnded(refused));
    // The warning marks the end of the failed refresh. Reading the route before it would pass even
    // if the refresh went on to drop the address.
    ASSERT_TRUE(Until([&] { return log.Count(Util::LogLevel::警告, "保留当前的游戏服务器地址") > 0; }, 0.1f));
    EXPECT_EQ(MainServerRoute::GetTcpDelegateDst()->port, 1);
}

} // namespace
