// The login flow end to end: the server configuration over HTTP (rotation, time-outs, bad answers),
// maintenance and the version check, login by device and by account, every error number's status,
// the automatic account creation with its second login, the 10 s wait, and no secret in any log.

#include "LoginFixture.h"
#include "foundation/ConfigRedaction.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "net/TcpClientLink.h"

#include <filesystem>
#include <fstream>

namespace {

using E = Msgs::ResLogin::ErrorNo;
using C = Msgs::ResCreateAccount::ErrorNo;

// Adds to the login fixture one HTTP path for each kind of configuration reply and helpers that
// run a configuration update or a login to its end. Messages, log lines and statuses add up over a
// test, so later checks use totals or back() unless the test clears them.
class LoginTest : public LoginFixture {
protected:
    LoginTest() {
        auto& s = http.server();
        // The body is built when the request comes in, on the HTTP server's own thread, so a test
        // has to set version before it starts the update.
        s.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(ServerJson(), "application/json");
        });
        // The address and port are valid here, so only the Maintain entry can keep the route from
        // being set.
        s.Get("/maintain", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Maintain":"true","GsIp":"127.0.0.1","GsPort":")" +
                                std::to_string(server.port()) + "\"}",
                            "application/json");
        });
        // Valid JSON, but not an object, so it holds no settings; "/bad" below is no JSON at all.
        s.Get("/array", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"([1,2])", "application/json");
        });
        s.Get("/bad", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{not json", "application/json");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response&) { http.Stall(); });
        // 100,000 objects inside one another (200 KB), and a reply cut off in a secret's value.
        s.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100'000, '[') + std::string(100'000, ']'), "application/json");
        });
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Version":"1.0.0","LoginToken":"tok-cut-9)", "application/json");
        });
        // This matches the version that "/ok" names by default, so the version check passes unless
        // a test changes one of the two.
        GameVersion::sVersion = "1.0.0";
    }

    // GsIp and GsPort lead to the scripted main server, so a login after this configuration
    // connects to it. The port is written as a string, not as a JSON number.
    std::string ServerJson() const {
        return R"({"Version":")" + version + R"(","GsIp":"127.0.0.1","GsPort":")" +
               std::to_string(server.port()) + R"(","AutoCreateAccount":")" + autoCreateReason +
               R"(","LoginToken":"tok-123"})";
    }
    void UseUrls(const std::vector<std::string>& paths) {
        std::string urls;
        for (const auto& p : paths) {
            // rfind with position 0 only tests the start of the text: a full URL such as the
            // refused one is kept, and a plain path gets the test server's address in front. Each
            // entry ends in ";", the last one too.
            urls += (p.rfind("http", 0) == 0 ? p : http.Url(p)) + ";";
        }
        // A second call in the same test replaces the list of the first.
        GameConfig::localConfig().Add("AndroidConfigUrls", urls);
    }
    // The update's waits run on the engine's clock, so longer frames get through them in fewer
    // steps and less real time.
    void UpdateConfig(float frameTime = 0.05f) {
        auto update = Start(Login::UpdateServerConfig());
        ASSERT_TRUE(UntilEnded(update, frameTime));
    }
    // An empty account and password make this a login by device.
    void LoginWith(std::string account, std::string password, bool autoCreate) {
        auto login = Start(Login::LoginProcess(std::move(account), std::move(password), autoCreate));
        ASSERT_TRUE(UntilEnded(login));
    }
    void AnswerLogin(std::vector<std::shared_ptr<Msg>> replies) {
        // The handler outlives this function, so it shares ownership of the queue. Each login
        // request takes the next reply, and a request beyond the last gets silence, so an
        // unexpected extra login runs into the time-out. Calling this again replaces the handler
        // together with any replies left over.
        auto queue = std::make_shared<std::vector<std::shared_ptr<Msg>>>(std::move(replies));
        server.On(MsgNoNS::Game::ReqLogin, [queue](const auto&) {
            if (queue->empty()) {
                return Peer::Silence();
            }
            auto next = queue->front();
            queue->erase(queue->begin());
            return Peer::Reply(next);
        });
    }
    void AnswerCreate(C errorNo) {
        server.On(MsgNoNS::Game::ReqCreateAccount, [errorNo](const auto&) {
            return Peer::Reply(std::make_shared<Msgs::ResCreateAccount>("a", errorNo));
        });
    }
    std::vector<std::shared_ptr<Msgs::ReqLogin>> LoginRequests() const {
        std::vector<std::shared_ptr<Msgs::ReqLogin>> out;
        for (const auto& m : server.Received(MsgNoNS::Game::ReqLogin)) {
            // The cast relies on the filter by message number above: only login requests carry
            // that number.
            out.push_back(std::static_pointer_cast<Msgs::ReqLogin>(m));
        }
        return out;
    }
    // Download failures logged so far, with the engine time of each.
    std::vector<std::string> Failures() const {
        std::vector<std::string> out;
        for (const auto& e : log.events()) {
            // This prefix belongs to failed downloads. A reply that arrives but cannot be parsed
            // is logged with another text and is not counted here.
            if (e.text.rfind("下载服务器配置失败", 0) == 0) {
                out.push_back(e.text);
            }
        }
        return out;
    }

    std::string version = "1.0.0";
    std::string autoCreateReason;
};

