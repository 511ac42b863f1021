/*
 * Runs an engine against a loopback main server and HTTP server, and lets a test act on what the
 * last frame drew. The constructor resets the process-wide services and points them at the two
 * servers; SignIn then drives the real configuration and login coroutines by stepping frames, and
 * the destructor clears that shared state for the next test. Because the state is process-wide,
 * two of these objects must not be alive at once. Find, IsShown, Texts and Tap read the record of
 * the last frame, so a change to the scene shows in them only after a step.
 */
#include "support/ScreenHost.h"

#include "engine/DrawnElements.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/CoroutineDriverMono.h"
#include "foundation/GameConfig.h"
#include "foundation/HostStepping.h"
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

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <numbers>
#include <thread>

namespace {

std::mutex gConfigMutex; // the HTTP server's thread reads the configuration members

} // namespace

ScreenHost::ScreenHost() {
    Init();
}

ScreenHost::ScreenHost(engine::EngineConfig config)
    : mHost(std::move(config)) {
    Init();
}

void ScreenHost::Init() {
    test_support::InitServicesState(mServer.address(), mServer.port());
    if (GameVersion::sVersion.empty()) {
        GameVersion::sVersion = "1.0.0";
    }
    // Must follow InitServicesState, which clears the local configuration and would drop this
    // entry.
    GameConfig::localConfig().Add("AndroidConfigUrls", mHttp.Url("/config") + ";");
    // The JSON is built anew for each request, so members set after construction but before SignIn
    // are still served.
    mHttp.server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(ServerConfigJson(), "application/json");
    });
}

// The body runs before the members are destroyed, so the callbacks, the connection and the
// coroutines are shut down while the servers and the engine they use still exist.
ScreenHost::~ScreenHost() {
    Login::登录状态回调(nullptr);
    MyPlayer::hooks() = {};
    MyPlayer::ResetInstance();
    NetworkClient::Shutdown();
    NetworkDelegateExplorer::Reset();
    CSThreadCoroutine::StopAllCoroutines();
    test_support::ResetServicesState();
    GameConfig::serverConfig().Clear();
    GameConfig::localConfig().Clear();
    Msg::ResetRegistry();
}

void ScreenHost::SetServerConfig(std::string key, std::string value) {
    const std::lock_guard lock(gConfigMutex);
    mServerConfig[std::move(key)] = std::move(value);
}

std::string ScreenHost::ServerConfigJson() const {
    nlohmann::ordered_json config;
    config["Version"] = GameVersion::sVersion;
    config["GsIp"] = mServer.address();
    config["GsPort"] = std::to_string(mServer.port());
    // The map is written after the three built-in members, so a test that sets "GsPort", for
    // example, replaces the real port in the answer.
    const std::lock_guard lock(gConfigMutex);
    for (const auto& [key, value] : mServerConfig) {
        config[key] = value;
    }
    return config.dump();
}

bool ScreenHost::SignIn(const std::string& playerName, std::shared_ptr<PlayerData> data) {
    if (!data) {
        data = std::make_shared<PlayerData>();
    }
    // The name and data are captured by value because the handler stays installed after SignIn
    // returns. Every login it answers shares the same PlayerData object.
    mServer.On(MsgNoNS::Game::ReqLogin, [playerName, data](const auto&) {
        return Peer::Reply(std::make_shared<Msgs::ResLogin>("acc", playerName, data, false, true, ""));
    });
    auto config =
        CSThreadCoroutine::StartCoroutine(Login::UpdateServerConfig(), CSThreadCoroutine::neverDestroy());
    // Fixed frames: a stalled download is retried by the configuration's own loop within the bound.
    if (!WaitUntil([&] { return config->isFinished(); }) || !Login::获取配置结果) {
        return false;
    }
    auto login = CSThreadCoroutine::StartCoroutine(Login::LoginProcess("", "", true),
                                                   CSThreadCoroutine::neverDestroy());
    if (!WaitUntil([&] { return login->isFinished(); })) {
        return false;
    }
    return Login::登录服务器结果 && MyPlayer::instance() && MyPlayer::instance()->playerName() == playerName;
}

bool ScreenHost::WaitUntil(const std::function<bool()>& done, int maxFrames,
                           std::chrono::milliseconds limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    // done() is asked before each frame and once more after the last. With maxFrames 5 it is
    // called up to six times around five steps, and a condition that already holds costs no frame.
    for (int frame = 0; !done(); ++frame) {
        if (frame >= maxFrames || std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        mHost.Step();
        // Real time for the peers' threads; the frames' clock is the manual one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool ScreenHost::WaitUntilInRealTime(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return StepInRealTime(mHost, done, limit);
}

bool ScreenHost::IsAtOrBelow(std::string_view itemPath, std::string_view path) {
    return engine::IsAtOrBelow(itemPath, path);
}

std::optional<engine::UiDrawItem> ScreenHost::Find(std::string_view path) {
    return engine::FindDrawn(mHost.GetRecord().GetLastFrame().ui, path);
}

bool ScreenHost::IsShown(std::string_view path) {
    return engine::IsDrawn(mHost.GetRecord().GetLastFrame().ui, path);
}

std::vector<std::string> ScreenHost::Texts(std::string_view path) {
    return engine::DrawnTexts(mHost.GetRecord().GetLastFrame().ui, path);
}

bool ScreenHost::Tap(std::string_view path, int finger) {
    const auto item = Find(path);
    if (!item) {
        return false;
    }
    const engine::Vector2 at = engine::TapPoint(*item);
    // Press and release each get their own frame, so the engine sees the finger down before it
    // sees it lifted. The point is computed beforehand and stays the same even if the press moves
    // the element.
    mInput.Press(finger, at);
    mHost.Step();
    mInput.Release(finger);
    mHost.Step();
    return true;
}
