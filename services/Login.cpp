/*
 * Runs start-up configuration and sign-in as nested coroutines that leave their results in static
 * fields and report progress through LoginState. UpdateConfig loads the packaged settings, then
 * asks the configuration servers until one answers usably. LoginProcess stores the requested
 * identity and runs _LoginProcess, which connects, sends a request and polls 登录服务器结果, the field
 * HandleResLogin fills. An unknown account or rejected identifier can lead through
 * CreateAccountToLogin back into _LoginProcess, and 是否已经创建过账号登录 limits that detour to once per
 * LoginProcess.
 */
#include "services/Login.h"

#include "engine/Engine.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/ConfigRedaction.h"
#include "foundation/DelaySeconds.h"
#include "foundation/GameConfig.h"
#include "foundation/Listener.h"
#include "foundation/OrbUtil.h"
#include "foundation/Resource.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/ServerConfigObserver.h"
#include "foundation/TextSplit.h"
#include "foundation/Util.h"
#include "foundation/WWWEx.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgHandle.h"
#include "platform/BoundedJson.h"
#include "services/ConnectServer.h"
#include "services/CreateAccount.h"
#include "services/GameVersion.h"
#include "services/MainServerRoute.h"
#include "services/PlatformUtil.h"
#include "services/RunningFlag.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace {

const engine::Color kWhite = engine::Color::White();
const engine::Color kRed = engine::Color::Red();

std::string Term(std::string_view key) {
    return ScriptLocalization::Get(key);
}

std::shared_ptr<CSCoroutineInternal::Proxy> Child(CSRoutine routine) {
    return CSThreadCoroutine::StartCoroutine(std::move(routine), CSThreadCoroutine::neverDestroy());
}

// Whether a resource exists, without the error a file loader logs for a missing file: a root that is a
// folder is looked at directly; otherwise the loader (the engine's packaged assets, silent when an
// asset is missing) is asked.
bool ResourceExists(std::string_view path) {
    std::error_code ec;
    const std::filesystem::path root(Resource::rootPath());
    // The error_code overloads answer false for a missing or unreadable path instead of throwing.
    if (std::filesystem::is_directory(root, ec)) {
        return std::filesystem::is_regular_file(root / path, ec);
    }
    return Resource::LoadAsBinary(path).has_value();
}

} // namespace

std::string Login::设备标识() {
    // The empty answer is a signal: with an account named explicitly, _LoginProcess must log in by
    // account and password even if a device identifier is stored.
    return 指定登录账号.empty() ? OrbUtil::GetDeviceUUID() : std::string();
}

void Login::设备标识(std::string_view value) {
    OrbUtil::SetDeviceUUID(value);
}

std::string Login::账号() {
    if (!指定登录账号.empty()) {
        return 指定登录账号;
    }
    engine::Engine* running = engine::Engine::TryCurrent();
    if (running == nullptr) {
        Util::LogError("Login.账号: no running engine");
        return {};
    }
    // The generated identifier is saved at once, so later calls and later runs sign in with the
    // same account; if the stored value is lost, a new one is made.
    std::string account = running->GetPlayerPrefs().GetString(kDefaultAccountKey);
    if (account.empty()) {
        account = PlatformUtil::NewRandomIdentifier();
        running->GetPlayerPrefs().SetString(kDefaultAccountKey, account);
    }
    return account;
}

std::string Login::密码() {
    if (!指定登录密码.empty()) {
        return 指定登录密码;
    }
    // An empty setting ("DeviceAccountPassword=") is no password: the default stands.
    std::string configured = GameConfig::localConfig().Get<std::string>(kDevicePasswordKey).value_or("");
    return configured.empty() ? std::string(kDefaultDevicePassword) : configured;
}

void Login::LoginState(const std::string& msg, const engine::Color& color) {
    Listener::Fire(sStateCallback, msg, color);
}

void Login::BindHandlers() {
    MsgHandle::Bind("Login.HandleResLogin", &Login::HandleResLogin);
    MsgHandle::Bind("CreateAccount.HandleResCreateAccount", &CreateAccount::HandleResCreateAccount);
}

void Login::HandleResLogin(const std::shared_ptr<Msg>& msg) {
    auto res = std::dynamic_pointer_cast<Msgs::ResLogin>(msg);
    if (!res) {
        Util::LogError("Login.HandleResLogin: not a ResLogin");
        return;
    }
    // A reply that arrives while no LoginProcess is running is dropped, so it cannot pass for the
    // outcome of a login.
    if (正在登录中) {
        LoginResult(std::move(res));
    }
}

void Login::LoginResult(std::shared_ptr<Msgs::ResLogin> res) {
    登录服务器结果 = std::move(res);
}

std::vector<std::string> Login::ConfigUrls() {
    return SplitNonEmpty(GameConfig::localConfig().Get<std::string>("AndroidConfigUrls", "").value_or(""),
                         ';');
}