TEST_F(LoginTest, AGoodConfigurationWithTheClientsVersionSucceedsAndRoutesTheLink) {
    UseUrls({"/ok"});
    // The update step runs: with the client's own version it removes the packages of earlier updates.
    const std::filesystem::path patches = host.GetDataDirectory() / "Patches";
    std::filesystem::create_directories(patches);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the update looks for it.
    std::ofstream(patches / "0.9.0.apk") << "old";
    UpdateConfig();
    EXPECT_TRUE(Login::获取配置结果);
    EXPECT_FALSE(std::filesystem::exists(patches));
    EXPECT_EQ(GameConfig::serverConfig().Get<std::string>("Version"), "1.0.0");
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{Term("登录/正在更新配置"), Term("登录/正在搜索游戏服务器")}));
    ASSERT_TRUE(MainServerRoute::GetTcpDelegateDst());
    EXPECT_EQ(MainServerRoute::GetTcpDelegateDst()->port, server.port());
    // The reply is logged, its secret redacted.
    EXPECT_EQ(AllLogText().find("tok-123"), std::string::npos);
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "成功获取服务器配置"), 1);
}

TEST_F(LoginTest, TheShippedVersionFileIsTheVersionThatTheClientSends) {
    // The client's own "Version.txt", as a server configuration of that version names it.
    GameVersion::sVersion.clear();
    EXPECT_EQ(GameVersion::version(), "1.0.0");
    UseUrls({"/ok"});
    UpdateConfig();
    EXPECT_TRUE(Login::获取配置结果);
    AnswerLogin({LoginOk()});
    LoginWith("", "", true);
    ASSERT_EQ(LoginRequests().size(), 1u);
    EXPECT_EQ(LoginRequests()[0]->version, "1.0.0");
}

TEST_F(LoginTest, AGamePortThatIsNoNumberEndsTheConfigurationWithoutAResult) {
    // Kept for comparison: a configuration that cannot be used must leave the route as it was.
    const auto before = MainServerRoute::GetTcpDelegateDst();
    auto& s = http.server();
    s.Get("/badport", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"Version":"1.0.0","GsIp":"127.0.0.1","GsPort":"abc"})", "application/json");
    });
    UseUrls({"/badport"});
    UpdateConfig();
    EXPECT_FALSE(Login::获取配置结果);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Term("登录/正在更新配置")})) << "no search, no update";
    // The failed conversion ends the routine through an exception, which is logged with the
    // offending text.
    EXPECT_GE(log.Count(Util::LogLevel::异常, "abc"), 1) << AllLogText();
    ASSERT_TRUE(before);
    EXPECT_EQ(MainServerRoute::GetTcpDelegateDst()->port, before->port);
}

