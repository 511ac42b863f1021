#pragma once

// LoginFixture: the login services against real loopback peers: a test engine whose frames drive the
// main thread's scheduler on a manual clock, the message catalogue with the services' handlers bound,
// the connection hub, a scriptable main server and an HTTP server for the server configuration. The
// game server's address in the server configuration is the main server's. Every log line is captured,
// so that tests can look for secrets in them.

#include "AllLogText.h"
#include "engine/ConsoleCapture.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/CoroutineDriverMono.h"
#include "foundation/GameConfig.h"
#include "foundation/HostStepping.h"
#include "foundation/HttpTestServer.h"
#include "foundation/LogCapture.h"
#include "foundation/ScriptLocalization.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgHandle.h"
#include "services/ConnectServer.h"
#include "services/CreateAccount.h"
#include "services/GameVersion.h"
#include "services/LogReporter.h"
#include "services/Login.h"
#include "services/MainServerRoute.h"
#include "services/MyPlayer.h"
#include "support/ServicesState.h"
#include "tools/testpeers/MainServerPeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class LoginFixture : public ::testing::Test {
protected:
    using Peer = testpeers::MainServerPeer;

    struct Status {
        std::string text;
        bool red;
    };

    LoginFixture() {
        test_support::InitServicesState(server.address(), server.port());
        Login::登录状态回调([this](const std::string& text, const engine::Color& color) {
            statuses.push_back({text, color == engine::Color::Red()});
        });
    }
    ~LoginFixture() override {
        Login::登录状态回调(nullptr);
        MyPlayer::hooks() = {};
        MyPlayer::ResetInstance();
        NetworkClient::Shutdown();
        NetworkDelegateExplorer::Reset();
        CSThreadCoroutine::StopAllCoroutines();
        ResetServices();
        Msg::ResetRegistry();
    }

    static void ResetServices() { test_support::ResetServicesState(); }

    // Starts a routine on the never-destroyed owner, as the login screen does.
    std::shared_ptr<CSCoroutineInternal::Proxy> Start(CSRoutine routine) {
        return CSThreadCoroutine::StartCoroutine(std::move(routine), CSThreadCoroutine::neverDestroy());
    }
    // Frames of `frameTime` engine seconds, with a short real pause each, until done() holds.
    template <typename Done>
    bool Until(Done&& done, float frameTime = engine::TestHost::kFrameTime) {
        return StepUntil(host, std::forward<Done>(done), FramePace{frameTime});
    }
    template <typename P>
    bool UntilEnded(const P& proxy, float frameTime = engine::TestHost::kFrameTime) {
        return Until([&] { return proxy->isFinished(); }, frameTime);
    }
    // Connects to the main server without logging in, and returns once the server has taken the link
    // too (the client may see its link up first): pushes and drops need the server's side.
    void Connect() {
        const int accepted = server.connections();
        auto connect = Start(ConnectServer::Connect());
        ASSERT_TRUE(UntilEnded(connect));
        ASSERT_TRUE(NetworkClient::IsTcpConnected());
        ASSERT_TRUE(server.WaitConnections(accepted + 1));
    }
    // Engine seconds of frames, each followed by a real millisecond.
    void Run(float seconds, float frameTime = engine::TestHost::kFrameTime) {
        for (float t = 0.0f; t < seconds; t += frameTime) {
            host.Step(frameTime);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    float Now() { return host.GetEngine().GetTime().GetUnscaledTime(); }

    static std::string Term(const char* key) { return ScriptLocalization::Get(key); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& s : statuses) {
            texts.push_back(s.text);
        }
        return texts;
    }

    std::string AllLogText() const { return ::AllLogText(log, console); }

    // The number of live registrations of an event.
    template <typename E>
    static int Registrations(const E& event) {
        const std::string dump = event.ToString();
        int n = 0;
        for (std::size_t at = dump.find("isRemoved = False"); at != std::string::npos;
             at = dump.find("isRemoved = False", at + 1)) {
            ++n;
        }
        return n;
    }

    static std::shared_ptr<Msgs::ResLogin> LoginOk(const std::string& name = "玩家一") {
        auto data = std::make_shared<PlayerData>();
        data->mLevel = 3;
        data->mGameCurrency = 100;
        return std::make_shared<Msgs::ResLogin>("acc", name, data, false, true, "13800000000");
    }
    static std::shared_ptr<Msgs::ResLogin> LoginError(Msgs::ResLogin::ErrorNo e) {
        return std::make_shared<Msgs::ResLogin>(e);
    }

    LogCapture log;
    ConsoleCapture console;
    Peer server;
    // After the main server: a configuration handler may read its port until this server stops.
    HttpTestServer http;
    engine::TestHost host;
    std::vector<Status> statuses;
};
