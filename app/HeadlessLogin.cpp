/*
 * Runs the client's sign-in as coroutines on an engine that it steps by itself. RunHeadlessLogin
 * fills the start-up hooks, gets the game server's route from the given address or from the
 * fetched configuration, then starts the login routine and runs frames until it ends or its time
 * is up. The outcome comes back through static members of Login and ConnectServer, which are read
 * at the end to choose the exit code and the message.
 */
#include "app/HeadlessLogin.h"

#include "app/ClientStartup.h"
#include "app/ServicesStartup.h"
#include "engine/Engine.h"
#include "engine/EngineConfig.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/CoroutineDriverMono.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/GameConfig.h"
#include "foundation/Resource.h"
#include "foundation/StartupHooks.h"
#include "net/NetworkClient.h"
#include "net/NetworkDelegateExplorer.h"
#include "net/messages/Msg.h"
#include "services/ConnectServer.h"
#include "services/LogReporter.h"
#include "services/Login.h"
#include "services/MainServerRoute.h"
#include "services/MyPlayer.h"

#include <charconv>
#include <chrono>
#include <ostream>
#include <thread>

namespace {

// Real-time frames until the routine ends or `limit` has passed; false on the limit.
template <typename P>
bool RunUntilEnded(engine::Engine& engine, const P& proxy, std::chrono::seconds limit) {
    using Clock = std::chrono::steady_clock;
    // A steady clock keeps a change of the system time from ending the wait or giving a negative
    // frame time. The limit is checked between frames, so a slow frame can overrun it.
    const auto giveUp = Clock::now() + limit;
    auto last = Clock::now();
    while (!proxy->isFinished()) {
        if (Clock::now() > giveUp) {
            return false;
        }
        // The pause holds the loop to about 100 frames a second at most; its length is part of the
        // time passed to the next frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = Clock::now();
        engine.RunFrame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    return true;
}

// Cuts at the last colon, so that colons inside a bracketed host survive: "[X]:9000" gives "X" and
// "9000". Both outputs may already be written when the port or the address is then refused, so
// they count only when the answer is true.
bool SplitHostPort(const std::string& text, std::string& host, std::string& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        return false;
    }
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    port = text.substr(colon + 1);
    int value = 0;
    // from_chars stops at the first character that is not a digit, hence the test of `end`: "90x"
    // reads as 90 but leaves the "x" and is refused, as are 0 and 65536.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return error == std::errc() && end == port.data() + port.size() && value > 0 && value < 65536 &&
           IPEndPoint::Parse(host, value).has_value();
}

// Why the sign-in did not succeed, in one line.
std::string FailureReason(bool ended) {
    // The tests follow the order of the sign-in, so the earliest stage that failed gives the
    // reason; the server's own text is used only once the server was reached.
    if (!ended) {
        return "the sign-in did not end within 60 s";
    }
    if (!ConnectServer::是否连接服务器成功) {
        return "the game server could not be reached";
    }
    if (!Login::登录服务器失败原因.empty()) {
        return Login::登录服务器失败原因;
    }
    return "the game server did not answer the login within " +
           std::to_string(static_cast<int>(Login::kLoginReplyTimeOut)) + " s";
}

} // namespace

int RunHeadlessLogin(const std::optional<std::string>& hostPort, const std::filesystem::path& resources,
                     std::ostream& out, const std::filesystem::path& dataDirectory) {
    std::string host;
    std::string port;
    // Tested before anything is started, so a bad address leaves nothing to take down.
    if (hostPort && !SplitHostPort(*hostPort, host, port)) {
        out << "csclient: --login wants HOST:PORT with a numeric address, not '" << *hostPort << "'\n";
        return 2;
    }
    Resource::Init(resources.string(), std::make_unique<FileSystemResourceLoader>());
    engine::EngineConfig config;
    config.resourceDirectory = resources.parent_path();
    config.dataDirectory = dataDirectory;
    // The engine must exist before the hooks are wired: WireClientStartupHooks registers the
    // scenes only when there is a running engine.
    engine::Engine engine(config);
    WireServicesStartupHooks();
    WireClientStartupHooks();
    StartupHooks::Run(StartupStep::LogReporterInit);
    CoroutineDriverMono::Init();
    StartupHooks::Run(StartupStep::MsgInit);
    StartupHooks::Run(StartupStep::NetworkClientInit);
    MyPlayer::instance();
    Login::登录状态回调([&out](const std::string& text, const engine::Color&) {
        if (!text.empty()) {
            out << "状态: " << text << "\n" << std::flush;
        }
    });

    int result = 1;
    if (hostPort) {
        Login::LoadLocalConfig();
        // Init gets the configuration as its argument, so the address entries have to be in it by
        // then.
        GameConfig::serverConfig().Add("GsIp", host);
        GameConfig::serverConfig().Add("GsPort", port);
        MainServerRoute::Init(GameConfig::serverConfig());
    } else {
        const auto update =
            CSThreadCoroutine::StartCoroutine(Login::UpdateConfig(), CSThreadCoroutine::neverDestroy());
        const bool fetched = RunUntilEnded(engine, update, std::chrono::seconds(60));
        // Two different failures meet here: the fetch did not end in time, or it ended without a
        // usable configuration. `fetched` tells them apart in the message.
        if (!fetched || !Login::获取配置结果) {
            out << "csclient: sign-in failed: "
                << (fetched ? "the server configuration could not be used (maintenance, a route that does "
                              "not read, or a \"Version\" other than this client's)"
                            : "no server configuration came from AndroidConfigUrls within 60 s")
                << "\n";
            NetworkClient::Shutdown();
            NetworkDelegateExplorer::Reset();
            return 1;
        }
    }
    Login::登录服务器失败原因.clear(); // this run's reason only
    const auto login = CSThreadCoroutine::StartCoroutine(Login::LoginProcess("", "", true),
                                                         CSThreadCoroutine::neverDestroy());
    const bool ended = RunUntilEnded(engine, login, std::chrono::seconds(60));
    // The reply is tested for null before its error number is read, since the routine can end
    // without one.
    if (ended && Login::登录服务器结果 && Login::登录服务器结果->errorNo == Msgs::ResLogin::ErrorNo::成功) {
        // The record takes the reply in the same dispatch.
        out << "玩家: " << MyPlayer::instance()->playerName() << "\n";
        result = 0;
    } else {
        out << "csclient: sign-in failed: " << FailureReason(ended) << "\n";
    }
    // The callback holds the caller's stream by reference, so it is taken out before this function
    // returns.
    Login::登录状态回调(nullptr);
    NetworkClient::Shutdown();
    NetworkDelegateExplorer::Reset();
    CSThreadCoroutine::StopAllCoroutines();
    return result;
}