TEST_F(LoginTest, AnotherVersionGivesFalseAndMaintenanceStopsBeforeTheRoute) {
    // The client stays at 1.0.0, so the configuration now names a different version.
    version = "2.0.0";
    UseUrls({"/ok"});
    UpdateConfig();
    EXPECT_FALSE(Login::获取配置结果);
    // The update step ran and found no package to fetch.
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "names no ClientUrls"), 1);

    // Cleared so that the indexes below count from the second update.
    statuses.clear();
    UseUrls({"/maintain"});
    UpdateConfig();
    EXPECT_FALSE(Login::获取配置结果);
    // The log still holds the line of the first update, so an unchanged total of 1 shows that this
    // run added none.
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "names no ClientUrls"), 1) << "no update step";
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[1].text, Term("登录/游戏正在维护中"));
    EXPECT_TRUE(statuses[1].red);
}

TEST_F(LoginTest, NoUrlsEndAtOnceAndAnArrayKeepsTheStoreAsItWas) {
    UseUrls({});
    auto update = Start(Login::UpdateServerConfig());
    // No frame has run since the start, so the routine must have ended within StartCoroutine
    // itself.
    EXPECT_TRUE(update->isFinished());
    EXPECT_FALSE(Login::获取配置结果);

    // The array brings no settings, so the version check uses this entry, which equals the
    // client's version and passes.
    GameConfig::serverConfig().Add("Version", "1.0.0");
    UseUrls({"/array"});
    UpdateConfig();
    // One request means that the array is not treated as a failure: it leads to no second try.
    EXPECT_EQ(http.Requests("/array"), 1);
    EXPECT_TRUE(Login::获取配置结果) << "the previous store goes on";
}

TEST_F(LoginTest, FailuresRotateTheUrlsAndGrowTheStallTimeOutToSixSeconds) {
    // Stall, stall, refused, invalid JSON, then the good one.
    UseUrls({"/stall", HttpTestServer::RefusedUrl(), "/stall", "/bad", "/ok"});
    const float start = Now();
    UpdateConfig(0.05f);
    const auto failures = Failures();
    // The two stalls and the refusal are failed downloads; the bad JSON is counted separately
    // below.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("error=TimeOut"), std::string::npos);
    EXPECT_NE(failures[2].find("error=TimeOut"), std::string::npos);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "配置文件格式错误"), 1);
    EXPECT_TRUE(Login::获取配置结果);
    // 4 s stall + 1 s, refusal + 1 s, 5 s stall + 1 s, bad JSON + 1 s, then 2 s of searching.
    const float took = Now() - start;
    // The sum is 15 s. The stall time-out starts at 4 s and is 5 s at the second stall, while the
    // refusal between them costs only the pause of 1 s. The upper limit leaves 2.5 s for frames
    // and real delays.
    EXPECT_GT(took, 4.0f + 1 + 1 + 5 + 1 + 1 + 2);
    EXPECT_LT(took, 4.0f + 1 + 1 + 5 + 1 + 1 + 2 + 2.5f);
}

TEST_F(LoginTest, TheLocalConfigurationIsLoggedWithItsSecretsRedacted) {
    Login::LoadLocalConfig();
    EXPECT_FALSE(Login::ConfigUrls().empty());
    EXPECT_EQ(Login::密码(), std::string(Login::kDefaultDevicePassword))
        << "the shipped setting keeps the default";
    EXPECT_EQ(AllLogText().find(std::string(Login::kDefaultDevicePassword)), std::string::npos);
    // This backs up the check before it: a log without any configuration in it would hold no
    // secret either.
    EXPECT_NE(AllLogText().find("AndroidConfigUrls=http://"), std::string::npos)
        << "a harmless value is shown";
}