void Login::LoadLocalConfig() {
    std::string text;
    // The test file, when present, is used in place of Config.txt; the two are not merged.
    if (ResourceExists("Config_test.txt")) {
        text = Resource::LoadAsString("Config_test.txt");
        Util::Log("test 内部配置内容\n" + ConfigRedaction::RedactText(text));
    } else {
        text = Resource::LoadAsString("Config.txt");
        Util::Log("内部配置内容\n" + ConfigRedaction::RedactText(text));
    }
    GameConfig::localConfig().SetContent(text);
    if (!sConfigUrlOverride.empty()) {
        GameConfig::localConfig().Add("AndroidConfigUrls", sConfigUrlOverride + ";");
    }
}

CSRoutine Login::UpdateConfig() {
    LoadLocalConfig();
    co_yield Child(UpdateServerConfig());
}

CSRoutine Login::UpdateServerConfig() {
    // Cleared first, so the early exits for a missing address list and for maintenance leave the
    // result false.
    获取配置结果 = false;
    正在下载新版本 = false;
    const std::vector<std::string> urls = ConfigUrls();
    LoginState(Term("登录/正在更新配置"), kWhite);
    if (urls.empty()) {
        Util::LogError("没有服务器配置地址 AndroidConfigUrls");
        co_return;
    }
    std::size_t index = 0;
    float stallTimeOut = kFirstStallTimeOut;
    // Tries the addresses in turn, without a limit, until a reply is usable. With two addresses
    // the order is 0, 1, 0, 1, with one second between attempts. A failed download also lengthens
    // the next stall time-out by 1 s, up to kMaxStallTimeOut; a malformed reply does not, since
    // the server did answer in time.
    for (;;) {
        if (index >= urls.size()) {
            index = 0;
        }
        // The reference may be held across the yields below because urls is a local of this
        // coroutine and is not changed.
        const std::string& url = urls[index];
        WWWEx www(url, 0, stallTimeOut);
        www.Start();
        while (!www.isDone()) {
            co_yield nullptr;
        }
        if (www.error().empty() && www.www()) {
            const std::string& reply = www.www()->text();
            Util::Log("成功获取服务器配置 " + url + "\n" + ConfigRedaction::RedactJson(reply));
            // Parsed without exceptions and within bounds: the parser's messages quote the text, and the
            // log line above already says why a refused text is refused.
            const auto json =
                platform::ParseBoundedJson<nlohmann::ordered_json>(reply, platform::kServerConfigJson);
            bool formatError = !json;
            if (json && json->is_object()) {
                try {
                    GameConfig::serverConfig().SetContent(*json);
                } catch (const std::exception& e) {
                    Util::LogException(e); // the table's own text: which member it refused
                    formatError = true;
                }
            }
            if (!formatError) {
                break;
            }
            ++index;
            Util::LogError("配置文件格式错误");
        } else {
            ++index;
            stallTimeOut = std::min(stallTimeOut + 1.0f, kMaxStallTimeOut);
            Util::LogError("下载服务器配置失败 url=" + url + ", error=" + www.error());
        }
        co_yield DelaySeconds(1.0f);
    }

    const Config& server = GameConfig::serverConfig();
    // Only the exact text "true" stops start-up here, before the server routes are set up.
    if (server.Get<std::string>("Maintain", "").value_or("") == "true") {
        LoginState(Term("登录/游戏正在维护中"), kRed);
        co_return;
    }
    ServerConfigObserver::SetCfgUrls(urls);
    MainServerRoute::Init(server);
    LoginState(Term("登录/正在搜索游戏服务器"), kWhite);
    co_yield DelaySeconds(2.0f);

    co_yield Child(DownloadNewClient());

    const std::optional<std::string> serverVersion = server.Get<std::string>("Version");
    // The versions are compared as plain text: a missing Version, or any difference such as "1.2"
    // against "1.2.0", leaves the result false, whichever is newer.
    获取配置结果 = serverVersion.has_value() && *serverVersion == GameVersion::version();
}

CSRoutine Login::LoginProcess(std::string account, std::string password, bool autoCreateAccount) {
    if (正在登录中) {
        Util::LogWarning("正在登录服务器中");
        co_return;
    }
    // A local of the coroutine, so it lives across the yield at the end until this routine
    // finishes. HandleResLogin accepts a reply only while 正在登录中 is set.
    RunningFlag running(正在登录中);
    指定登录账号 = std::move(account);
    指定登录密码 = std::move(password);
    账号不存在自动创建账号 = autoCreateAccount;
    // The setting holds a reason for refusing, not a switch: any non-empty text, even "true",
    // turns automatic creation off, whatever the caller asked for, and is later shown as the
    // failure text for an unknown account.
    不允许自动创建账号理由 =
        GameConfig::serverConfig().Get<std::string>("AutoCreateAccount", "").value_or("");
    if (!不允许自动创建账号理由.empty()) {
        账号不存在自动创建账号 = false;
    }
    是否已经创建过账号登录 = false;
    LoginState("", kWhite);
    co_yield Child(_LoginProcess());
}