TEST_F(LoginTest, AConfigurationNestedTooDeeplyOrCutInASecretIsRefusedWithAFixedText) {
    UseUrls({"/deep", "/cut", "/ok"});
    UpdateConfig();
    EXPECT_TRUE(Login::获取配置结果);
    // One error for each of the two bad replies; the rotation then goes on to "/ok" and succeeds.
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "配置文件格式错误"), 2);
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "nested too deeply"), 1);
    // nlohmann's parse errors quote the text read last, which for "/cut" is the unfinished token.
    // Logging such a message would reveal the secret.
    EXPECT_EQ(log.Count(Util::LogLevel::异常), 0) << "no parser's message";
    EXPECT_EQ(AllLogText().find("tok-cut-9"), std::string::npos);
}

TEST_F(LoginTest, AnEmptyDevicePasswordSettingKeepsTheDefault) {
    GameConfig::localConfig().SetContent("DeviceAccountPassword=\n");
    EXPECT_EQ(Login::密码(), std::string(Login::kDefaultDevicePassword));
    // The blanks around the value are trimmed, and the new content takes the place of the empty
    // setting.
    GameConfig::localConfig().SetContent("DeviceAccountPassword= own-pw \n");
    EXPECT_EQ(Login::密码(), "own-pw");
}

TEST_F(LoginTest, ASuccessWithoutPlayerDataIsAFailedSignIn) {
    // The reply reports success, but its player data is null.
    AnswerLogin({std::make_shared<Msgs::ResLogin>("acc", "", nullptr, false, true, "")});
    LoginWith("", "", true);
    ASSERT_EQ(LoginRequests().size(), 1u);
    EXPECT_EQ(statuses.back().text, "登录失败");
    EXPECT_TRUE(statuses.back().red);
    EXPECT_EQ(Login::登录服务器失败原因, "登录失败");
    EXPECT_FALSE(Login::登录服务器结果) << "nothing for the screen to go on into the game with";
    EXPECT_EQ(MyPlayer::instance()->playerData(), nullptr);
    // The failed sign-in leaves no disconnect handler behind, so a later drop of the link calls
    // nothing on its behalf.
    EXPECT_EQ(Registrations(NetworkClient::onTcpDisconnected()), 0);
}

TEST_F(LoginTest, ADeviceLoginSendsTheDeviceAccountOrOnlyTheSavedIdentity) {
    AnswerLogin({LoginOk(), LoginOk()});
    LoginWith("", "", true);
    auto requests = LoginRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The first device login has stored the account it made up, and the request must carry that
    // same stored value.
    const std::string account = host.GetEngine().GetPlayerPrefs().GetString("DefaultAccount");
    EXPECT_EQ(account.size(), 32u);
    EXPECT_EQ(requests[0]->playerAccount, account);
    // The account is put in front of the password before hashing, so equal passwords give
    // different hashes for different accounts.
    EXPECT_EQ(requests[0]->password,
              Util::MD5EncodePassword(account + std::string(Login::kDefaultDevicePassword)));
    EXPECT_EQ(requests[0]->version, "1.0.0");
    // An absent field and an empty one both count as not sent.
    EXPECT_FALSE(requests[0]->mobileNO.has_value() && !requests[0]->mobileNO->empty());
    EXPECT_EQ(statuses.back().text, Term("登录/登录成功"));

    // With a saved identity the next login sends that alone, in mobileNO, and leaves account and
    // password empty.
    OrbUtil::SetDeviceUUID("device-key-77");
    LoginWith("", "", true);
    requests = LoginRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]->mobileNO, "device-key-77");
    EXPECT_FALSE(requests[1]->playerAccount.has_value() && !requests[1]->playerAccount->empty());
    EXPECT_FALSE(requests[1]->password.has_value() && !requests[1]->password->empty());
    // The hash is searched for as well, because it is what the request carries as the password.
    for (const std::string& secret :
         {std::string("device-key-77"), *requests[0]->password, std::string(Login::kDefaultDevicePassword)}) {
        EXPECT_EQ(AllLogText().find(secret), std::string::npos) << secret;
    }
}

TEST_F(LoginTest, EveryRefusalShowsItsText) {
    struct Case {
        E errorNo;
        std::string text;
    };
    const std::vector<Case> cases{
        {E::登录失败, "登录失败"},
        {E::版本不正确, Term("登录/版本不正确")},
        {E::账号不正确, Term("登录/账号不正确")},
        {E::密码不正确, Term("登录/密码不正确")},
        {E::账号不存在, Term("登录/账号不存在")},
    };
    for (const Case& c : cases) {
        AnswerLogin({LoginError(c.errorNo)});
        // autoCreate is false, so a missing account shows its text here and does not lead to a
        // creation.
        LoginWith("player", "typed-pw", false);
        EXPECT_EQ(statuses.back().text, c.text) << static_cast<int>(c.errorNo);
        EXPECT_TRUE(statuses.back().red);
        EXPECT_EQ(Login::登录服务器失败原因, c.text);
    }
    // A number without a text of its own is shown as its digits.
    EXPECT_EQ(Login::ErrorNoText(static_cast<E>(42)), "42");
    EXPECT_EQ(LoginRequests().back()->password, Util::MD5EncodePassword("playertyped-pw"));
    EXPECT_EQ(AllLogText().find("typed-pw"), std::string::npos);
}

TEST_F(LoginTest, AConfiguredReasonReplacesTheMissingAccountTextInWhite) {
    // A text in this setting does two things: it is shown to the player, and it stops the creation
    // although autoCreate is true below.
    GameConfig::serverConfig().Add("AutoCreateAccount", "请先注册");
    AnswerLogin({LoginError(E::账号不存在)});
    LoginWith("", "", true);
    EXPECT_EQ(statuses.back().text, "请先注册");
    EXPECT_FALSE(statuses.back().red);
    EXPECT_TRUE(server.Received(MsgNoNS::Game::ReqCreateAccount).empty());
}

TEST_F(LoginTest, AMissingAccountIsCreatedOnceAndLoggedInAgain) {
    // The first request finds no account, the creation follows, and the second request signs in to
    // the new one.
    AnswerLogin({LoginError(E::账号不存在), LoginOk("新玩家")});
    AnswerCreate(C::成功);
    LoginWith("", "", true);
    EXPECT_EQ(server.Received(MsgNoNS::Game::ReqCreateAccount).size(), 1u);
    EXPECT_EQ(LoginRequests().size(), 2u);
    EXPECT_EQ(statuses.back().text, Term("登录/登录成功"));
    EXPECT_EQ(MyPlayer::instance()->playerName(), "新玩家");

    // A second "missing" in one process shows the text; no second creation.
    AnswerLogin({LoginError(E::账号不存在), LoginError(E::账号不存在)});
    LoginWith("", "", true);
    // The totals cover both calls of LoginWith: each made one creation and two logins. The second
    // "missing" ended the call without another creation.
    EXPECT_EQ(server.Received(MsgNoNS::Game::ReqCreateAccount).size(), 2u);
    EXPECT_EQ(LoginRequests().size(), 4u);
    EXPECT_EQ(statuses.back().text, Term("登录/账号不存在"));
}

TEST_F(LoginTest, AWrongAuthorisationGivesUpTheIdentityForTheDeviceAccount) {
    OrbUtil::SetDeviceUUID("stale-key");
    AnswerLogin({LoginError(E::授权码不正确)});
    AnswerCreate(C::已经被占用了);
    LoginWith("", "", true);
    // The server has answered the creation, even if only to say that the account exists, and the
    // saved identity is given up.
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "");
    EXPECT_EQ(statuses.back().text, Term("账号/账号已经存在"));
    EXPECT_TRUE(statuses.back().red);
    // The creation failed, so no second login follows it.
    EXPECT_EQ(LoginRequests().size(), 1u);

    // After a creation was tried, answer 6 only shows its text.
    AnswerLogin({LoginError(E::账号不存在), LoginError(E::授权码不正确)});
    AnswerCreate(C::成功);
    LoginWith("", "", true);
    EXPECT_EQ(statuses.back().text, Term("授权码不正确"));
    // If the lookup returned its own key, the check above would pass as well; this one rules that
    // out.
    EXPECT_NE(statuses.back().text, "授权码不正确") << "the term has a text";
}