std::string Login::ErrorNoText(Msgs::ResLogin::ErrorNo errorNo) {
    using E = Msgs::ResLogin::ErrorNo;
    switch (errorNo) {
    case E::版本不正确:
        return Term("登录/版本不正确");
    case E::账号不正确:
        return Term("登录/账号不正确");
    case E::密码不正确:
        return Term("登录/密码不正确");
    default:
        break;
    }
    // A code without a translated text falls back to its name in the table, and a number missing
    // from the table to its decimal form.
    for (const auto& entry : Msgs::ResLogin::kErrorNoNames) {
        if (entry.value == errorNo) {
            return std::string(entry.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(errorNo));
}

CSRoutine Login::_LoginProcess() {
    // An old reply would end the wait below at once. This matters most on the second pass after an
    // account was created, when the reply that sent the flow there is still stored.
    登录服务器结果.reset();
    LoginState(Term("登录/正在连接服务器"), kWhite);
    co_yield Child(ConnectServer::Connect());
    if (!ConnectServer::是否连接服务器成功) {
        LoginState(Term("登录/连接服务器失败"), kRed);
        co_return;
    }

    LoginState(Term("登录/正在登录服务器"), kWhite);
    const std::string device = 设备标识();
    // A device identifier alone is enough to log in; account and password are sent only when there
    // is none.
    if (device.empty()) {
        const std::string account = 账号();
        NetworkClient::Send(std::make_shared<Msgs::ReqLogin>(GameVersion::version(), account, 密码()));
    } else {
        NetworkClient::Send(Msgs::ReqLogin::ReqLoginByMobileNO(GameVersion::version(), device));
    }

    float waited = 0.0f;
    // The reply is polled once per frame and the frame times are added up, so the limit follows
    // the coroutine clock. On a time-out 登录服务器结果 stays null, which is how that case is told from
    // an answered login.
    while (!登录服务器结果 && waited < kLoginReplyTimeOut) {
        co_yield nullptr;
        waited += CSThreadCoroutine::deltaTime();
    }
    if (!登录服务器结果) {
        co_return;
    }

    using E = Msgs::ResLogin::ErrorNo;
    const E errorNo = 登录服务器结果->errorNo;
    switch (errorNo) {
    case E::成功:
        if (!登录服务器结果->playerData) {
            // Nobody is signed in without a profile: the screen must not go on into the game.
            Util::LogError("Login: 登录成功的回复没有玩家数据，登录失败");
            // Dropping the reply as well keeps its success code from being read later as a
            // completed login.
            登录服务器结果.reset();
            登录服务器失败原因 = ErrorNoText(E::登录失败);
            LoginState(登录服务器失败原因, kRed);
            co_return;
        }
        LoginState(Term("登录/登录成功"), kWhite);
        co_return;
    case E::账号不存在:
        if (!是否已经创建过账号登录 && 账号不存在自动创建账号) {
            // Set before the child starts, because that child runs _LoginProcess again. If the
            // second login also answers 账号不存在, the test above fails and the flow ends with a
            // message instead of creating accounts in a loop.
            是否已经创建过账号登录 = true;
            co_yield Child(CreateAccountToLogin());
            co_return;
        }
        if (不允许自动创建账号理由.empty()) {
            登录服务器失败原因 = Term("登录/账号不存在");
            LoginState(登录服务器失败原因, kRed);
        } else {
            登录服务器失败原因 = 不允许自动创建账号理由;
            LoginState(登录服务器失败原因, kWhite);
        }
        co_return;
    case E::授权码不正确:
        if (!是否已经创建过账号登录) {
            是否已经创建过账号登录 = true;
            // The saved identity is given up for the device account only once the account exists:
            // a creation that could not reach the server (a transient failure) restores it.
            const std::string saved = OrbUtil::GetDeviceUUID();
            // With the identifier cleared, 设备标识() is empty, so the login inside
            // CreateAccountToLogin goes by account and password instead of repeating the rejected
            // identifier.
            设备标识("");
            co_yield Child(CreateAccountToLogin());
            // Only a null creation result restores the identifier; a reply that refuses the
            // account leaves it cleared. The last test keeps an identifier stored in the meantime
            // from being overwritten.
            if (!CreateAccount::创建账号结果 && !saved.empty() && OrbUtil::GetDeviceUUID().empty()) {
                设备标识(saved);
            }
            co_return;
        }
        登录服务器失败原因 = Term("授权码不正确");
        LoginState(登录服务器失败原因, kRed);
        co_return;
    default:
        登录服务器失败原因 = ErrorNoText(errorNo);
        LoginState(登录服务器失败原因, kRed);
        co_return;
    }
}

CSRoutine Login::CreateAccountToLogin() {
    LoginState(Term("账号/正在创建账号"), kWhite);
    co_yield Child(CreateAccount::Create(账号(), 密码()));
    // The null test must come first, since errorNo is read through the pointer. A missing reply
    // and a refused creation end alike, with the text CreateAccount left behind.
    if (!CreateAccount::创建账号结果 ||
        CreateAccount::创建账号结果->errorNo != Msgs::ResCreateAccount::ErrorNo::成功) {
        登录服务器失败原因 = CreateAccount::创建账号错误信息;
        LoginState(登录服务器失败原因, kRed);
        co_return;
    }
    // Creating the account does not sign in, so the login runs again from the connection step, and
    // its reply is the one left in 登录服务器结果.
    co_yield Child(_LoginProcess());
}