TEST_F(LoginTest, AnIdentityIsKeptWhenTheCreationCouldNotReachTheServer) {
    OrbUtil::SetDeviceUUID("good-key");
    server.On(MsgNoNS::Game::ReqLogin, [](const auto&) {
        // The last member, true, makes the peer drop the link after the reply.
        return Peer::Answer{{std::make_shared<Msgs::ResLogin>(E::授权码不正确)}, {}, true};
    });
    // This changes the configuration only, not the route in use, so the first login still reaches
    // the peer. The route moves to the refused port further down, once the login request has
    // arrived and before the creation has to connect again.
    GameConfig::serverConfig().Add("GsPort", "1");
    // The reply arrives, the link drops with it, and the creation's connect is refused.
    auto login = Start(Login::LoginProcess("", "", true));
    ASSERT_TRUE(Until([&] { return !LoginRequests().empty(); }));
    MainServerRoute::UpdateTcpDelegateDst(GameConfig::serverConfig());
    ASSERT_TRUE(UntilEnded(login));
    EXPECT_EQ(statuses.back().text, Term("账号/请重新创建"));
    // The creation never reached the server, so giving up the identity now would leave the player
    // without it and without a new account.
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "good-key");
}

TEST_F(LoginTest, NoReplyWithinTenSecondsEndsTheAttemptAndALateReplyIsNotKept) {
    server.On(MsgNoNS::Game::ReqLogin, [](const auto&) { return Peer::Silence(); });
    auto login = Start(Login::LoginProcess("", "", true));
    ASSERT_TRUE(Until([&] { return !LoginRequests().empty(); }));
    // The wait is measured from the arrival of the request, so the time spent connecting does not
    // count.
    const float sent = Now();
    ASSERT_TRUE(UntilEnded(login, 0.1f));
    EXPECT_NEAR(Now() - sent, 10.0f, 0.4f);
    // The time-out shows no text of its own; the last status stays the one from the start of the
    // attempt.
    EXPECT_EQ(statuses.back().text, Term("登录/正在登录服务器"));
    EXPECT_FALSE(Login::正在登录中);

    // The link is still up, so this reply does arrive. The frames below give it time to be
    // handled, and it must not turn the ended attempt into a success.
    server.Push(LoginOk());
    Run(0.3f);
    EXPECT_FALSE(Login::登录服务器结果);
}

TEST_F(LoginTest, ASecondLoginWhileOneRunsOnlyWarnsAndAFailedConnectIsShown) {
    AnswerLogin({LoginOk()});
    auto first = Start(Login::LoginProcess("", "", true));
    auto second = Start(Login::LoginProcess("", "", true));
    // The second routine ends within its own start and does not queue behind the first.
    EXPECT_TRUE(second->isFinished());
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "正在登录服务器中"), 1);
    ASSERT_TRUE(UntilEnded(first));
    EXPECT_EQ(LoginRequests().size(), 1u);

    // Without this the next login could use the link that is still up and would never try the
    // refused port. The frames that follow let the drop be noticed.
    NetworkClient::clientConnection()->tcpConnection()->Destroy();
    Run(0.2f);
    GameConfig::serverConfig().Add("GsPort", "1");
    // Changing the setting is not enough; the route has to be taken from the configuration again
    // before a connect uses it.
    MainServerRoute::UpdateTcpDelegateDst(GameConfig::serverConfig());
    LoginWith("", "", true);
    EXPECT_EQ(statuses.back().text, Term("登录/连接服务器失败"));
    EXPECT_TRUE(statuses.back().red);
}

} // namespace
